// The composition tools on the real screens ① and ② and the class screen: the copy and
// the remark stock, deleting and re-selecting fragments, the hidden edit keys, the export
// dialogs and screen ①'s hint rotation.
#include "app/ProgramWindows.h"
#include "classsheet/FrmHiper.h"
#include "examples/Form1.h"
#include "examples/Form2.h"
#include "examples/core/ExampleTexts.h"
#include "platform/core/DisplayPath.h"
#include "platform/core/Product.h"
#include "shell/HintLabel.h"
#include "shell/Workbench.h"
#include "stock/StockExportDialog.h"
#include "stock/StockTools.h"
#include "stock/core/Hints.h"
#include "stock/core/RemarkStock.h"
#include "stock/core/StockExport.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"
#include "tests/support/Screenshots.h"
#include "tests/support/core/FullDisk.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;
using kotopal::test::DialogCall;
using kotopal::test::sjis;

namespace {

// The program after the start window's OK, on a temporary application folder.
struct Program {
    // Declared before bench, because members are built in the order of declaration and bench takes
    // env.services in its initializer. Destruction runs the other way round, so the workbench is
    // gone before the environment it was given.
    test::TestEnv env;
    Workbench bench{env.services, programFactories()};

    Program()
    {
        // With the clock fixed at 18 August 2008, the dialog proposes 所見2008年8月18日.txt, the file
        // name that the export tests spell out. A change of this date means changing those names
        // too.
        env.clock.set(QDateTime(QDate(2008, 8, 18), QTime(16, 30)));
        bench.startFromOk();
        // Drops whatever the start recorded, so that a test's dialogs.calls counts begin at zero
        // and calls[0] is the first dialog of the test itself.
        env.dialogs.clear();
    }

    // The cast is unchecked: it holds as long as the factories passed to bench build a Form1 and a
    // Form2 for these two places.
    Form1 &f1() { return static_cast<Form1 &>(bench.form1()); }
    Form2 &f2() { return static_cast<Form2 &>(bench.form2()); }
    ExampleScreen &screen(ScreenId id)
    {
        return id == ScreenId::Form1 ? bench.form1() : bench.form2();
    }
    // Dereferences the result of stockToolsOf() without a check, so it may be used only for a
    // screen that has its stock tools.
    StockTools &tools(ScreenId id) { return *stockToolsOf(screen(id)); }

    // Types a remark into a screen's box and clicks "⑤ コピー" there.
    void copy(ScreenId id, const QString &remark)
    {
        // setText replaces what the box held, so an empty remark makes this the "no data" case.
        // The button is looked up under the tools' parent and not under the screen, as for the
        // other Command buttons of the stock tools.
        control<TextBox>(&screen(id), u"Text3")->setText(remark);
        control<QPushButton>(tools(id).parent(), u"Command1")->click();
    }
    QString stock(ScreenId id) { return control<TextBox>(&screen(id), u"Text4")->text(); }
    // "⑥ 保存とコピー" answered Yes: the export dialog that opened.
    StockExportDialog *openExport(ScreenId id)
    {
        // The answer has to be queued before the click, because the question is asked and answered
        // while click() runs. The stock must hold an entry, since an empty one brings the "no
        // data" message and no question. Messages recorded on the way stay in dialogs.calls, so
        // tests that count afterwards clear the list first.
        env.dialogs.answers.enqueue(true);
        control<QPushButton>(tools(id).parent(), u"Command4")->click();
        return tools(id).exportDialog();
    }
};

// The blanks at both ends belong to the text and are compared with it. The text is the same for
// copying and for exporting, while the titles differ: the copy button spaces its title out, the
// other buttons do not.
const QString kNoData = u" データがありません "_s;

} // namespace

// Qt Test runs the private slots as tests in the order of declaration. A slot ending in _data is
// not a test: it fills the table for the slot of the same name, which then runs once per row and
// reads its row with QFETCH.
class TestStock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void copiesOnAlternatingScreensGiveOneStock();
    void copyAfterExportContinuesTheNumbering();
    void remarkOfSeveralLinesKeepsItsBreaks();
    void copyWithEmptyBox_data();
    void copyWithEmptyBox();
    void clipboardThatCannotBeSetStillGivesTheEntry();
    void deleteAll_data();
    void deleteAll();
    void selectCurrentSentence();
    void selectCurrentSentenceInEmptyBox();
    void fragmentTakenOnOneScreenIsFoundOnTheOther_data();
    void fragmentTakenOnOneScreenIsFoundOnTheOther();
    void editKeysNeverTouchTheSystemClipboard();
    void saveAndCopyWithEmptyStock();
    void saveAndCopyPutsTheStockOnTheClipboard_data();
    void saveAndCopyPutsTheStockOnTheClipboard();
    void exportDialogProposesTodaysFile();
    void twoExportsOnOneDay();
    void exportFromScreenOneEmptiesBothStocks();
    void exportIntoMissingFolderKeepsDialogAndStock();
    void exportOnAFullDiskKeepsFileAndStock_data();
    void exportOnAFullDiskKeepsFileAndStock();
    void exportAsksBeforeSubstitutingCharacters();
    void closingTheDialogWritesNothing();
    void copyWhileTheDialogStandsOpenSurvivesTheExport();
    void hintRotation();
    void everyHintFitsItsBox_data();
    void everyHintFitsItsBox();
    void hintRotationStopsWhenLeavingScreenOne();
    void screenshots();
};

// Qt Test calls init() before each test function and again before each data row. It empties the
// real clipboard of the system, which outlives a Program; the clipboard double in env is new with
// each Program.
void TestStock::init()
{
    QGuiApplication::clipboard()->clear();
}

