// Loading and saving in the text editor window: the bytes on disk in every code page, long
// lines, progress and cancel, failures that leave everything as it was, characters a code
// page cannot hold, and a close during a load.
#include "editor/EditorDialogs.h"
#include "editor/EditorEntry.h"
#include "editor/WndMain.h"
#include "editor/allsyoken.h"
#include "editor/vbs9907.h"
#include "platform/core/Cp932.h"
#include "platform/core/TextFile.h"
#include "tests/editor/EditorRig.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"
#include "tests/support/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QUrl>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;
using namespace kotopal::test;

class TestEditorFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void roundTrips_data();
    void roundTrips();
    void longLinesSavedWhole_data();
    void longLinesSavedWhole();
    void invalidBytesShowAsSubstitutes();
    void loadProgressAndCancel_data();
    void loadProgressAndCancel();
    void loadProgressIsPainted();
    void loadedLinesAreLines();
    void escBeforeALoadHasNoEffect();
    void tooLargeAndMissingFiles();
    void failedSaveLeavesEverything_data();
    void failedSaveLeavesEverything();
    void cancelledSaveLeavesTheOldFile();
    void unmappableCharactersAreAskedAbout();
    void noToTheQuestionLeavesTheOldFile_data();
    void noToTheQuestionLeavesTheOldFile();
    void emptyTextSavesZeroBytes();
    void closeDuringALoadWaitsForIt();
};

// Qt Test calls this after every row. Objects given to deleteLater() wait for an event loop to
// come round, and none is running between rows, so the deferred deletes are sent by hand;
// otherwise a window could live on into the next row.
void TestEditorFiles::cleanup()
{
    closeEditorWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestEditorFiles::roundTrips_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    const QString text = u"通知表の所見\u00A0（ＮＢＳＰ）\r\n絵文字😀と𠮷野家\r\n"_s + QChar(0)
                         + u"ＮＵＬのあとも続く\r\n"_s;
    QString shown = text;
    shown.replace(u"\r\n"_s, u"\n"_s);
    QTest::newRow("UTF-8 with BOM") << 65001 << utf8Bom(text) << shown;
    QTest::newRow("UTF-16LE") << 1200 << utf16le(text) << shown;
    QTest::newRow("UTF-16BE") << 1201 << utf16be(text) << shown;
    QTest::newRow("UTF-8, LF lines kept")
        << 65001 << utf8Bom(u"一行目\n二行目\n"_s) << u"一行目\n二行目\n"_s;
    const QString sj = u"①②Ⅰ髙﨑～－￠\r\n最後の行"_s;
    QTest::newRow("Shift-JIS, NEC and IBM rows")
        << 932 << test::sjis(sj) << u"①②Ⅰ髙﨑～－￠\n最後の行"_s;
    // The document holds its lines a few dozen to a paragraph, parted by U+2028; a file with
    // U+2028 of its own (here in the second block, and in the first) keeps them as characters.
    const QString many = lines(2500, u"所見の例文"_s);
    const QString own = many + u"行の\u2028区切り\r\n"_s + lines(100, u"続き"_s);
    QTest::newRow("UTF-8, its own U+2028 after the first block")
        << 65001 << utf8Bom(own) << QString(own).replace(u"\r\n"_s, u"\n"_s);
    const QString ownFirst = u"\u2028"_s + many;
    QTest::newRow("UTF-8, its own U+2028 at the start")
        << 65001 << utf8Bom(ownFirst) << QString(ownFirst).replace(u"\r\n"_s, u"\n"_s);
    const QString lf = QString(many).replace(u"\r\n"_s, u"\n"_s) + u"\n\n"_s;
    QTest::newRow("UTF-16LE, LF lines and empty ones at the end") << 1200 << utf16le(lf) << lf;
    QTest::newRow("auto, Shift-JIS written back")
        << 50932 << test::sjis(lines(40, u"所見の例文"_s))
        << QString(lines(40, u"所見の例文"_s)).replace(u"\r\n"_s, u"\n"_s);
}

