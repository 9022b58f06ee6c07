// The remark check on screen ③, in shown windows, for a class of 40 remarks of about 200 and
// of about 1,350 characters (library sentences, 40 names, the delivered wording list and
// spelling variants). Three copies of the screen, each in a program of its own (Workbench),
// take turns in a rotating order:
//   program   the screen as the program runs it: the remark check attached, checking on a
//             thread of its own.
//   floor     the same screen with the remark check taken off: what a keystroke and a load
//             must do without any check (the box's text, its count, the repaint), and the
//             frames the check finds (worked out before the run, outside the timing) set on
//             the boxes after the load's paint, so that the boxes have the same frames.
//   GUI       the same screen without the program's check, and instead the full check run on
//             the GUI thread once the edits of one event pass are in, its frames then set on
//             the boxes: the check as it ran before it had a thread, for comparison.
// Two moments, each timed from the first change to its end:
//   keystroke one character committed at the end of pupil 12's box (just loaded),
//             the box repainted, then one event pass (what the program does on the GUI thread
//             in answer to the edit).
//   load      the 40 boxes given a class's remarks (every box changes, as a load does), the
//             screen repainted, then event passes until the check's frames are on the boxes
//             (the floor: one pass). Printed: the time to the painted screen, the time until
//             the frames are there, the longest single event pass after the paint (the
//             longest the teacher's next keystroke would have waited), and the paint events
//             of the 40 boxes' text areas in the whole load: those that paint a box's text,
//             and those that paint only the strip along its edge where a frame lies.
// Each figure is the median of the runs.
#include "app/ProgramWindows.h"
#include "bench/BenchServices.h"
#include "classsheet/FrmHiper.h"
#include "examples/core/ExampleFiles.h"
#include "platform/Services.h"
#include "platform/core/Clock.h"
#include "platform/core/TextFile.h"
#include "remarkcheck/RemarkCheck.h"
#include "remarkcheck/core/RemarkChecker.h"
#include "shell/TextBox.h"
#include "shell/Workbench.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace kotopal;