void TestStock::copiesOnAlternatingScreensGiveOneStock()
{
    Program p;
    p.copy(ScreenId::Form1, u"A"_s);
    p.copy(ScreenId::Form2, u"B"_s);
    p.copy(ScreenId::Form1, u"C"_s);
    // An entry is its number, a hyphen, the remark and an empty line. Both screens draw on one
    // counter, so B, copied on the other screen, gets 2 and C gets 3, and both stocks read the
    // same.
    const QString expected = u"1-A\n\n2-B\n\n3-C\n\n"_s;
    QCOMPARE(p.stock(ScreenId::Form1), expected);
    QCOMPARE(p.stock(ScreenId::Form2), expected);
    QCOMPARE(p.bench.state().copyCounter, qint64(3));
    // The clipboard gets the bare remark without its number, and each copy replaces the one
    // before.
    QCOMPARE(p.env.clipboard.content, u"C"_s);

    QCOMPARE(p.env.dialogs.calls.size(), 3);
    QCOMPARE(p.env.dialogs.calls[0].title, u"コピー終了"_s);
    QCOMPARE(p.env.dialogs.calls[0].text, u"他のソフトに貼り付けが可能です。"_s);
    // The success text depends on the screen where the button was clicked: calls[0] came from
    // screen ①, calls[1] from screen ②.
    QCOMPARE(p.env.dialogs.calls[1].text, u"他のソフトに貼り付けできます。"_s);
    // A copy empties the selected-remark box on both example screens and on the class screen, not
    // just where it was clicked.
    for (WorkScreen *s : {static_cast<WorkScreen *>(&p.f1()), static_cast<WorkScreen *>(&p.f2()),
                          &p.bench.frmHiper()})
        QVERIFY(control<TextBox>(s, u"Text3")->text().isEmpty());
}

void TestStock::copyAfterExportContinuesTheNumbering()
{
    Program p;
    for (const QString &r : {u"A"_s, u"B"_s, u"C"_s})
        p.copy(ScreenId::Form2, r);
    StockExportDialog *dialog = p.openExport(ScreenId::Form2);
    QVERIFY(dialog);
    control<QPushButton>(dialog, u"Command1")->click();
    // An export from screen ② empties that screen's stock and leaves the one on screen ① as it
    // was. From here on the two stocks differ.
    QVERIFY(p.stock(ScreenId::Form2).isEmpty());
    QCOMPARE(p.stock(ScreenId::Form1), u"1-A\n\n2-B\n\n3-C\n\n"_s);

    // The export does not reset the counter, so D becomes entry 4. It is added to both stocks:
    // alone on screen ②, behind the three older entries on screen ①.
    p.copy(ScreenId::Form1, u"D"_s);
    QCOMPARE(p.stock(ScreenId::Form2), u"4-D\n\n"_s);
    QCOMPARE(p.stock(ScreenId::Form1), u"1-A\n\n2-B\n\n3-C\n\n4-D\n\n"_s);
}

void TestStock::remarkOfSeveralLinesKeepsItsBreaks()
{
    Program p;
    p.copy(ScreenId::Form1, u"明るく元気です。\n友達にも優しい。"_s);
    QCOMPARE(p.stock(ScreenId::Form1), u"1-明るく元気です。\n友達にも優しい。\n\n"_s);
    QCOMPARE(p.env.clipboard.content, u"明るく元気です。\n友達にも優しい。"_s);
    // In the export file the inner break is CR LF, as every break of the stock.
    StockExportDialog *dialog = p.openExport(ScreenId::Form2);
    control<QPushButton>(dialog, u"Command1")->click();
    // The file holds the whole stock between one pair of double quotes, followed by CR LF. The
    // entry's closing empty line lies inside the quotes, which is why CR LF CR LF stands before
    // the closing quote.
    QCOMPARE(p.env.folder.read(u"所見2008年8月18日.txt"_s),
             "\"1-" + sjis(u"明るく元気です。"_s) + "\r\n" + sjis(u"友達にも優しい。"_s)
                 + "\r\n\r\n\"\r\n");
}

void TestStock::copyWithEmptyBox_data()
{
    QTest::addColumn<ScreenId>("screen");
    QTest::newRow("screen 1") << ScreenId::Form1;
    QTest::newRow("screen 2") << ScreenId::Form2;
}

void TestStock::copyWithEmptyBox()
{
    QFETCH(ScreenId, screen);
    Program p;
    p.copy(screen, u"A"_s);
    control<QPushButton>(p.tools(screen).parent(), u"Command2")->click(); // back to regular weight
    p.env.dialogs.clear();
    // The double counts its sets. Comparing the count as well as the content catches a copy that
    // would put the same text on the clipboard again.
    const int setsBefore = p.env.clipboard.sets;

    p.copy(screen, QString());
    QCOMPARE(p.env.dialogs.calls.size(), 1);
    QCOMPARE(p.env.dialogs.last()->title, u" ノ ー デ ー タ "_s);
    QCOMPARE(p.env.dialogs.last()->text, kNoData);
    // The refused copy uses up no number: the counter stays at 1, so the next remark would become
    // entry 2.
    QCOMPARE(p.bench.state().copyCounter, qint64(1));
    QCOMPARE(p.env.clipboard.sets, setsBefore);
    QCOMPARE(p.stock(ScreenId::Form1), u"1-A\n\n"_s);
    // The "no data" copy turns the delete button bold. The click on Command2 above took the weight
    // back, so the bold font seen here comes from the empty copy.
    QVERIFY(control<QPushButton>(p.tools(screen).parent(), u"Command2")->font().bold());
}

void TestStock::clipboardThatCannotBeSetStillGivesTheEntry()
{
    Program p;
    // The failure applies to one set. The second copy below succeeds, shows the normal message and
    // takes number 2, so the failed set neither cost the first entry nor disturbed the numbering.
    p.env.clipboard.failNextSet = true;
    p.copy(ScreenId::Form2, u"大切な所見"_s);
    QCOMPARE(p.stock(ScreenId::Form1), u"1-大切な所見\n\n"_s);
    QCOMPARE(p.stock(ScreenId::Form2), u"1-大切な所見\n\n"_s);
    QCOMPARE(p.env.dialogs.calls.size(), 1);
    // A reference into the list of recorded calls. The next copy appends to that list and may move
    // its elements, so c must not be read after it.
    const DialogCall &c = p.env.dialogs.calls.first();
    // Not the success message: the user is told the clipboard did not take it.
    QVERIFY(c.title.isEmpty());
    QVERIFY(c.text.contains(u"クリップボードにコピーできませんでした"_s));
    QVERIFY(c.text.contains(u"所見ストック"_s));
    QCOMPARE(p.env.clipboard.content, QString());

    p.copy(ScreenId::Form2, u"次"_s);
    QCOMPARE(p.stock(ScreenId::Form2), u"1-大切な所見\n\n2-次\n\n"_s);
    QCOMPARE(p.env.dialogs.last()->title, u"コピー終了"_s);
}