void TestEditorFiles::roundTrips()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, bytes);
    Editor e;
    e.w->SetCodePage(codePage);
    const QString path = e.file(u"in.txt"_s, bytes);
    QVERIFY(e.w->OpenTextFile(path, false));
    QTEST(e.w->text(), "shown");
    QCOMPARE(control<EditorTextArea>(e.w, u"rtfEdit")->textCursor().position(), 0);
    e.env.fileDialogs.saveAnswers.enqueue(e.env.folder.file(u"out.txt"_s));
    control<QAction>(e.w, u"mnuFileSaveAs")->trigger();
    QVERIFY(e.env.dialogs.calls.isEmpty());
    QCOMPARE(e.read(u"out.txt"_s), bytes);
    QCOMPARE(e.w->windowTitle(), u"out.txt - VozaDodu"_s);
    QVERIFY(!e.w->isModified());
}

// The save reads the document in slices; a line far longer than a slice, with a surrogate
// pair across the first slice's end and a no-break space, is written as it was read.
void TestEditorFiles::longLinesSavedWhole_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("bytes");

    // "😀見" is three code units: the pair stands across every third position, the 65536th
    // of the line among them.
    const QString longLine = u"😀見"_s.repeated(80000) + u"\u00A0"_s;
    const QString text = u"一行目\r\n"_s + longLine + u"\r\n"_s + longLine + u"\r\n最後"_s;
    QTest::newRow("UTF-8") << 65001 << utf8Bom(text);
    QTest::newRow("UTF-16LE") << 1200 << utf16le(text);
    QTest::newRow("UTF-16BE, LF lines")
        << 1201 << utf16be(QString(text).replace(u"\r\n"_s, u"\n"_s));
    // Three such lines in one paragraph: longer than the save copies at once.
    const QString longer = u"😀見"_s.repeated(140000);
    QTest::newRow("UTF-16LE, a paragraph of long lines")
        << 1200 << utf16le(longer + u"\r\n"_s + longer + u"\r\n"_s + longer + u"\r\n"_s);
    QTest::newRow("UTF-8, one line only")
        << 65001 << utf8Bom(u"😀見"_s.repeated(160000) + u"\u00A0"_s);
}

void TestEditorFiles::longLinesSavedWhole()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, bytes);
    Editor e;
    e.w->SetCodePage(codePage);
    QVERIFY(e.w->OpenTextFile(e.file(u"long.txt"_s, bytes), false));
    QVERIFY(e.w->SaveTextFile(e.env.folder.file(u"out.txt"_s), false));
    QVERIFY(e.env.dialogs.calls.isEmpty()); // no lone half of a pair taken for unmappable
    // Sizes are compared first because a failure then prints two numbers, while the check below
    // says just that the bytes differ.
    QCOMPARE(e.read(u"out.txt"_s).size(), bytes.size());
    QVERIFY(e.read(u"out.txt"_s) == bytes);
}

void TestEditorFiles::invalidBytesShowAsSubstitutes()
{
    Editor e;
    e.w->SetCodePage(65001);
    // The literal is split because a hex escape takes in every hex digit after it: "\xFFcd" would
    // be read as one oversized escape. 0xFF can't occur in UTF-8, and it must cost one substitute
    // without swallowing its neighbours.
    QVERIFY(e.w->OpenTextFile(e.file(u"bad.txt"_s, QByteArray("ab\xFF"
                                                              "cd")),
                              false));
    QCOMPARE(e.w->text(), u"ab\uFFFDcd"_s);
    e.w->SetCodePage(1200);
    // The extra byte is half a UTF-16 unit at the end of the file; it shows as one substitute
    // instead of vanishing silently.
    QVERIFY(e.w->OpenTextFile(e.file(u"odd.txt"_s, utf16le(u"所見"_s) + QByteArray("A")), false));
    QCOMPARE(e.w->text(), u"所見\uFFFD"_s);
}

// A line is eight double-byte characters and CR LF, 18 bytes. 32768 is 18 × 1820 + 8, so the block
// ends with the second byte of a line's fourth character. One byte in front shifts that to the
// seventh byte of a line, the first half of that character, leaving 32767 bytes to show.
void TestEditorFiles::loadProgressAndCancel_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<int>("firstBlockBytes"); // of the file's first 32768, the ones shown
    QTest::addColumn<bool>("byMenuItem");
    // 18-byte lines: byte 32768 ends a double-byte character...
    QTest::newRow("block ends on a character, Esc") << QByteArray() << 32768 << false;
    // ...and with one byte in front it is the first byte of one, carried and then dropped.
    QTest::newRow("block cuts a character, progress item") << QByteArray("x") << 32767 << true;
}