namespace {

QString source(const QString &relative)
{
    return QString::fromUtf8(KOTOPAL_SOURCE_DIR) + u'/' + relative;
}

QStringList libraryRemarks()
{
    QStringList all;
    const QDir dir(source(u"data/Data"_s));
    for (const QString &name : dir.entryList({u"*.dat"_s}, QDir::Files, QDir::Name)) {
        const Result<TextLines> r = readLines(dir.filePath(name));
        if (!r)
            continue;
        for (const QString &l : r->lines) {
            if (!l.trimmed().isEmpty() && !isHeadingLine(l))
                all.append(l.trimmed());
        }
    }
    return all;
}

// 40 remarks of about `length` characters made of library sentences, some over the limit.
QStringList filledClass(const QStringList &library, int length, int shift)
{
    QStringList remarks;
    qsizetype next = shift;
    for (int row = 0; row < kPupilRows; ++row) {
        QString r;
        while (r.size() < length - 10)
            r += library[(next++ * 7) % library.size()];
        if (row % 9 == 0)
            r += u"〇〇についても調べました。"_s;
        remarks.append(r.left(length + row % 20));
    }
    return remarks;
}

QStringList names()
{
    const QStringList family = {u"山田"_s, u"佐藤"_s, u"鈴木"_s, u"高橋"_s,
                                u"田中"_s, u"伊藤"_s, u"渡辺"_s, u"中村"_s};
    const QStringList given = {u"太郎"_s,   u"花子"_s, u"一郎"_s, u"美咲"_s, u"翔"_s,
                               u"さくら"_s, u"健"_s,   u"陽菜"_s, u"大輝"_s, u"結衣"_s};
    QStringList n;
    for (int i = 0; i < kPupilRows; ++i)
        n.append(family[i % family.size()] + u' ' + given[(i / family.size() + i) % given.size()]);
    return n;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One copy of the program with screen ③ shown.
struct Screen {
    QTemporaryDir dir;
    bench::SilentDialogs dialogs;
    bench::MemoryClipboard clipboard;
    bench::NoSettings settings;
    bench::NoLauncher launcher;
    SystemClock clock;
    bench::NoFileDialogs fileDialogs;
    std::unique_ptr<Services> services;
    std::unique_ptr<Workbench> bench;
    FrmHiper *sheet = nullptr;
    RemarkCheck *check = nullptr;
    QList<TextBox *> boxes;
    QPlainTextEdit *roster = nullptr;
    int checks = 0; // the checks whose frames are on the boxes

    // The GUI side's check.
    RemarkChecker guiChecker;
    bool guiPosted = false;

    Screen()
    {
        const QString app = dir.path();
        QDir().mkpath(app + u"/Data"_s);
        QFile::copy(source(u"data/wording.txt"_s), app + u"/wording.txt"_s);
        QFile::copy(source(u"data/variants.txt"_s), app + u"/variants.txt"_s);
        QFile::copy(source(u"data/readings.txt"_s), app + u"/readings.txt"_s);
        services = std::make_unique<Services>(
            Services{dialogs, clipboard, settings, launcher, clock, fileDialogs, app});
        bench = std::make_unique<Workbench>(*services, programFactories());
        bench->startFromOk();
        sheet = &static_cast<FrmHiper &>(bench->frmHiper());
        check = sheet->findChild<RemarkCheck *>();
        for (int row = 0; row < kPupilRows; ++row)
            boxes.append(sheet->findChild<TextBox *>(u"Text4(%1)"_s.arg(row)));
        roster = sheet->findChild<QPlainTextEdit *>(u"Text8"_s);
        if (check)
            QObject::connect(check, &RemarkCheck::checked, sheet, [this] { ++checks; });
    }

    void takeCheckOff()
    {
        sheet->setOverLimitTest({});
        delete check;
        check = nullptr;
    }

    // The check as it ran before: all of it on the GUI thread once the edits are in.
    void checkOnTheGuiThread()
    {
        takeCheckOff();
        guiChecker.setWording(readWordingList(services->appFolder + u"/wording.txt"_s));
        guiChecker.setVariants(
            readVariantEntries(services->appFolder + u"/variants.txt"_s).entries);
        QObject::connect(sheet, &FrmHiper::sheetEdited, sheet, [this] {
            if (std::exchange(guiPosted, true))
                return;
            QMetaObject::invokeMethod(
                sheet,
                [this] {
                    guiPosted = false;
                    const QList<Finding> found =
                        guiChecker.check(sheet->pupilRemarks(), sheet->rosterNames());
                    const auto worst = worstPerRow(found, kPupilRows);
                    for (int row = 0; row < kPupilRows; ++row)
                        sheet->setPupilMark(row, !worst[row] ? FrmHiper::PupilMark::None
                                                 : *worst[row] == Severity::Error
                                                     ? FrmHiper::PupilMark::Error
                                                     : FrmHiper::PupilMark::Warning);
                    ++checks;
                },
                Qt::QueuedConnection);
        });
    }

    bool settled() const { return check ? !check->checkPending() : !guiPosted; }
};

void drain(Screen &s)
{
    do {
        QApplication::processEvents();
    } while (!s.settled());
    QApplication::processEvents();
}

struct LoadFigures {
    std::vector<double> painted, marked, stall;
    std::vector<double> fullPaints, edgePaints; // of the 40 boxes' text areas, per load
};

// Counts the paint events of the pupil boxes' text areas: those that paint more than the strip
// along the edge that a box's frame lies on (the box's text painted), and those within it.
class BoxPaints : public QObject {
public:
    explicit BoxPaints(const QList<TextBox *> &boxes)
    {
        for (TextBox *b : boxes)
            b->viewport()->installEventFilter(this);
    }
    int full = 0, edge = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const QRect r = static_cast<QWidget *>(watched)->rect();
            const QRegion ring = QRegion(r).subtracted(r.adjusted(3, 3, -3, -3));
            const QRegion painted = static_cast<QPaintEvent *>(event)->region();
            ++(painted.subtracted(ring).isEmpty() ? edge : full);
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList library = libraryRemarks();
    const QStringList roster = names();

    Screen program, floor, gui;
    floor.takeCheckOff();
    gui.checkOnTheGuiThread();
    Screen *sides[] = {&program, &floor, &gui};
    BoxPaints paints[] = {BoxPaints(program.boxes), BoxPaints(floor.boxes), BoxPaints(gui.boxes)};
    const char *sideNames[] = {"program", "floor", "GUI"};
    for (Screen *s : sides) {
        s->sheet->show();
        s->roster->setPlainText(roster.join(u'\n'));
        drain(*s);
    }

    for (int length : {200, 1350}) {
        std::vector<double> key[3];
        LoadFigures load[3];
        constexpr int kRuns = 21;
        for (int run = 0; run < kRuns; ++run) {
            // Each run loads a class none of the sides has read yet (the same for all three).
            const QStringList texts = filledClass(library, length, 1 + run * 13);
            QList<FrmHiper::PupilMark> marks;
            {
                RemarkChecker c;
                c.setWording(readWordingList(source(u"data/wording.txt"_s)));
                c.setVariants(readVariantEntries(source(u"data/variants.txt"_s)).entries);
                const auto worst = worstPerRow(c.check(texts, roster), kPupilRows);
                for (const auto &w : worst)
                    marks.append(!w                      ? FrmHiper::PupilMark::None
                                 : *w == Severity::Error ? FrmHiper::PupilMark::Error
                                                         : FrmHiper::PupilMark::Warning);
            }
            for (int i = 0; i < 3; ++i) {
                const int side = (run + i) % 3;
                Screen &s = *sides[side];
                // Load: every box gets another class's remark.
                const int before = s.checks;
                paints[side].full = paints[side].edge = 0;
                QElapsedTimer t;
                t.start();
                for (int row = 0; row < kPupilRows; ++row)
                    s.boxes[row]->setPlainText(texts[row]);
                s.sheet->repaint();
                load[side].painted.push_back(double(t.nsecsElapsed()) / 1e6);
                double stall = 0;
                // Until the frames are there (the floor sets them itself, then one event pass).
                if (side == 1) {
                    for (int row = 0; row < kPupilRows; ++row) {
                        if (s.sheet->pupilMark(row) != marks[row])
                            s.sheet->setPupilMark(row, marks[row]);
                    }
                }
                do {
                    QElapsedTimer pass;
                    pass.start();
                    QApplication::processEvents();
                    stall = std::max(stall, double(pass.nsecsElapsed()) / 1e6);
                } while (side != 1 && s.checks == before);
                load[side].marked.push_back(double(t.nsecsElapsed()) / 1e6);
                load[side].stall.push_back(stall);
                drain(s);
                load[side].fullPaints.push_back(paints[side].full);
                load[side].edgePaints.push_back(paints[side].edge);

                // Keystroke: a character added at the end of pupil 12's box.
                TextBox *box = s.boxes[11];
                box->setFocus();
                box->moveCaretToEnd();
                QApplication::processEvents();
                t.restart();
                QInputMethodEvent commit;
                commit.setCommitString(u"あ"_s);
                QApplication::sendEvent(box, &commit);
                box->repaint();
                QApplication::processEvents();
                key[side].push_back(double(t.nsecsElapsed()) / 1e6);
                drain(s);
            }
        }
        std::printf("class of 40 x %d characters (%d runs a side):\n", length, kRuns);
        for (int side = 0; side < 3; ++side)
            std::printf("  %-8s keystroke to repaint %7.3f ms   load: painted %7.3f ms, frames "
                        "%7.3f ms, longest event pass after it %7.3f ms; box paints: %g of the "
                        "text, %g of the edge only\n",
                        sideNames[side], median(key[side]), median(load[side].painted),
                        median(load[side].marked), median(load[side].stall),
                        median(load[side].fullPaints), median(load[side].edgePaints));
        std::printf("  program/floor: keystroke x%.2f, load painted x%.2f\n",
                    median(key[0]) / median(key[1]),
                    median(load[0].painted) / median(load[1].painted));
    }
    std::printf("(the program's check runs on its own thread; after a keystroke it waits %d ms "
                "of quiet, after a load it starts at once)\n",
                RemarkCheck::kQuietMs);
    return 0;
}