void TestStock::deleteAll_data()
{
    QTest::addColumn<ScreenId>("screen");
    QTest::addColumn<QString>("hint");
    QTest::newRow("screen 1")
        << ScreenId::Form1
        << u"全ての文を削除しました。所見例文から選択するか、教科や観点を選択してください。"_s;
    QTest::newRow("screen 2")
        << ScreenId::Form2
        << u"全ての文を削除しました。所見例文から選択するか、低中高や項目を選択してください。"_s;
}

void TestStock::deleteAll()
{
    QFETCH(ScreenId, screen);
    QFETCH(QString, hint);
    Program p;
    ExampleScreen &s = p.screen(screen);
    p.copy(screen, QString()); // makes the button bold
    QVERIFY(control<QPushButton>(p.tools(screen).parent(), u"Command2")->font().bold());
    // The boxes are filled after the empty copy above and on three screens, so that the checks
    // below can tell the box that is emptied from the two that must keep their text.
    for (WorkScreen *w : {static_cast<WorkScreen *>(&p.f1()), static_cast<WorkScreen *>(&p.f2()),
                          &p.bench.frmHiper()})
        control<TextBox>(w, u"Text3")->setText(u"作りかけ"_s);

    // click() does nothing on a disabled button, so the button is enabled by hand instead of going
    // through the steps that would enable it in use.
    control<QPushButton>(p.tools(screen).parent(), u"Command2")->setEnabled(true);
    control<QPushButton>(p.tools(screen).parent(), u"Command2")->click();
    QVERIFY(control<TextBox>(&s, u"Text3")->text().isEmpty());
    // Unlike a copy, which empties the box on the three screens, "delete all" touches the screen
    // where it was clicked and no other.
    QCOMPARE(control<TextBox>(&s.other(), u"Text3")->text(), u"作りかけ"_s);
    QCOMPARE(control<TextBox>(&p.bench.frmHiper(), u"Text3")->text(), u"作りかけ"_s);
    QCOMPARE(control<HintLabel>(&s, u"Label2")->text(), hint);
    QVERIFY(!control<QPushButton>(p.tools(screen).parent(), u"Command2")->font().bold());
}

void TestStock::selectCurrentSentence()
{
    Program p;
    Form1 &s = p.f1();
    s.show();
    // hasFocus() is true only inside the active window, so the focus checks and the key press
    // below need the window to be shown and active first.
    QVERIFY(QTest::qWaitForWindowActive(&s));
    StockTools &t = p.tools(ScreenId::Form1);
    control<TextBox>(&s, u"Text3")->setText(u"元気です。明るく元気です。"_s);
    // Text2 holds the fragment that the button looks for in Text3. It occurs twice here, at 0 and
    // at 8, and the search takes the first place.
    control<TextBox>(&s, u"Text2")->setText(u"元気です。"_s);
    control<QPushButton>(t.parent(), u"Command3")->setEnabled(true);
    const QString hintBefore = control<HintLabel>(&s, u"Label2")->text();

    control<QPushButton>(t.parent(), u"Command3")->click();
    QCOMPARE(control<TextBox>(&s, u"Text3")->selStart(), qsizetype(0));
    QCOMPARE(control<TextBox>(&s, u"Text3")->selText(), u"元気です。"_s);
    QVERIFY(control<TextBox>(&s, u"Text3")->hasFocus());
    QCOMPARE(control<HintLabel>(&s, u"Label2")->text(),
             u"  今の文を削除する場合は，「ＤＥＬ」キーを押してください。 "_s);
    QVERIFY(p.env.dialogs.calls.isEmpty());
    QVERIFY(control<HintLabel>(&s, u"Label2")->text() != hintBefore);

    // The user deletes it; the second occurrence is then the first.
    QTest::keyClick(control<TextBox>(&s, u"Text3"), Qt::Key_Delete);
    QCOMPARE(control<TextBox>(&s, u"Text3")->text(), u"明るく元気です。"_s);
    control<QPushButton>(t.parent(), u"Command3")->click();
    // After the deletion the text is 明るく元気です。, so the fragment now starts behind the three
    // characters 明るく. The button stays enabled while the fragment can still be found.
    QCOMPARE(control<TextBox>(&s, u"Text3")->selStart(), qsizetype(3));
    QVERIFY(control<QPushButton>(t.parent(), u"Command3")->isEnabled());

    // After a hand edit the fragment is gone.
    control<HintLabel>(&s, u"Label2")->setText(u"前の案内"_s);
    // 元気でした。 differs from the fragment 元気です。 at its fourth character, so the search fails. It then
    // reports that nothing more can be removed, disables the button, gives the box the focus and
    // selects nothing.
    control<TextBox>(&s, u"Text3")->setText(u"明るく元気でした。"_s);
    control<QPushButton>(t.parent(), u"Command3")->click();
    QCOMPARE(p.env.dialogs.calls.size(), 1);
    QCOMPARE(p.env.dialogs.last()->title, u" 消 去 "_s);
    QCOMPARE(p.env.dialogs.last()->text, u"これ以上消せません。"_s);
    QVERIFY(!control<QPushButton>(t.parent(), u"Command3")->isEnabled());
    QVERIFY(control<TextBox>(&s, u"Text3")->hasFocus());
    QCOMPARE(control<HintLabel>(&s, u"Label2")->text(), u"前の案内"_s);
    QCOMPARE(control<TextBox>(&s, u"Text3")->selLength(), qsizetype(0));
    s.hide();
}

