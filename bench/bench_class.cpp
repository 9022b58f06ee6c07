// Screen ③'s heavy moments beside their floors, in one run, the sides alternating run by run
// (each figure is the best and the median of the runs).
//
// Save-all of a class of 40 (remarks of 1,350 characters, a roster of 40 names), over the
// set saved before, in a folder on the build's disk:
//   program   saveClassDataSet: the 46 files of the set (40 pupils, set roster, backup,
//             class remark file and copy, marker, pointer) written to temporary files, synced
//             side by side, renamed in order.
//   floor     the same 46 files made from the same sheet (class remark text assembled, every
//             file encoded, the previous class remark file read for the backup) and written
//             to temporary files and renamed, of which only the largest (the class remark
//             file) is synced: one synced write of the largest file plus the plain writes.
//   in turn   the same, but each file synced before the next one: the set saved file by
//             file, as before.
// Each once in a folder on the build's disk with its own fdatasync (on a shared machine its
// figures swing with the other work on the disk), and once on a slow disk of the benchmark's
// own: a folder in memory (/dev/shm) whose sync layer waits 15 ms for every sync, as a USB
// stick or a network folder does; there the sides differ only by how their syncs are laid
// out.
//
// Class load and individual copy, in a shown window under the platform in use, each run
// ending with one synchronous repaint of the area of what it changed, the 40 boxes and the
// roster (an event pass would also run timers the program started, on either side's clock):
//   program   loadClassDataSet + FrmHiper::showLoadedSet (Rfiles's ＯＫ); Command1_Click with
//             all 40 pupils checked, each box holding 1,350 characters.
//   floor     40 plain QPlainTextEdit of the same size and font, plus a roster box, in a
//             window of the screen's size: the same files read with readLines, each text set
//             with setPlainText; for the copy the caret moved to the end and the remark
//             inserted in each of the 40. The boxes' font has shaping off, as the pupil boxes
//             and the roster lay out text that needs no shaping (the same pixels); the boxes
//             are laid out for an image of the screen's resolution instead of the widget (so
//             that Qt does not look up the widget's screen for every run of one script), as
//             the pupil boxes are; and the
//             40 pupil checks stand where the screen has them, over the boxes' left edges, so
//             that they are repainted with the boxes as the screen's are; each box's count
//             (personCount of its text) is set on a small label in its corner and as its
//             accessible description, as the pupil boxes show theirs: equal work.
//   shaped    the same window with Qt's default font settings (every paragraph shaped by
//             HarfBuzz), the widgets as they come, for comparison.
// The three sides take turns in a rotating order.
//
// A protected class beside its plain twin (the same sheet, as a class of one field), on the
// build's disk, the sides alternating:
//   plain      saveClass (the 46 files through the one switch) and loadClass.
//   protected  saveProtectedClass with the key already open (the same 45 files made in memory,
//              sealed into one file, written with the marker and the pointer through the one
//              switch) and loadProtectedClass with the key open (the sealed file read and
//              decrypted, then loadClass over the files in memory).
//   derivation SetKey::open alone on the sealed file: the one Argon2id derivation at the
//              program's cost and the unwrap, which a load with the passphrase
//              (openProtectedClass) adds to loadProtectedClass, and a first protected save to
//              the save.
// The goal: each protected side within 1.5 × the plain one (plus one key derivation where the
// passphrase is given), and the derivation itself between 0.3 and 1 s. The derivation swings
// by tens of milliseconds with the machine's other work, more than the rest of a load takes,
// so it is measured on its own.
#include "app/ProgramWindows.h"
#include "bench/BenchServices.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/SheetWidgets.h"
#include "classsheet/core/ClassDataSet.h"
#include "classsheet/core/ClassFields.h"
#include "classsheet/core/ClassSheet.h"
#include "classsheet/core/ProtectedClass.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/core/Clock.h"
#include "platform/core/Cp932.h"
#include "platform/core/Launcher.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/TextFile.h"
#include "platform/core/TextMeasure.h"
#include "shell/TextBox.h"
#include "shell/Workbench.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <numeric>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace kotopal;