void TestEditorFiles::loadProgressAndCancel()
{
    QFETCH(QByteArray, prefix);
    QFETCH(int, firstBlockBytes);
    QFETCH(bool, byMenuItem);
    Editor e;
    e.w->SetCodePage(932);
    QByteArray bytes = prefix;
    while (bytes.size() < 100000)
        bytes += test::sjis(u"所見の例文です。\r\n"_s);
    bytes.truncate(100000);
    const QString path = e.file(u"big.txt"_s, bytes);

    QString progressCaption;
    bool menusHidden = false, areaDisabled = false;
    QTimer::singleShot(0, e.w, [&] {
        progressCaption = control<QAction>(e.w, u"mnuProgress")->isVisible()
                              ? control<QAction>(e.w, u"mnuProgress")->text()
                              : QString();
        menusHidden = !control<QMenu>(e.w, u"mnuFile")->menuAction()->isVisible()
                      && !control<QMenu>(e.w, u"mnuEdit")->menuAction()->isVisible()
                      && !control<QMenu>(e.w, u"mnuFormat")->menuAction()->isVisible();
        areaDisabled = !control<EditorTextArea>(e.w, u"rtfEdit")->isEnabled();
        if (byMenuItem)
            control<QAction>(e.w, u"mnuProgress")->trigger();
        else
            QTest::keyClick(e.w, Qt::Key_Escape);
    });
    QVERIFY(e.w->OpenTextFile(path, false));
    // The item's caption, with how far the load has come.
    QVERIFY2(progressCaption.startsWith(u"読み込み中... ([ESC]キーでキャンセル)　"_s),
             qPrintable(progressCaption));
    QVERIFY(menusHidden);
    QVERIFY(areaDisabled);

    QCOMPARE(e.w->text(), toWidgetText(decodeCp932(bytes.left(firstBlockBytes)).text));
    // The document is the start of the file, and says so.
    QVERIFY(e.w->isPartial());
    QCOMPARE(e.w->windowTitle(), u"big.txt（途中まで読み込み） - VozaDodu"_s);
    QCOMPARE(e.w->GetSelection(), qMakePair(0, 0));
    QVERIFY(!e.w->CancelRequested());
    QVERIFY(control<QAction>(e.w, u"mnuProgress")->isVisible());
    QVERIFY(!control<QAction>(e.w, u"mnuProgress")->isEnabled());
    QCOMPARE(control<QAction>(e.w, u"mnuProgress")->text(),
             u"途中まで読み込んだ文書です（ファイルの全体ではありません）"_s);
    QVERIFY(control<QMenu>(e.w, u"mnuFile")->menuAction()->isVisible());
    QVERIFY(control<EditorTextArea>(e.w, u"rtfEdit")->isEnabled());
    QCOMPARE(checkedCodePages(*e.w), QStringList{u"Shift-JIS"_s});
}

// Records, at every paint of the menu bar during a load, what the progress item says, and
// every caption the window gets.
class ProgressWatch : public QObject {
public:
    explicit ProgressWatch(WndMain *w) : w_(w)
    {
        w->menuBar()->installEventFilter(this);
        connect(w, &QWidget::windowTitleChanged, this, [this](const QString &t) {
            if (w_->inProgress())
                captions.append(t);
        });
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && w_->inProgress()
            && control<QAction>(w_, u"mnuProgress")->isVisible()) {
            painted.append(control<QAction>(w_, u"mnuProgress")->text());
            if (!shot && control<QAction>(w_, u"mnuProgress")->text().contains(u"　5"_s)) {
                shot = true;
                QTimer::singleShot(0, w_, [this] { saveScreenshot(w_, u"WndMain-loading"_s); });
            }
        }
        return false;
    }
    QStringList painted;
    QStringList captions;

private:
    WndMain *w_;
    bool shot = false;
};

// The percentages in the texts that match `pattern` (its first group), in their order; -1
// for a text that does not match.
static QList<int> percentages(const QStringList &texts, const QRegularExpression &pattern)
{
    QList<int> out;
    for (const QString &t : texts) {
        const QRegularExpressionMatch m = pattern.match(t);
        out.append(m.hasMatch() ? m.captured(1).toInt() : -1);
    }
    return out;
}