void TestStock::selectCurrentSentenceInEmptyBox()
{
    Program p;
    Form2 &s = p.f2();
    StockTools &t = p.tools(ScreenId::Form2);
    // Enabled by hand because click() has no effect on a disabled button.
    control<QPushButton>(t.parent(), u"Command3")->setEnabled(true);
    control<TextBox>(&s, u"Text2")->setText(u"何か"_s);
    control<QPushButton>(t.parent(), u"Command3")->click();
    QCOMPARE(p.env.dialogs.calls.size(), 1);
    QCOMPARE(p.env.dialogs.last()->title, u" ノーデータ "_s);
    QCOMPARE(p.env.dialogs.last()->text, kNoData);
    // An empty box is handled differently from a fragment that is not found: the DEL hint is shown
    // in spite of the message, and the button stays enabled.
    QCOMPARE(control<HintLabel>(&s, u"Label2")->text(),
             u"  今の文を削除する場合は，「ＤＥＬ」キーを押してください。 "_s);
    QVERIFY(control<QPushButton>(t.parent(), u"Command3")->isEnabled());
}

void TestStock::saveAndCopyWithEmptyStock()
{
    Program p;
    // Older content shows that the button empties the clipboard even when the stock has nothing to
    // put there. No answer is queued, as the "no data" message comes instead of the question.
    p.env.clipboard.content = u"前からあった文"_s;
    control<QPushButton>(p.tools(ScreenId::Form2).parent(), u"Command4")->click();
    QCOMPARE(p.env.clipboard.content, QString());
    QCOMPARE(p.env.dialogs.calls.size(), 1);
    QCOMPARE(p.env.dialogs.last()->title, u" ノーデータ "_s);
    QCOMPARE(p.env.dialogs.last()->text, kNoData);
    QVERIFY(!p.tools(ScreenId::Form2).exportDialog());
}

void TestStock::saveAndCopyPutsTheStockOnTheClipboard_data()
{
    QTest::addColumn<ScreenId>("screen");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("dialogName");
    QTest::newRow("screen 1")
        << ScreenId::Form1
        << u"クリップボードに全てのデータをコピーしました！他のソフトに貼り付けることが出来ます。"_s
        << u"メモ帳に「 所見ストック 」の文を貼り付けて、保存ししますか。ＯＫ？"_s
        << u"Formhozon"_s;
    QTest::newRow("screen 2")
        << ScreenId::Form2
        << u"クリップボードに全てのデータをコピーしました！他のソフトに全ての文を貼り付けできます。"_s
        << u"メモ帳に「 所見ストック 」の文を貼り付けて、保存して下さい。ＯＫ？"_s
        << u"Formhozon2"_s;
}

void TestStock::saveAndCopyPutsTheStockOnTheClipboard()
{
    QFETCH(ScreenId, screen);
    QFETCH(QString, copied);
    QFETCH(QString, question);
    QFETCH(QString, dialogName);
    Program p;
    p.copy(ScreenId::Form1, u"A"_s);
    p.copy(ScreenId::Form2, u"B\nB2"_s);
    p.env.dialogs.clear();
    StockTools &t = p.tools(screen);
    // The screens have not been shown in this test, so isVisible() would be false for the button
    // in any case. isVisibleTo() asks whether it would appear once the screen does.
    QVERIFY(control<QPushButton>(t.parent(), u"Command4")->isVisibleTo(&p.screen(screen)));

    // With No the clipboard already holds the whole stock, numbers included, because copying and
    // its message come before the question. The answer decides only about the dialog.
    p.env.dialogs.answers.enqueue(false);
    control<QPushButton>(t.parent(), u"Command4")->click();
    QCOMPARE(p.env.clipboard.content, u"1-A\n\n2-B\nB2\n\n"_s);
    QCOMPARE(p.env.dialogs.calls.size(), 2);
    QCOMPARE(p.env.dialogs.calls[0].title, u"全データのコピー完了"_s);
    QCOMPARE(p.env.dialogs.calls[0].text, copied);
    QCOMPARE(p.env.dialogs.calls[1].kind, DialogCall::YesNo);
    QVERIFY(p.env.dialogs.calls[1].title.isEmpty());
    QCOMPARE(p.env.dialogs.calls[1].text, question);
    QCOMPARE(p.env.dialogs.calls[1].icon, MessageIcon::Question);
    QVERIFY(!t.exportDialog());

    p.env.dialogs.answers.enqueue(true);
    control<QPushButton>(t.parent(), u"Command4")->click();
    StockExportDialog *dialog = t.exportDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), dialogName);
    QVERIFY(dialog->isVisible());
    // The dialog floats above the program without blocking it, which is what makes a copy possible
    // while it stands open. It therefore needs the stay-on-top flag to remain in sight.
    QVERIFY(!dialog->isModal());
    QVERIFY(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(control<TextBox>(dialog, u"Text2")->text(), u"1-A\n\n2-B\nB2\n\n"_s);
}

void TestStock::exportDialogProposesTodaysFile()
{
    Program p;
    p.copy(ScreenId::Form2, u"A"_s);
    StockExportDialog *dialog = p.openExport(ScreenId::Form2);
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), u"全所見データの保存\u3000（テキストファイルで保存）"_s);
    // Text1 may show the path with the separators of the platform, backslashes on Windows, so it
    // is turned back to slashes before the comparison.
    QCOMPARE(QDir::fromNativeSeparators(control<TextBox>(dialog, u"Text1")->text()),
             p.env.folder.path() + u"/所見2008年8月18日.txt"_s);
    QCOMPARE(control<QLineEdit>(dialog, u"Text3")->text(), u"所見2008年8月18日.txt"_s);
    QCOMPARE(control<QLabel>(dialog, u"Label1")->text(), u"保存場所と保存するファイル名"_s);
    QCOMPARE(control<QLabel>(dialog, u"Label2")->text(), u"ファイル名"_s);
    QCOMPARE(control<QPushButton>(dialog, u"Command1")->text(), u"保存"_s);
    // Text2 carries the stock text for the export but is not shown to the user.
    QVERIFY(!control<TextBox>(dialog, u"Text2")->isVisible());
    // Centred on the full geometry of the primary display, not on the area left free by a task
    // bar. The integer division has to match the one that places the dialog, or an odd difference
    // would be off by a pixel.
    const QRect display = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(dialog->x(), (display.width() - dialog->width()) / 2);
    QCOMPARE(dialog->y(), (display.height() - dialog->height()) / 2);
    // The program can still be used while the dialog stands.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestStock::twoExportsOnOneDay()
{
    Program p;
    p.copy(ScreenId::Form2, u"A"_s);
    p.copy(ScreenId::Form2, u"B"_s);
    StockExportDialog *first = p.openExport(ScreenId::Form2);
    // Editing the displayed name changes nothing.
    control<QLineEdit>(first, u"Text3")->setText(u"別の名前.txt"_s);
    control<QPushButton>(first, u"Command1")->click();
    // Runs the event loop until the tools no longer hold the first dialog, so that the next
    // openExport() cannot hand that one back.
    QTRY_VERIFY(!p.tools(ScreenId::Form2).exportDialog());

    p.copy(ScreenId::Form1, u"\"引用\""_s);
    control<QPushButton>(p.openExport(ScreenId::Form2), u"Command1")->click();
    // The second export appends a block of its own with its own pair of quotes. It holds entry 3
    // alone, because the first export took 1 and 2 out of this stock. Quotes inside a remark are
    // written as they are, not doubled.
    QCOMPARE(p.env.folder.read(u"所見2008年8月18日.txt"_s),
             QByteArray("\"1-A\r\n\r\n2-B\r\n\r\n\"\r\n\"3-\"") + sjis(u"引用"_s)
                 + "\"\r\n\r\n\"\r\n");
    QVERIFY(!p.env.folder.exists(u"別の名前.txt"_s));
    QVERIFY(p.stock(ScreenId::Form2).isEmpty());
    QCOMPARE(p.stock(ScreenId::Form1), u"1-A\n\n2-B\n\n3-\"引用\"\n\n"_s);
}