namespace {

using bench::MemoryClipboard;
using bench::NoFileDialogs;
using bench::NoLauncher;
using bench::NoSettings;

struct Figures {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    double best() const { return *std::min_element(ms.begin(), ms.end()); }
    double median() const
    {
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

double timed(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

void print(const char *what, const Figures &program, const Figures &floor)
{
    std::printf(
        "  %-34s program %8.2f ms (median %8.2f)   floor %8.2f ms (median %8.2f)   ratio %.2f (median %.2f)\n",
        what, program.best(), program.median(), floor.best(), floor.median(),
        program.best() / floor.best(), program.median() / floor.median());
}

QString remarkOf(int row, int chars)
{
    static const QString base =
        u"国語の音読に進んで取り組み、場面の様子を思い浮かべながら読むことができました。"_s;
    QString r = QString::number(row + 1) + u"番："_s;
    while (r.size() < chars)
        r += base;
    r.truncate(chars);
    return r;
}

SheetContent classSheet(int chars)
{
    SheetContent s;
    for (int row = 0; row < kPupilRows; ++row) {
        s.remarks.append(remarkOf(row, chars));
        s.roster += u"児童 "_s + QString::number(row + 1) + u"\r\n"_s;
    }
    return s;
}

// The bytes a save writes into each file, for the floors.
QByteArray fileBytes(const QString &text)
{
    return encodeCp932(toFileText(text)).bytes + "\r\n";
}

int slowSync(int fd)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

// Writes `bytes` to a temporary file beside `path`, syncs it when asked, renames it over.
void writeFile(const QString &path, const QByteArray &bytes, bool sync, bool slow)
{
    const QByteArray tmp = QFile::encodeName(path) + ".floor";
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
        std::fprintf(stderr, "short write\n");
    if (sync) {
        if (slow)
            slowSync(fd);
        else
            ::fdatasync(fd);
    }
    ::close(fd);
    ::rename(tmp.constData(), QFile::encodeName(path).constData());
}

void benchSave(const QString &base, bool slow)
{
    const SheetContent sheet = classSheet(1350);
    const QString programApp = base + u"/program"_s;
    const QString floorApp = base + u"/floor"_s;
    for (const QString &app : {programApp, floorApp})
        QDir().mkpath(app + u"/syoken"_s);
    const QString name = u"3年1組"_s;
    if (!writeRosterScratch(programApp, sheet.roster).ok()
        || !saveClassDataSet(programApp, name, sheet).ok()) {
        std::fprintf(stderr, "the first save failed\n");
        return;
    }
    // The floor does what any save of the set must: assemble the class remark text, encode
    // every file, read the previous class remark file for the backup, write them all; only
    // the largest (the class remark file, last) is synced.
    const ClassDataSet set(floorApp, name);
    auto floorFiles = [&] {
        QList<FileReplacement> files;
        QStringList names = sheet.roster.split(u"\r\n"_s).mid(0, kPupilRows);
        const QString text = classRemarkText(names, sheet.remarks);
        for (int row = 0; row < kPupilRows; ++row)
            files.append({set.pupilFile(row), fileBytes(sheet.remarks[row])});
        files.append({set.rosterFile(), fileBytes(sheet.roster)});
        QFile old(set.remarkFile());
        files.append(
            {set.remarkBackupFile(), old.open(QIODevice::ReadOnly) ? old.readAll() : QByteArray()});
        files.append({set.remarkCopyFile(), fileBytes(text)});
        files.append({set.markerFile(), fileBytes(name)});
        files.append({lastSavePointerPath(floorApp), fileBytes(name)});
        files.append({set.remarkFile(), fileBytes(classRemarkFileText(name, text))});
        return files;
    };
    for (const FileReplacement &file : floorFiles())
        writeFile(file.path, file.bytes, false, false);
    const QList<FileReplacement> files = floorFiles(); // now with the backup's bytes
    const QByteArray remarkFile = files.last().bytes;
    std::printf("save-all, %lld files, %lld bytes in all, the largest %lld bytes\n",
                qlonglong(files.size()),
                qlonglong(std::accumulate(
                    files.begin(), files.end(), qsizetype(0),
                    [](qsizetype n, const FileReplacement &f) { return n + f.bytes.size(); })),
                qlonglong(remarkFile.size()));

    {
        FileSetOptions options;
        if (slow)
            options.sync = [](int fd, const QString &) { return slowSync(fd); };
        Figures program, floor, inTurn;
        const int runs = slow ? 15 : 21;
        for (int run = 0; run < runs; ++run) {
            // Alternate which side goes first.
            auto p = [&] {
                program.add(timed([&] {
                    if (!saveClassDataSet(programApp, name, sheet, options).ok())
                        std::fprintf(stderr, "save failed\n");
                }));
            };
            auto f = [&] {
                floor.add(timed([&] {
                    const QList<FileReplacement> now = floorFiles();
                    for (const FileReplacement &file : now)
                        writeFile(file.path, file.bytes, &file == &now.last(), slow);
                }));
            };
            auto t = [&] {
                inTurn.add(timed([&] {
                    const QList<FileReplacement> now = floorFiles();
                    for (const FileReplacement &file : now)
                        writeFile(file.path, file.bytes, true, slow);
                }));
            };
            if (run % 2 == 0) {
                p();
                f();
                t();
            } else {
                t();
                f();
                p();
            }
        }
        std::printf(" %s\n", slow ? "slow disk (in memory, 15 ms for every sync):"
                                  : "the build's disk, its own fdatasync:");
        print("save-all vs one synced + plain", program, floor);
        print("one file after another vs floor", inTurn, floor);
        std::printf("  %-34s %.1f× faster than one file after another (medians)\n",
                    "side by side:", inTurn.median() / program.median());
    }
}

// Where a control of the screen lies in the screen's own coordinates (the body sits below
// the menu bar, inside the frame that fits it to small screens).
QRect onScreen(const QWidget &screen, const QWidget *control)
{
    return QRect(control->mapTo(&screen, QPoint(0, 0)), control->size());
}

// The screen's controls, found once by their design names before anything is timed.
struct SheetControls {
    explicit SheetControls(const FrmHiper &screen)
    {
        for (int row = 0; row < kPupilRows; ++row) {
            remarks[size_t(row)] = find<TextBox>(screen, u"Text4(%1)"_s.arg(row));
            checks[size_t(row)] = find<QCheckBox>(screen, u"Check1(%1)"_s.arg(row));
        }
        roster = find<QPlainTextEdit>(screen, u"Text8"_s);
        editBox = find<TextBox>(screen, u"Text6"_s);
        header = find<QLabel>(screen, u"Label3(2)"_s);
        blink = find<QTimer>(screen, u"Timer1"_s);
    }
    template <class T>
    static T *find(const FrmHiper &screen, const QString &name)
    {
        T *found = screen.findChild<T *>(name);
        if (!found)
            qFatal("screen ③ has no control %s", qPrintable(name));
        return found;
    }
    std::array<TextBox *, kPupilRows> remarks{};
    std::array<QCheckBox *, kPupilRows> checks{};
    QPlainTextEdit *roster = nullptr;
    TextBox *editBox = nullptr;
    QLabel *header = nullptr;
    QTimer *blink = nullptr;
};

// The floor's window: 40 plain boxes where the screen has its pupil boxes, and a roster box.
struct PlainSheet {
    PlainSheet(FrmHiper &screen, bool shaped)
    {
        const SheetControls c(screen);
        auto fontOf = [shaped](QFont f) {
            if (!shaped) {
                f.setStyleStrategy(QFont::PreferNoShaping);
                f.setKerning(false);
            }
            return f;
        };
        window.resize(screen.size());
        dpiDevice.setDotsPerMeterX(qRound(window.logicalDpiX() / 0.0254));
        dpiDevice.setDotsPerMeterY(qRound(window.logicalDpiY() / 0.0254));
        for (int row = 0; row < kPupilRows; ++row) {
            auto *box = new QPlainTextEdit(&window);
            box->setGeometry(onScreen(screen, c.remarks[size_t(row)]));
            box->setFont(fontOf(c.remarks[size_t(row)]->font()));
            box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            if (!shaped)
                box->document()->documentLayout()->setPaintDevice(&dpiDevice);
            boxes.push_back(box);
        }
        // The screen's checks lie over the left edge of the boxes (their captions reach into
        // them), so every change of a box repaints its check: the floor has them too.
        for (int row = 0; row < kPupilRows; ++row) {
            const QCheckBox *design = c.checks[size_t(row)];
            auto *check = new QCheckBox(design->text(), &window);
            check->setGeometry(onScreen(screen, design));
            check->setFont(design->font());
        }
        // Each box shows its count in its corner, as the pupil boxes do.
        for (int row = 0; row < kPupilRows; ++row) {
            auto *count = new QLabel(&window);
            QFont f = count->font();
            f.setPixelSize(9);
            count->setFont(f);
            count->setAutoFillBackground(true);
            const QRect box = onScreen(screen, c.remarks[size_t(row)]);
            count->setGeometry(QRect(box.bottomRight() - QPoint(40, 12), QSize(32, 11)));
            counts.push_back(count);
        }
        roster = new QPlainTextEdit(&window);
        roster->setGeometry(onScreen(screen, c.roster));
        roster->setFont(fontOf(c.roster->font()));
        if (!shaped)
            roster->document()->documentLayout()->setPaintDevice(&dpiDevice);
        window.show();
    }
    void setTexts(const QStringList &texts)
    {
        for (int row = 0; row < kPupilRows; ++row)
            boxes[size_t(row)]->setPlainText(texts.value(row));
    }
    // The count of every box, as the check counts, on its label and in its description.
    void showCounts()
    {
        for (int row = 0; row < kPupilRows; ++row) {
            QPlainTextEdit *box = boxes[size_t(row)];
            const QString count = halvesText(personCount(box->toPlainText(), CountRules()).halves);
            counts[size_t(row)]->setText(count + u"/200"_s);
            box->setAccessibleDescription(count + u"文字／上限200文字"_s);
        }
    }
    void paint()
    {
        QRegion region(roster->geometry());
        for (QPlainTextEdit *box : boxes)
            region += box->geometry();
        window.repaint(region);
    }
    QImage dpiDevice{1, 1, QImage::Format_Mono};
    QWidget window;
    std::vector<QPlainTextEdit *> boxes;
    std::vector<QLabel *> counts;
    QPlainTextEdit *roster = nullptr;
};

void paintBoxes(FrmHiper &screen, const SheetControls &c)
{
    QRegion region(onScreen(screen, c.roster));
    for (TextBox *box : c.remarks)
        region += onScreen(screen, box);
    screen.repaint(region);
}

// Runs the sides of one measurement in a rotating order, `runs` times.
void rotate(int runs, const std::function<void()> &before,
            const std::vector<std::function<void()>> &sides)
{
    for (int run = 0; run < runs; ++run) {
        before();
        for (size_t i = 0; i < sides.size(); ++i)
            sides[(size_t(run) + i) % sides.size()]();
    }
}

void printScreen(const char *what, const Figures &program, const Figures &floor,
                 const Figures &shaped)
{
    print(what, program, floor);
    std::printf("  %-34s %8.2f ms (median %8.2f): program / shaped %.2f (median %.2f)\n",
                "  shaped plain boxes", shaped.best(), shaped.median(),
                program.best() / shaped.best(), program.median() / shaped.median());
}

void benchScreen(const QString &base)
{
    const QString app = base + u"/screen"_s;
    QDir().mkpath(app + u"/syoken"_s);
    bench::SilentDialogs dialogs({u"「 クリップボード"_s, u"保存が完了"_s});
    MemoryClipboard clipboard;
    NoSettings settings;
    NoLauncher launcher;
    SystemClock clock;
    NoFileDialogs fileDialogs;
    Services services{dialogs, clipboard, settings, launcher, clock, fileDialogs, app};
    Workbench bench(services, programFactories());
    bench.startFromOk();
    auto &screen = static_cast<FrmHiper &>(bench.frmHiper());
    const SheetControls c(screen);
    PlainSheet plain(screen, false);
    PlainSheet shapedSheet(screen, true);
    QApplication::processEvents();

    for (int chars : {100, 1350}) {
        const SheetContent sheet = classSheet(chars);
        const QString name = u"組"_s + QString::number(chars);
        if (!saveClassDataSet(app, name, sheet).ok())
            return;
        Figures program, floor, shaped;
        auto floorLoad = [&](PlainSheet &sheetSide) {
            const ClassDataSet set(app, name);
            for (int row = 0; row < kPupilRows; ++row)
                sheetSide.boxes[size_t(row)]->setPlainText(
                    toWidgetText(readJoinedText(set.pupilFile(row)).value().text));
            sheetSide.roster->setPlainText(
                toWidgetText(readLines(set.rosterFile()).value().lines.join(u"\r\n"_s)));
            sheetSide.showCounts();
            sheetSide.paint();
        };
        rotate(15,
               [&] {
                   // Empty all first, so that every run fills boxes as a load on a fresh sheet
                   // does.
                   for (int row = 0; row < kPupilRows; ++row)
                       c.remarks[size_t(row)]->setText(QString());
                   plain.setTexts({});
                   shapedSheet.setTexts({});
                   QApplication::processEvents();
               },
               {[&] {
                    program.add(timed([&] {
                        const Result<LoadedSet> loaded = loadClassDataSet(app, name);
                        screen.showLoadedSet(name, loaded->sheet);
                        paintBoxes(screen, c);
                    }));
                },
                [&] { floor.add(timed([&] { floorLoad(plain); })); },
                [&] { shaped.add(timed([&] { floorLoad(shapedSheet); })); }});
        std::printf("class load, %d characters a box:\n", chars);
        printScreen("load vs 40 plain boxes", program, floor, shaped);
    }

    // Individual copy: every box already holds 1,350 characters.
    const SheetContent full = classSheet(1350);
    QStringList fullTexts;
    for (const QString &r : full.remarks)
        fullTexts.append(toWidgetText(r));
    const QString remark =
        u"友達の話を最後まで聞き、自分の考えと比べながら話し合うことができました。"_s;
    Figures program, floor, shaped;
    auto floorCopy = [&](PlainSheet &sheetSide) {
        for (QPlainTextEdit *box : sheetSide.boxes) {
            box->moveCursor(QTextCursor::End);
            box->insertPlainText(remark);
        }
        sheetSide.showCounts();
        sheetSide.paint();
    };
    rotate(15,
           [&] {
               for (int row = 0; row < kPupilRows; ++row)
                   c.remarks[size_t(row)]->setText(fullTexts[row]);
               plain.setTexts(fullTexts);
               shapedSheet.setTexts(fullTexts);
               screen.repaint();
               plain.window.repaint();
               shapedSheet.window.repaint();
               QApplication::processEvents();
           },
           {[&] {
                screen.setSelectedRemark(remark);
                for (QCheckBox *check : c.checks)
                    check->setChecked(true);
                c.blink->stop();
                program.add(timed([&] {
                    screen.Command1_Click();
                    paintBoxes(screen, c);
                }));
                c.blink->stop();
                for (QCheckBox *check : c.checks)
                    check->setChecked(false);
            },
            [&] { floor.add(timed([&] { floorCopy(plain); })); },
            [&] { shaped.add(timed([&] { floorCopy(shapedSheet); })); }});
    std::printf("individual copy to 40 pupils, 1,350 characters a box:\n");
    printScreen("copy vs 40 plain boxes", program, floor, shaped);
    std::printf("(goals: load and copy <= 1.20 to the plain boxes; the copy under 30 ms)\n");

    // Ctrl+Enter in the edit box with the set of 1,350 characters a box loaded: the edit
    // box's text into its pupil's box, the next pupil's remark, header and name (read from
    // the set's roster file) into the edit box, the two boxes' counts; then a repaint of the
    // two boxes, the edit box and the header.
    // floor: the same texts set into two plain boxes and a plain edit box, a header label's
    // text set, the two counts shown; the same repaint.
    const QString set1350 = u"組1350"_s;
    screen.showLoadedSet(set1350, loadClassDataSet(app, set1350)->sheet);
    QPlainTextEdit plainEdit(&plain.window);
    plainEdit.setGeometry(onScreen(screen, c.editBox));
    plainEdit.setFont(c.editBox->font());
    QLabel plainHeader(&plain.window);
    plainHeader.setGeometry(onScreen(screen, c.header));
    plainEdit.show();
    plainHeader.show();
    c.editBox->setFocus();
    Figures stepProgram, stepFloor;
    int row = 0;
    rotate(
        21, [&] { QApplication::processEvents(); },
        {[&] {
             screen.Text4_Click(row % 39);
             c.editBox->moveCaretToEnd();
             stepProgram.add(timed([&] {
                 QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
                 QApplication::sendEvent(c.editBox, &press);
                 QRegion region(onScreen(screen, c.editBox));
                 region += onScreen(screen, c.header);
                 region += onScreen(screen, c.remarks[size_t(row % 39)]);
                 region += onScreen(screen, c.remarks[size_t(row % 39 + 1)]);
                 screen.repaint(region);
             }));
             if (screen.selectedPupil() != row % 39 + 1)
                 std::printf("Ctrl+Enter did not reach the next pupil\n");
         },
         [&] {
             const int r = row % 39;
             plainEdit.setPlainText(fullTexts[r]);
             stepFloor.add(timed([&] {
                 plain.boxes[size_t(r)]->setPlainText(plainEdit.toPlainText());
                 plainEdit.setPlainText(plain.boxes[size_t(r) + 1]->toPlainText());
                 plainHeader.setText(u"名簿番号　%1番 【 児童 %1 】(文字数： %2)"_s.arg(r + 2).arg(
                     halvesText(personCount(plainEdit.toPlainText(), CountRules()).halves)));
                 for (int i : {r, r + 1})
                     plain.counts[size_t(i)]->setText(
                         halvesText(personCount(plain.boxes[size_t(i)]->toPlainText(), CountRules())
                                        .halves)
                         + u"/200"_s);
                 QRegion region(plainEdit.geometry());
                 region += plainHeader.geometry();
                 region += plain.boxes[size_t(r)]->geometry();
                 region += plain.boxes[size_t(r) + 1]->geometry();
                 plain.window.repaint(region);
             }));
             ++row;
         }});
    std::printf("Ctrl+Enter to the next pupil, 1,350 characters a box:\n");
    print("next pupil vs plain boxes", stepProgram, stepFloor);
    std::printf("(goal: within one 16 ms frame)\n");

    // Switching the field of a class of 40: two fields (総合所見 and 道徳, both 上限 200), each
    // box of each field holding a remark of its own, the sides going from one field to the
    // other and back, each run ending with the repaint of the 40 boxes and the roster.
    //   program   FrmHiper::setCurrentField: the texts of the field shown kept, the other
    //             field's put into the 40 boxes, their counts and descriptions against its
    //             limit, the unsaved state, the control, the headings and the caption.
    //   floor     the other field's 40 texts, in memory, set into the 40 plain boxes with
    //             setPlainText and their counts shown, as the class load's floor does with
    //             the texts it reads: loading 40 boxes with the same texts.
    for (int chars : {100, 1350}) {
        ClassContent content{{firstRemarkField(), RemarkField{u"道徳"_s, RemarkLimit{}, QString()}},
                             {},
                             classSheet(chars).roster};
        std::array<QStringList, 2> texts;
        for (int field = 0; field < 2; ++field) {
            QStringList remarks;
            for (int r = 0; r < kPupilRows; ++r) {
                QString own = remarkOf(r, chars);
                own[0] = field == 0 ? u'総' : u'道';
                remarks.append(own);
                texts[size_t(field)].append(toWidgetText(own));
            }
            content.remarks.append(remarks);
        }
        screen.showLoadedClass(u"組"_s + QString::number(chars), content);
        plain.setTexts(texts[0]);
        shapedSheet.setTexts(texts[0]);
        int plainField = 0;
        int shapedField = 0;
        Figures switchProgram, switchFloor, switchShaped;
        auto floorSwitch = [&](PlainSheet &sheetSide, int &field) {
            field = 1 - field;
            sheetSide.setTexts(texts[size_t(field)]);
            sheetSide.showCounts();
            sheetSide.paint();
        };
        rotate(15, [&] { QApplication::processEvents(); },
               {[&] {
                    const int to = 1 - screen.currentField();
                    switchProgram.add(timed([&] {
                        screen.setCurrentField(to);
                        paintBoxes(screen, c);
                    }));
                    if (screen.currentField() != to
                        || c.remarks[0]->toPlainText() != texts[size_t(to)][0])
                        std::printf("the switch did not reach the other field\n");
                },
                [&] { switchFloor.add(timed([&] { floorSwitch(plain, plainField); })); },
                [&] { switchShaped.add(timed([&] { floorSwitch(shapedSheet, shapedField); })); }});
        std::printf("switching the field, %d characters a box:\n", chars);
        printScreen("switch vs 40 plain boxes", switchProgram, switchFloor, switchShaped);
    }
    std::printf("(goal: the switch <= 1.20 to the plain boxes)\n");
}

} // namespace

void benchProtected(const QString &base)
{
    const SheetContent sheet = classSheet(1350);
    const ClassContent content{{firstRemarkField()}, {sheet.remarks}, sheet.roster};
    const QString plainApp = base + u"/plain"_s;
    const QString sealedApp = base + u"/protected"_s;
    for (const QString &app : {plainApp, sealedApp})
        QDir().mkpath(app + u"/syoken"_s);
    const QString name = u"3年1組"_s;
    const QString passphrase = u"さくら咲く 2027 spring"_s;
    QString recoveryKey;
    const Result<SetKey> key = SetKey::create(passphrase, KdfCost::standard(), &recoveryKey);
    if (!key || !writeRosterScratch(plainApp, sheet.roster).ok()
        || !saveClass(plainApp, name, content).ok()
        || !saveProtectedClass(sealedApp, name, content, key.value()).ok()) {
        std::fprintf(stderr, "the first saves failed\n");
        return;
    }
    const QString sealedPath = protectedClassPath(sealedApp, name);
    std::printf("protected class of one field, sealed file %lld bytes; Argon2id opslimit %llu, "
                "memlimit %llu MiB\n",
                qlonglong(QFileInfo(sealedPath).size()),
                static_cast<unsigned long long>(KdfCost::standard().ops),
                static_cast<unsigned long long>(KdfCost::standard().memBytes >> 20));
    Figures plainSave, sealedSave, plainLoad, sealedLoad, derivation;
    const int runs = 15;
    for (int run = 0; run < runs; ++run) {
        auto plain = [&] {
            plainSave.add(timed([&] {
                if (!saveClass(plainApp, name, content).ok())
                    std::fprintf(stderr, "plain save failed\n");
            }));
            plainLoad.add(timed([&] {
                if (!loadClass(plainApp, name).ok())
                    std::fprintf(stderr, "plain load failed\n");
            }));
        };
        auto sealed = [&] {
            sealedSave.add(timed([&] {
                if (!saveProtectedClass(sealedApp, name, content, key.value()).ok())
                    std::fprintf(stderr, "protected save failed\n");
            }));
            sealedLoad.add(timed([&] {
                if (!loadProtectedClass(sealedApp, name, key.value()).ok())
                    std::fprintf(stderr, "protected load failed\n");
            }));
            const QByteArray bytes = [&] {
                QFile f(sealedPath);
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            }();
            derivation.add(timed([&] {
                if (!SetKey::open(bytes, passphrase).ok())
                    std::fprintf(stderr, "key derivation failed\n");
            }));
        };
        if (run % 2 == 0) {
            plain();
            sealed();
        } else {
            sealed();
            plain();
        }
    }
    const double kdf = derivation.median();
    std::printf("  key derivation (SetKey::open)     %8.2f ms (median %8.2f)   goal 300–1000 ms\n",
                derivation.best(), kdf);
    auto report = [](const char *what, const Figures &sealedSide, const Figures &plainSide) {
        const double limit = 1.5 * plainSide.median();
        std::printf("  %-28s protected %7.2f ms (median %7.2f)   plain %7.2f ms (median %7.2f)"
                    "   1.5 × plain %7.2f ms: %s\n",
                    what, sealedSide.best(), sealedSide.median(), plainSide.best(),
                    plainSide.median(), limit, sealedSide.median() <= limit ? "met" : "NOT met");
    };
    report("save-all, key open", sealedSave, plainSave);
    report("load, key open", sealedLoad, plainLoad);
    std::printf("  with the passphrase, the load is %.2f ms + one derivation (%.2f ms, median)\n",
                sealedLoad.median(), kdf);
}

int main(int argc, char **argv)
{
    QApplication qapp(argc, argv);
    // On the build's disk, where fdatasync does real work (the temporary folder may be in
    // memory).
    QTemporaryDir dir(QDir::currentPath() + u"/bench_class-XXXXXX"_s);
    if (!dir.isValid())
        return 1;
    std::printf("platform: %s, folder %s\n", qPrintable(QGuiApplication::platformName()),
                qPrintable(dir.path()));
    benchSave(dir.path() + u"/disk"_s, false);
    QTemporaryDir memory(u"/dev/shm/bench_class-XXXXXX"_s);
    benchSave(memory.isValid() ? memory.path() : dir.path() + u"/slow"_s, true);
    benchProtected(dir.path() + u"/sealed"_s);
    benchScreen(dir.path());
    return 0;
}