void TestEditorFiles::loadProgressIsPainted()
{
    Editor e;
    e.w->SetCodePage(932);
    e.w->setProgressInterval(std::chrono::milliseconds(0));
    // 64 blocks and a bit.
    QByteArray bytes;
    while (bytes.size() < 64 * 32768 + 100)
        bytes += test::sjis(u"所見の例文です。\r\n"_s);
    const QString path = e.file(u"big.txt"_s, bytes);
    const QString total = QLocale(QLocale::Japanese).toString(double(bytes.size()) / 1e6, 'f', 1);

    ProgressWatch watch(e.w);
    bool textPaintedEarly = false;
    struct TextPaint : QObject {
        TextPaint(WndMain *w, bool *seen) : w_(w), seen_(seen) {}
        bool eventFilter(QObject *, QEvent *ev) override
        {
            // Painted with text while no more than a quarter of the file has been taken.
            if (ev->type() == QEvent::Paint && w_->inProgress()
                && !control<EditorTextArea>(w_, u"rtfEdit")->document()->isEmpty()
                && control<QAction>(w_, u"mnuProgress")
                       ->text()
                       .contains(QRegularExpression(u"　([0-9]|1[0-9]|2[0-5])%"_s)))
                *seen_ = true;
            return false;
        }
        WndMain *w_;
        bool *seen_;
    } textPaint(e.w, &textPaintedEarly);
    control<EditorTextArea>(e.w, u"rtfEdit")->viewport()->installEventFilter(&textPaint);
    // On a desktop nothing is painted before the window manager has mapped the window.
    QVERIFY(QTest::qWaitForWindowExposed(e.w));
    QVERIFY(e.w->OpenTextFile(path, false));
    // The first lines were shown while the load had hardly begun.
    QVERIFY(textPaintedEarly);

    // The item was painted again and again while the load ran, each time further on.
    const QRegularExpression item(u"^読み込み中\\.\\.\\. \\(\\[ESC\\]キーでキャンセル\\)　(\\d+)%（"
                                  u"[\\d.]+ / "_s
                                  + QRegularExpression::escape(total) + u" MB）$"_s);
    const QList<int> painted = percentages(watch.painted, item);
    QVERIFY2(!painted.contains(-1), qPrintable(watch.painted.join(u'\n')));
    QVERIFY2(painted.size() >= 10, qPrintable(watch.painted.join(u'\n')));
    QVERIFY(std::is_sorted(painted.begin(), painted.end()));
    QCOMPARE(painted.first(), 0);
    QCOMPARE(painted.last(), 100);
    QVERIFY(std::count_if(painted.begin(), painted.end(), [](int p) { return p > 0 && p < 100; })
            >= 8);
    QVERIFY(watch.painted.last().contains(u"（"_s + total + u" / "_s + total + u" MB）"_s));

    // The caption says it too, the percentage first.
    const QList<int> captions = percentages(
        watch.captions, QRegularExpression(u"^(\\d+)% 読み込み中 - big\\.txt - VozaDodu$"_s));
    QVERIFY2(!captions.contains(-1), qPrintable(watch.captions.join(u'\n')));
    QVERIFY(captions.size() >= 10);
    QVERIFY(std::is_sorted(captions.begin(), captions.end()));
    QCOMPARE(captions.last(), 100);

    // Once loaded, the caption and the menus are the document's again.
    QCOMPARE(e.w->windowTitle(), u"big.txt - VozaDodu"_s);
    QVERIFY(!control<QAction>(e.w, u"mnuProgress")->isVisible());
    QCOMPARE(e.w->text(), toWidgetText(decodeCp932(bytes).text));
}