void TestStock::exportFromScreenOneEmptiesBothStocks()
{
    Program p;
    p.copy(ScreenId::Form1, u"A"_s);
    StockExportDialog *dialog = p.openExport(ScreenId::Form1);
    QCOMPARE(dialog->objectName(), u"Formhozon"_s);
    QCOMPARE(control<TextBox>(dialog, u"Text1")->palette().color(QPalette::Text),
             QColor(64, 64, 64));
    // Changing the path in Text1, unlike the name in Text3, does redirect the export.
    control<TextBox>(dialog, u"Text1")->setText(p.env.folder.file(u"syoken/ストック.txt"_s));
    control<QPushButton>(dialog, u"Command1")->click();
    QCOMPARE(p.env.folder.read(u"syoken/ストック.txt"_s), QByteArray("\"1-A\r\n\r\n\"\r\n"));
    // Here the two screens differ: an export from screen ① empties both stocks, one from screen ②
    // just its own. The counter runs on in either case, so the next copy is entry 2.
    QVERIFY(p.stock(ScreenId::Form1).isEmpty());
    QVERIFY(p.stock(ScreenId::Form2).isEmpty());
    p.copy(ScreenId::Form1, u"B"_s);
    QCOMPARE(p.stock(ScreenId::Form2), u"2-B\n\n"_s);
}

void TestStock::exportIntoMissingFolderKeepsDialogAndStock()
{
    Program p;
    p.copy(ScreenId::Form2, u"A"_s);
    StockExportDialog *dialog = p.openExport(ScreenId::Form2);
    const QString path = p.env.folder.file(u"ないフォルダ/所見.txt"_s);
    control<TextBox>(dialog, u"Text1")->setText(path);
    // Removes the messages of the copy and of "⑥ 保存とコピー", so that the count below covers the
    // export alone.
    p.env.dialogs.clear();
    control<QPushButton>(dialog, u"Command1")->click();

    QCOMPARE(p.env.dialogs.calls.size(), 1);
    const DialogCall &c = p.env.dialogs.calls.first();
    QCOMPARE(c.kind, DialogCall::Inform);
    QVERIFY(c.title.isEmpty()); // the application title
    QVERIFY(c.text.contains(displayPath(path)));
    QVERIFY(c.text.contains(u"理由"_s));
    // The export does not create the missing folder.
    QVERIFY(!QFile::exists(path));
    // The same dialog object stays registered and visible with the path as typed, so the user can
    // correct it and try again. The stock is emptied only after a write that succeeded.
    QCOMPARE(p.tools(ScreenId::Form2).exportDialog(), dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(control<TextBox>(dialog, u"Text1")->text(), path);
    QCOMPARE(p.stock(ScreenId::Form2), u"1-A\n\n"_s);

    // Mended, the same dialog writes.
    control<TextBox>(dialog, u"Text1")->setText(p.env.folder.file(u"所見.txt"_s));
    control<QPushButton>(dialog, u"Command1")->click();
    QCOMPARE(p.env.folder.read(u"所見.txt"_s), QByteArray("\"1-A\r\n\r\n\"\r\n"));
    QVERIFY(p.stock(ScreenId::Form2).isEmpty());
}

void TestStock::exportOnAFullDiskKeepsFileAndStock_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<bool>("fileExists");
    QTest::newRow("② appending to an earlier export") << 2 << true;
    QTest::newRow("② a new file") << 2 << false;
    QTest::newRow("① appending to an earlier export") << 1 << true;
}

void TestStock::exportOnAFullDiskKeepsFileAndStock()
{
    QFETCH(int, screen);
    QFETCH(bool, fileExists);
    const ScreenId id = screen == 1 ? ScreenId::Form1 : ScreenId::Form2;
    test::FullDisk disk;
    // Checked before anything else is built, since the test means nothing where the helper cannot
    // produce a write failure.
    if (!disk.usable())
        QSKIP("no full file system can be made here");
    Program p;
    const QString path = disk.file(u"所見2008年8月18日.txt"_s);
    // Forty earlier blocks give the file real content, so a write that cut it short or added part
    // of a block would show in the byte comparison.
    const QByteArray old = sjis(u"\"1-先学期の所見です。\r\n\r\n\"\r\n"_s).repeated(40);
    if (fileExists) {
        // The file object lives in this block alone, so it is closed and its buffer written out
        // before the disk is filled. write() by itself confirms just that the bytes were accepted.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(old), old.size());
    }
    p.copy(id, u"音読を毎日がんばりました。"_s.repeated(30));
    p.copy(id, u"漢字を丁寧に書いています。"_s.repeated(30));
    const QString stockBefore = p.stock(id);
    // Kept as well because an export from screen ① would empty both stocks on success; after the
    // failure neither may have changed.
    const QString otherBefore = p.stock(id == ScreenId::Form1 ? ScreenId::Form2 : ScreenId::Form1);
    StockExportDialog *dialog = p.openExport(id);
    QVERIFY(dialog);
    control<TextBox>(dialog, u"Text1")->setText(path);
    // Filled last, after the old file is on the disk and the dialog is open, so that the export is
    // the step that meets the lack of space.
    disk.fill();
    p.env.dialogs.clear();
    control<QPushButton>(dialog, u"Command1")->click();
    // Released before the checks, so that the second attempt at the end finds space again.
    disk.release();

    QCOMPARE(p.env.dialogs.calls.size(), 1);
    const DialogCall &c = p.env.dialogs.calls.first();
    QCOMPARE(c.kind, DialogCall::Inform);
    QVERIFY2(c.text.contains(displayPath(path)), qPrintable(c.text));
    QVERIFY(c.text.contains(u"書き込めませんでした"_s));
    // The reason is compared only on a real file system, since the helper may bring the failure
    // about in another way elsewhere.
    if (disk.isRealFileSystem())
        QVERIFY2(c.text.contains(u"ディスクの空き容量が足りません"_s), qPrintable(c.text));
    if (fileExists) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
    } else {
        QVERIFY(!QFile::exists(path));
    }
    // No temporary file is left behind on the full disk.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
             fileExists ? QStringList{QFileInfo(path).fileName()} : QStringList{});
    // Neither stock is emptied, and the dialog stays for another try.
    QCOMPARE(p.stock(id), stockBefore);
    QCOMPARE(p.stock(id == ScreenId::Form1 ? ScreenId::Form2 : ScreenId::Form1), otherBefore);
    QVERIFY(dialog->isVisible());
    QCOMPARE(p.tools(id).exportDialog(), dialog);

    // With space again the same dialog writes the block after the old file's content.
    control<QPushButton>(dialog, u"Command1")->click();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray now = f.readAll();
    // With an old file the result must begin with its bytes unchanged, which shows appending and
    // not replacing. Without one it begins directly with the opening quote and entry 1.
    QVERIFY(now.startsWith(fileExists ? old : QByteArray("\"1-")));
    QVERIFY(now.endsWith("\r\n\r\n\"\r\n"));
    QVERIFY(p.stock(id).isEmpty());
}

void TestStock::exportAsksBeforeSubstitutingCharacters()
{
    Program p;
    p.copy(ScreenId::Form2, u"花丸😀です"_s);
    StockExportDialog *dialog = p.openExport(ScreenId::Form2);
    p.env.dialogs.clear();
    // The answer No cancels the export before anything is written: no file appears, the entry
    // stays, and the same dialog can be used again.
    p.env.dialogs.answers.enqueue(false);
    control<QPushButton>(dialog, u"Command1")->click();
    QCOMPARE(p.env.dialogs.calls.size(), 1);
    QCOMPARE(p.env.dialogs.last()->kind, DialogCall::YesNo);
    QVERIFY(p.env.dialogs.last()->text.contains(u"😀"_s));
    QVERIFY(!p.env.folder.exists(u"所見2008年8月18日.txt"_s));
    QCOMPARE(p.stock(ScreenId::Form2), u"1-花丸😀です\n\n"_s);

    p.env.dialogs.answers.enqueue(true);
    control<QPushButton>(dialog, u"Command1")->click();
    // The emoji takes two UTF-16 units in the string but is replaced by a single question mark, so
    // the substitution works on whole characters.
    QCOMPARE(p.env.folder.read(u"所見2008年8月18日.txt"_s),
             "\"1-" + sjis(u"花丸"_s) + "?" + sjis(u"です"_s) + "\r\n\r\n\"\r\n");
    QVERIFY(p.stock(ScreenId::Form2).isEmpty());
}

void TestStock::closingTheDialogWritesNothing()
{
    Program p;
    p.copy(ScreenId::Form2, u"A"_s);
    // A QPointer turns null when its object is destroyed, so waiting on it proves that closing
    // deletes the dialog and does not merely hide it. A plain pointer would be left dangling and
    // could not be tested.
    QPointer<StockExportDialog> dialog = p.openExport(ScreenId::Form2);
    dialog->close();
    QTRY_VERIFY(!dialog);
    QVERIFY(!p.env.folder.exists(u"所見2008年8月18日.txt"_s));
    QCOMPARE(p.stock(ScreenId::Form2), u"1-A\n\n"_s);
}

void TestStock::copyWhileTheDialogStandsOpenSurvivesTheExport()
{
    Program p;
    p.copy(ScreenId::Form2, u"A"_s);
    StockExportDialog *dialog = p.openExport(ScreenId::Form2);
    p.copy(ScreenId::Form1, u"B"_s);
    control<QPushButton>(dialog, u"Command1")->click();
    // The dialog writes the stock as it stood when it opened, so B is not in the file. The export
    // then removes just what it wrote: screen ② keeps 2-B, and screen ① keeps both entries.
    QCOMPARE(p.env.folder.read(u"所見2008年8月18日.txt"_s), QByteArray("\"1-A\r\n\r\n\"\r\n"));
    QCOMPARE(p.stock(ScreenId::Form2), u"2-B\n\n"_s);
    QCOMPARE(p.stock(ScreenId::Form1), u"1-A\n\n2-B\n\n"_s);
}

void TestStock::fragmentTakenOnOneScreenIsFoundOnTheOther_data()
{
    QTest::addColumn<ScreenId>("takenOn");
    QTest::newRow("taken on 2, found on 1") << ScreenId::Form2;
    QTest::newRow("taken on 1, found on 2") << ScreenId::Form1;
}