// However the document holds them, the lines of a loaded file are lines to the teacher: the
// caret goes down a line, a triple click selects one, a copy has a line end between lines,
// and positions count each line end as one character.
void TestEditorFiles::loadedLinesAreLines()
{
    Editor e;
    e.w->SetCodePage(932);
    QString body;
    for (int i = 0; i < 300; ++i)
        body += u"所見"_s + QString::number(i) + u"\r\n"_s;
    QVERIFY(e.w->OpenTextFile(e.file(u"lines.txt"_s, test::sjis(body)), false));
    const QString shown = QString(body).replace(u"\r\n"_s, u"\n"_s);
    QCOMPARE(e.w->text(), shown);

    // A triple click on a line selects that line and its line end, not its paragraph.
    QTextCursor second(control<EditorTextArea>(e.w, u"rtfEdit")->document());
    second.setPosition(int(shown.indexOf(u"所見1\n"_s)));
    const QPoint onSecond =
        control<EditorTextArea>(e.w, u"rtfEdit")->cursorRect(second).center() + QPoint(8, 0);
    QWidget *viewport = control<EditorTextArea>(e.w, u"rtfEdit")->viewport();
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, onSecond);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, onSecond);
    e.w->EditCopy();
    QCOMPARE(e.env.clipboard.text(), u"所見1\n"_s);

    e.w->SetSelection(0, 0);
    control<EditorTextArea>(e.w, u"rtfEdit")->setFocus();
    for (int i = 0; i < 70; ++i)
        QTest::keyClick(control<EditorTextArea>(e.w, u"rtfEdit"), Qt::Key_Down);
    QCOMPARE(e.w->GetSelection().first, shown.indexOf(u"所見70\n"_s));
    QTest::keyClick(control<EditorTextArea>(e.w, u"rtfEdit"), Qt::Key_End);
    QTest::keyClick(control<EditorTextArea>(e.w, u"rtfEdit"), Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(control<EditorTextArea>(e.w, u"rtfEdit"), Qt::Key_Up, Qt::ShiftModifier);
    e.w->EditCopy();
    QCOMPARE(e.env.clipboard.text(), u"所見69\n所見70"_s);

    e.w->SelectAllOrNone(true);
    QCOMPARE(e.w->GetSelection(), qMakePair(0, int(shown.size())));
    e.w->EditCopy();
    QCOMPARE(e.env.clipboard.text(), shown);
}

void TestEditorFiles::escBeforeALoadHasNoEffect()
{
    Editor e;
    e.w->SetCodePage(932);
    const QString body = lines(6000, u"所見の例文"_s);
    const QString path = e.file(u"big.txt"_s, test::sjis(body));
    QTest::keyClick(e.w, Qt::Key_Escape);
    QTest::keyClick(control<EditorTextArea>(e.w, u"rtfEdit"), Qt::Key_Escape);
    QVERIFY(e.w->OpenTextFile(path, false));
    QCOMPARE(e.w->text(), toWidgetText(body));
}

void TestEditorFiles::tooLargeAndMissingFiles()
{
    Editor e;
    e.w->InsertText(u"そのまま"_s, false);
    control<EditorTextArea>(e.w, u"rtfEdit")->document()->setModified(false);
    QVERIFY(!e.w->OpenTextFile(e.env.folder.file(u"none.txt"_s), false));
    QVERIFY(e.env.dialogs.calls.isEmpty());

    const QString huge = e.env.folder.file(u"huge.txt"_s);
    {
        QFile f(huge);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(Q_INT64_C(2147483648))); // sparse
    }
    QVERIFY(!e.w->OpenTextFile(huge, false));
    QFile::remove(huge);
    QVERIFY(e.env.dialogs.last());
    QCOMPARE(e.env.dialogs.last()->text, u"2ギガバイト超なので開けません"_s);
    QCOMPARE(e.env.dialogs.last()->icon, MessageIcon::None);
    QCOMPARE(e.w->text(), u"そのまま"_s);
    QCOMPARE(e.w->windowTitle(), u"全員分所見"_s);
}

void TestEditorFiles::failedSaveLeavesEverything_data()
{
    QTest::addColumn<QString>("target"); // "readonly" or a path below the folder
    QTest::newRow("read-only file, 上書き保存") << u"readonly"_s;
    QTest::newRow("folder that does not exist") << u"nofolder/x.txt"_s;
}