void TestStock::fragmentTakenOnOneScreenIsFoundOnTheOther()
{
    QFETCH(ScreenId, takenOn);
    Program p;
    ExampleScreen &taker = p.screen(takenOn);
    ExampleScreen &finder = taker.other();
    control<TextBox>(&taker, u"Text1")->setText(u"明るく元気です。よく働きます。"_s);
    // The first sentence 明るく元気です。 is eight characters long, so start 8 and length 7 select よく働きます。
    // exactly.
    control<TextBox>(&taker, u"Text1")->setSelection(8, 7);
    control<QAction>(&taker, u"mnuCOPY")->trigger();

    control<TextBox>(&finder, u"Text3")->setText(u"今日もよく働きます。"_s);
    StockTools &t = p.tools(finder.screenId());
    control<QPushButton>(t.parent(), u"Command3")->setEnabled(true);
    control<QPushButton>(t.parent(), u"Command3")->click();
    QVERIFY(p.env.dialogs.calls.isEmpty());
    // The fragment follows the three characters 今日も in the other screen's box, so it is found at 3
    // though it was never taken on that screen.
    QCOMPARE(control<TextBox>(&finder, u"Text3")->selStart(), qsizetype(3));
    QCOMPARE(control<TextBox>(&finder, u"Text3")->selText(), u"よく働きます。"_s);
}

void TestStock::editKeysNeverTouchTheSystemClipboard()
{
    Program p;
    Form1 &s = p.f1();
    s.show();
    QVERIFY(QTest::qWaitForWindowActive(&s));
    QClipboard *system = QGuiApplication::clipboard();
    // Two clipboards are watched: the real one of the system through its text, and the double in
    // env through its count of sets. The edit keys must leave both alone, and this text also shows
    // whether a paste reads from the system.
    system->setText(u"ほかのソフトの文"_s);

    control<TextBox>(&s, u"Text1")->setText(u"例文です。"_s);
    control<TextBox>(&s, u"Text1")->setSelection(0, 2);
    control<TextBox>(&s, u"Text3")->setText(u"あいう"_s);
    control<TextBox>(&s, u"Text3")->setFocus();
    QVERIFY(control<TextBox>(&s, u"Text3")->hasFocus());
    // A selection of い in the focused box offers Ctrl+C a tempting text. The standard key handling
    // of a text box would copy it, while the expected fragment is 例文 from Text1.
    control<TextBox>(&s, u"Text3")->setSelection(1, 1);

    // Ctrl+C inside the selected-remark box takes the pane's fragment, not the box's text.
    QTest::keyClick(control<TextBox>(&s, u"Text3"), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(system->text(), u"ほかのソフトの文"_s);
    QCOMPARE(p.env.clipboard.sets, 0);
    QCOMPARE(control<TextBox>(&s, u"Text2")->text(), u"例文"_s);
    // The fragment reaches Text2 on both screens, which is why a search on the other one can find
    // it.
    QCOMPARE(control<TextBox>(&p.f2(), u"Text2")->text(), u"例文"_s);
    QCOMPARE(control<TextBox>(&s, u"Text3")->text(), u"あいう"_s);

    // Ctrl+V inserts the copy buffer at the user's caret, never the clipboard's text.
    control<TextBox>(&s, u"Text3")->setSelection(1, 0);
    QTest::keyClick(control<TextBox>(&s, u"Text3"), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(control<TextBox>(&s, u"Text3")->text(), u"あ例文いう"_s);
    QCOMPARE(system->text(), u"ほかのソフトの文"_s);
    QCOMPARE(p.env.clipboard.sets, 0);
    s.hide();
}

void TestStock::everyHintFitsItsBox_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("text");
    for (int topic = 0; topic < kHintTopics; ++topic) {
        for (int step = 0; step < kHintSteps; ++step) {
            // The rows for the rotating tips are built for screen ① alone, because screen ② does
            // not rotate its hint. The fixed hints below are tested on both.
            const QByteArray name =
                QByteArray("tip " + QByteArray::number(topic) + "-" + QByteArray::number(step));
            QTest::newRow(name.constData()) << 1 << hintText(topic, step);
        }
    }
    for (int screen : {1, 2}) {
        const ScreenId id = screen == 1 ? ScreenId::Form1 : ScreenId::Form2;
        const QByteArray on = screen == 1 ? " on ①" : " on ②";
        QTest::newRow(QByteArray("load" + on).constData())
            << screen << exampletext::initialHint(id);
        QTest::newRow(QByteArray("group" + on).constData())
            << screen << exampletext::groupChosenHint(id);
        QTest::newRow(QByteArray("item" + on).constData())
            << screen << exampletext::itemChosenHint();
        QTest::newRow(QByteArray("drag" + on).constData())
            << screen << exampletext::composingHint();
        QTest::newRow(QByteArray("delete all" + on).constData())
            << screen << stocktext::deleteAllHint(id);
        QTest::newRow(QByteArray("DEL" + on).constData())
            << screen << QString::fromUtf16(stocktext::kDelKeyHint);
    }
}

void TestStock::everyHintFitsItsBox()
{
    QFETCH(int, screen);
    QFETCH(QString, text);
    QVERIFY(!text.isEmpty());
    Program p;
    ExampleScreen &s = p.screen(screen == 1 ? ScreenId::Form1 : ScreenId::Form2);
    auto *label = qobject_cast<HintLabel *>(control<HintLabel>(&s, u"Label2"));
    QVERIFY(label);
    label->setText(text);
    // The label chooses this font for its text, so it has to be read after setText(). The checks
    // then repeat the layout with the same font and the same box.
    const QFont font = label->fittedFont();
    QVERIFY2(font.pointSizeF() >= HintLabel::kSmallestPoints, qPrintable(font.toString()));
    const QRect box = label->textRect();
    QVERIFY(label->rect().contains(box));

    // Lay the text out as a reader sees it and check that every character is on a line
    // that lies wholly inside the box.
    QTextLayout layout(text, font);
    QTextOption option;
    // WordWrap breaks lines at word boundaries only. A piece that cannot be broken may therefore
    // run past the line width, which is what the width check in the loop looks for.
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    int laidOut = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
        // Half a pixel of tolerance absorbs rounding in the measured width.
        QVERIFY2(line.naturalTextWidth() <= box.width() + 0.5, qPrintable(text));
        // Keeps the index just behind the last character placed. When the loop ends it must equal
        // the length of the text, or part of the hint was not laid out.
        laidOut = line.textStart() + line.textLength();
    }
    layout.endLayout();
    QCOMPARE(laidOut, int(text.size()));
    if (text == hintText(4, 3))
        test::saveScreenshot(label, u"hint-longest"_s);
    // The text goes in as the last argument, so that a percent sign followed by a digit inside it
    // is not taken for a place to fill.
    QVERIFY2(y <= box.height(), qPrintable(u"%1 pt needs %2 px of %3: %4"_s.arg(font.pointSizeF())
                                               .arg(y)
                                               .arg(box.height())
                                               .arg(text)));
    // A text that fits at the design size keeps it.
    if (font.pointSizeF() < label->font().pointSizeF()) {
        QFont design = label->font();
        QTextLayout at(text, design);
        at.setTextOption(option);
        at.beginLayout();
        qreal h = 0;
        for (QTextLine l = at.createLine(); l.isValid(); l = at.createLine()) {
            l.setLineWidth(box.width());
            h += l.height();
        }
        at.endLayout();
        QVERIFY2(h > box.height(), "shrunk although the design size fits");
    }
}

void TestStock::hintRotation()
{
    Program p;
    Form1 &s = p.f1();
    StockTools &t = p.tools(ScreenId::Form1);
    QVERIFY(!control<QTimer>(&s, u"Timer2")->isActive());
    s.Image1_Click(2);
    QVERIFY(control<QTimer>(&s, u"Timer2")->isActive());
    QCOMPARE(control<QTimer>(&s, u"Timer2")->interval(), kHintPeriodMs);

    // Ticks are called directly, so the steps do not depend on waiting out kHintPeriodMs. The
    // first tick after choosing subject 2 shows step 0.
    t.Timer2_Timer();
    QCOMPARE(control<HintLabel>(&s, u"Label2")->text(), hintText(2, 0));
    // A viewpoint click shows its own text until the next tick.
    s.Image2_Click(0);
    QVERIFY(control<HintLabel>(&s, u"Label2")->text() != hintText(2, 0));
    // The viewpoint click replaced the text but did not move the rotation, so this tick goes on
    // with step 1 and neither repeats step 0 nor skips ahead.
    t.Timer2_Timer();
    QCOMPARE(control<HintLabel>(&s, u"Label2")->text(), hintText(2, 1));
    // Four ticks lead from step 1 through 2, 3 and 4 to 5, the last tip of the subject.
    for (int i = 0; i < 4; ++i)
        t.Timer2_Timer();
    QCOMPARE(control<HintLabel>(&s, u"Label2")->text(), hintText(2, 5));
    t.Timer2_Timer(); // six ticks after the first: the first tip again
    QCOMPARE(control<HintLabel>(&s, u"Label2")->text(), hintText(2, 0));

    // Another subject: its first tip at the next tick.
    s.Image1_Click(9);
    t.Timer2_Timer();
    QCOMPARE(control<HintLabel>(&s, u"Label2")->text(), hintText(9, 0));

    // The screen's own timer drives the same tick.
    control<QTimer>(&s, u"Timer2")->setInterval(5);
    QTRY_COMPARE(control<HintLabel>(&s, u"Label2")->text(), hintText(9, 1));
    control<QTimer>(&s, u"Timer2")->stop();

    // Screen ② never changes its hint by itself.
    const QString hint2 = control<HintLabel>(&p.f2(), u"Label2")->text();
    t.Timer2_Timer();
    QCOMPARE(control<HintLabel>(&p.f2(), u"Label2")->text(), hint2);
}

void TestStock::hintRotationStopsWhenLeavingScreenOne()
{
    Program p;
    Form1 &s = p.f1();
    StockTools &t = p.tools(ScreenId::Form1);
    // This switch from the class screen is what brings screen ① up, as the next line confirms.
    p.bench.runSwitch(ScreenId::FrmHiper, SwitchControl::Command2);
    QVERIFY(s.isVisible());
    s.Image1_Click(4);
    t.Timer2_Timer();
    // Two ticks leave the rotation at step 1, so a reset on leaving can be told apart from a
    // rotation that never moved.
    t.Timer2_Timer();
    QCOMPARE(control<HintLabel>(&s, u"Label2")->text(), hintText(4, 1));

    p.bench.runSwitch(ScreenId::Form1, SwitchControl::Command5);
    // Leaving stops the timer and sets topic and step in the shared state to 0. The label is not
    // touched, so its text is still there on return.
    QVERIFY(!control<QTimer>(&s, u"Timer2")->isActive());
    QCOMPARE(p.bench.state().hintTopic, 0);
    QCOMPARE(p.bench.state().hintStep, 0);
    p.bench.runSwitch(ScreenId::Form2, SwitchControl::Command5);
    QVERIFY(s.isVisible());
    // Back on screen ①: no rotation until a subject is chosen again, the last text stays.
    QVERIFY(!control<QTimer>(&s, u"Timer2")->isActive());
    QCOMPARE(control<HintLabel>(&s, u"Label2")->text(), hintText(4, 1));
    s.Image1_Click(4);
    t.Timer2_Timer();
    // The same subject 4 begins again at step 0. Had the step survived the switch, this tick would
    // show step 2.
    QCOMPARE(control<HintLabel>(&s, u"Label2")->text(), hintText(4, 0));
    control<QTimer>(&s, u"Timer2")->stop();
}

void TestStock::screenshots()
{
    Program p;
    p.copy(ScreenId::Form1, u"明るく元気で、友達にも優しく接することができました。"_s);
    p.copy(ScreenId::Form2, u"漢字の練習に根気強く取り組みました。"_s);
    for (ScreenId id : {ScreenId::Form2, ScreenId::Form1}) {
        StockExportDialog *dialog = p.openExport(id);
        QVERIFY(dialog);
        // Waits until the dialog is really on the display, since a window not yet exposed may not
        // have been painted in its final state.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        test::saveScreenshot(dialog, dialog->objectName().toLower());
        // Closing without saving leaves both stocks as they are, so the dialog opened next from
        // screen ① shows the same two entries.
        dialog->close();
    }
    p.bench.runSwitch(ScreenId::FrmHiper, SwitchControl::Command2);
    QVERIFY(QTest::qWaitForWindowExposed(&p.f1()));
    test::saveScreenshot(&p.f1(), u"form1-stock"_s);
}

QTEST_MAIN(TestStock)
#include "tst_stock.moc"