void TestEditorFiles::failedSaveLeavesEverything()
{
    QFETCH(QString, target);
    Editor e;
    e.w->SetCodePage(932);
    const QByteArray old = test::sjis(u"前の内容\r\n"_s);
    const QString path = e.file(u"old.txt"_s, old);
    QVERIFY(e.w->OpenTextFile(path, false));
    e.w->SetSelection(0, -1);
    QTest::keyClicks(control<EditorTextArea>(e.w, u"rtfEdit"), u"changed"_s);

    QString failing;
    if (target == u"readonly"_s) {
        QVERIFY(
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        failing = path;
        control<QAction>(e.w, u"mnuFileSave")->trigger();
    } else {
        failing = e.env.folder.file(target);
        e.env.fileDialogs.saveAnswers.enqueue(failing);
        control<QAction>(e.w, u"mnuFileSaveAs")->trigger();
    }
    QVERIFY(e.env.dialogs.last());
    QCOMPARE(e.env.dialogs.last()->kind, test::DialogCall::Inform);
    QVERIFY2(e.env.dialogs.last()->text.contains(QFileInfo(failing).fileName()),
             qPrintable(e.env.dialogs.last()->text));
    QCOMPARE(e.read(u"old.txt"_s), old);
    QVERIFY(!QFileInfo::exists(e.env.folder.file(u"nofolder"_s)));
    QCOMPARE(e.w->CurrentPath(), path);
    QCOMPARE(e.w->windowTitle(), u"old.txt - VozaDodu"_s);
    QVERIFY(e.w->isModified());
    QVERIFY(!e.w->inProgress());
}

void TestEditorFiles::cancelledSaveLeavesTheOldFile()
{
    Editor e;
    e.w->SetCodePage(65001);
    const QByteArray old = utf8Bom(u"前の内容\r\n"_s);
    const QString path = e.file(u"old.txt"_s, old);
    QVERIFY(e.w->OpenTextFile(path, false));
    e.w->SetSelection(0, -1);
    e.w->InsertText(lines(3000, u"新しい所見"_s), true); // several chunks

    QString progressCaption;
    QTimer::singleShot(0, e.w, [&] {
        progressCaption = control<QAction>(e.w, u"mnuProgress")->text();
        QTest::keyClick(e.w, Qt::Key_Escape);
    });
    QVERIFY(!e.w->SaveTextFile(path, false));
    QCOMPARE(progressCaption, u"書き込み中... ([ESC]キーでキャンセル)"_s);
    QCOMPARE(e.read(u"old.txt"_s), old);
    QVERIFY(e.w->isModified());

    // Saved under a new name and cancelled: the new file does not appear.
    QTimer::singleShot(0, e.w, [&] { control<QAction>(e.w, u"mnuProgress")->trigger(); });
    e.env.fileDialogs.saveAnswers.enqueue(e.env.folder.file(u"new.txt"_s));
    control<QAction>(e.w, u"mnuFileSaveAs")->trigger();
    QVERIFY(!QFileInfo::exists(e.env.folder.file(u"new.txt"_s)));
    QCOMPARE(e.w->CurrentPath(), path);
    QVERIFY(!e.w->inProgress());

    // Without a cancel the same save goes through.
    QVERIFY(e.w->SaveTextFile(path, false));
    QCOMPARE(e.read(u"old.txt"_s), utf8Bom(lines(3000, u"新しい所見"_s)));
}

void TestEditorFiles::unmappableCharactersAreAskedAbout()
{
    Editor e;
    e.w->SetCodePage(932);
    e.w->InsertText(u"花丸😀です"_s, true);
    const QString path = e.env.folder.file(u"emoji.txt"_s);
    e.env.dialogs.answers.enqueue(false);
    QVERIFY(!e.w->SaveTextFile(path, false));
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(e.env.dialogs.calls.size(), 1);
    QCOMPARE(e.env.dialogs.calls[0].kind, test::DialogCall::YesNo);
    QVERIFY(e.env.dialogs.calls[0].text.contains(u"😀"_s));
    QVERIFY(e.env.dialogs.calls[0].text.contains(u"Shift-JIS"_s));
    // The refused save had a path of its own, yet the document stays untitled: the name is taken
    // over on success alone.
    QCOMPARE(e.w->windowTitle(), u"全員分所見"_s);

    e.env.dialogs.answers.enqueue(true);
    QVERIFY(e.w->SaveTextFile(path, false));
    QVERIFY(e.read(u"emoji.txt"_s).startsWith(test::sjis(u"花丸"_s)));
    QVERIFY(e.read(u"emoji.txt"_s).endsWith(test::sjis(u"です"_s)));

    // The same text in UTF-8 holds every character: no question.
    e.env.dialogs.clear();
    e.w->SetCodePage(65001);
    QVERIFY(e.w->SaveTextFile(path, false));
    QVERIFY(e.env.dialogs.calls.isEmpty());
    QCOMPARE(e.read(u"emoji.txt"_s), utf8Bom(u"花丸😀です"_s));
}

void TestEditorFiles::noToTheQuestionLeavesTheOldFile_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<int>("lines"); // the unstorable character is on the last one
    // Shift-JIS, EUC-JP and ISO-2022-JP: none of them has a code for the emoji.
    for (int cp : {932, 51932, 50220}) {
        QTest::addRow("%d, one chunk", cp) << cp << 1;
        QTest::addRow("%d, many chunks", cp) << cp << 3000;
    }
}

// The save encodes the document once, into the temporary file, and asks about what the code
// page cannot hold at the end: "no" leaves the old file as it was and nothing beside it.
void TestEditorFiles::noToTheQuestionLeavesTheOldFile()
{
    QFETCH(int, codePage);
    QFETCH(int, lines);
    Editor e;
    e.w->SetCodePage(codePage);
    const QByteArray old = test::sjis(u"前の所見\r\n"_s);
    const QString path = e.file(u"所見.txt"_s, old);
    const QStringList before = QDir(e.env.folder.path()).entryList(QDir::Files | QDir::Hidden);
    e.w->InsertText(u"花丸をもらいました。\n"_s.repeated(lines) + u"😀"_s, true);
    e.env.dialogs.answers.enqueue(false);
    QVERIFY(!e.w->SaveTextFile(path, false));

    QCOMPARE(e.env.dialogs.calls.size(), 1);
    QVERIFY(e.env.dialogs.calls[0].text.contains(u"😀"_s));
    QCOMPARE(e.read(u"所見.txt"_s), old);
    QCOMPARE(QDir(e.env.folder.path()).entryList(QDir::Files | QDir::Hidden), before);
    QVERIFY(e.w->isModified());
    QVERIFY(!e.w->inProgress());
    QVERIFY(control<QMenu>(e.w, u"mnuFile")->menuAction()->isVisible());
}

void TestEditorFiles::emptyTextSavesZeroBytes()
{
    Editor e;
    e.w->SetCodePage(1200);
    const QString path = e.file(u"full.txt"_s, utf16le(u"消える"_s));
    QVERIFY(e.w->OpenTextFile(path, false));
    e.w->SetSelection(0, -1);
    e.w->EditDelete();
    // An empty path means the document's current file.
    QVERIFY(e.w->SaveTextFile(QString(), false));
    // Zero bytes means not even a byte order mark is written for UTF-16.
    QCOMPARE(e.read(u"full.txt"_s), QByteArray());
    // And an empty file loads as an empty document with its name.
    e.w->InsertText(u"x"_s, true);
    // The inserted text makes the document modified, so opening asks first; answering yes lets the
    // load go on.
    e.env.dialogs.defaultAnswer = true;
    QVERIFY(e.w->OpenTextFile(path, false));
    QVERIFY(e.w->text().isEmpty());
    QCOMPARE(e.w->windowTitle(), u"full.txt - VozaDodu"_s);
}

void TestEditorFiles::closeDuringALoadWaitsForIt()
{
    Editor e;
    e.w->SetCodePage(932);
    const QString path = e.file(u"big.txt"_s, test::sjis(lines(8000, u"所見"_s)));
    bool refusedWhileLoading = false;
    QTimer::singleShot(0, e.w, [&] {
        std::unique_ptr<QMimeData> data(filesData({path}));
        // Neither a drop nor a close starts anything while the load runs.
        refusedWhileLoading = !dragAndDrop(e.w, data.get()) && !e.w->close();
    });
    // The load still succeeds: the close request neither cancels it nor destroys the window under
    // it.
    QVERIFY(e.w->OpenTextFile(path, false));
    QVERIFY(refusedWhileLoading);
    QVERIFY(!e.w->inProgress());
    // The close asked for during the load follows once it is over.
    QTRY_VERIFY(!e.w || !e.w->isVisible());
}

// Makes a QApplication, which the windows and menus need. The .moc include after it is required
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestEditorFiles)
#include "tst_editor_files.moc"
