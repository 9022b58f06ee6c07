// The library search window on the real program: opened from screens ① and ②, typing shows
// results, a drag over part of a result or the whole result goes into the selected-remark
// box of the screen that opened it, "この分類を開く" shows the category as its buttons do, and
// a saved file is found without reopening the window.
#include "app/ProgramWindows.h"
#include "classsheet/FrmHiper.h"
#include "examples/Form1.h"
#include "examples/Form2.h"
#include "examples/core/ExampleFiles.h"
#include "examples/core/ExampleTexts.h"
#include "search/LibrarySearchWindow.h"
#include "search/SearchWarmUp.h"
#include "shell/Workbench.h"
#include "tests/search/LibraryFixture.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"
#include "tests/support/ProgramRig.h"
#include "tests/support/Screenshots.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QMenuBar>
#include <QTest>

#include <QTextBlock>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;
using kotopal::test::TestEnv;

namespace {

// The exact text the row labelled 所見03 has to show. The scope test and the drag test both compare
// against it, and the drag test also counts character positions in it, so a changed wording
// changes those numbers too.
const QString kBoxRemark = u"係活動で新聞を作り、クラスに発信しました。"_s;

// A whole program over a test folder, made anew for each test. env is declared before bench, so
// the workbench is destroyed first, while the folder and the services it was given still exist.
struct Rig {
    TestEnv env;
    std::unique_ptr<Workbench> bench;

    Rig()
    {
        // The files are written before the workbench is made, so that whatever reads the folder
        // from then on finds them in place.
        test::writeLibraryFixture(env.folder);
        bench = std::make_unique<Workbench>(env.services, programFactories());
        bench->startFromOk();
    }
    ~Rig()
    {
        // Runs before the members are destroyed, so the three screens have allowClose() by the
        // time the workbench goes. screen() is asked only when the screens have been loaded.
        if (bench && bench->screensLoaded()) {
            for (ScreenId id : {ScreenId::Form1, ScreenId::Form2, ScreenId::FrmHiper})
                bench->screen(id).allowClose();
        }
    }

    // The cast is unchecked, so only Form1 and Form2 may be passed; the class screen is reached
    // through bench->frmHiper().
    ExampleForm &form(ScreenId id) const { return static_cast<ExampleForm &>(bench->screen(id)); }
    ExampleForm &otherForm(ScreenId id) const
    {
        return form(id == ScreenId::Form1 ? ScreenId::Form2 : ScreenId::Form1);
    }

    // From screen ③ to screen ① or ②, then Ctrl+F there.
    LibrarySearchWindow *openSearch(ScreenId id)
    {
        // The switch is made as from screen ③, so ③ must be the current screen when this is
        // called; a test that opens the window twice has to go back there first.
        bench->runSwitch(ScreenId::FrmHiper,
                         id == ScreenId::Form1 ? SwitchControl::Command2 : SwitchControl::Command5);
        ExampleForm &f = form(id);
        // A window shortcut works only in the active window, so Ctrl+F has to wait for the
        // activation. A timeout only warns, and the key is sent all the same.
        f.activateWindow();
        if (!QTest::qWaitForWindowActive(&f))
            qWarning("screen did not become active");
        QTest::keyClick(&f, Qt::Key_F, Qt::ControlModifier);
        return window();
    }

    // Looks through the top-level widgets, hidden ones included, and returns the first search
    // window, or null when there is none.
    static LibrarySearchWindow *window()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *s = qobject_cast<LibrarySearchWindow *>(w))
                return s;
        }
        return nullptr;
    }
};

// Hidden windows count too: 0 means that no search window has been made yet, and 1 after a second
// opening means that the first one was used again.
int searchWindows()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<LibrarySearchWindow *>(w) ? 1 : 0;
    return n;
}

// Japanese reaches the box as the input method commits it, a character at a time here, so
// that every keystroke starts a search of its own.
void typeText(QWidget *box, const QString &text)
{
    // Goes by UTF-16 units, so a character outside the basic plane would be cut in two; the
    // queries here have none. sendEvent() delivers at once and does not take the event over, so it
    // can live on the stack.
    for (const QChar c : text) {
        QInputMethodEvent e;
        e.setCommitString(QString(c));
        QApplication::sendEvent(box, &e);
    }
}

// Types a query and waits for its results.
bool search(LibrarySearchWindow *w, const QString &query)
{
    // Emptied first, or the new query would be added to the one before, as in tests that search
    // twice. The wait relies on the window being busy as soon as text arrives; false means it was
    // still busy after five seconds.
    control<QLineEdit>(w, u"queryBox")->clear();
    typeText(control<QLineEdit>(w, u"queryBox"), query);
    return QTest::qWaitFor([w] { return !w->isBusy(); }, 5000);
}

// One string for each result, its source label and its remark joined by a bar, in the order shown.
// Comparing such a list checks the order as well as the contents. A line break inside a remark
// stays in the string.
QStringList shownRows(const LibrarySearchWindow *w)
{
    QStringList out;
    for (const ResultRow &r : control<ResultView>(w, u"results")->rows())
        out.append(r.source.label + u'|' + r.text);
    return out;
}

using test::charPoint;
using test::drag;

} // namespace

// Qt Test runs each slot by itself, and once for each row where a slot of the same name with _data
// fills a table. Every test sets up its own folder and windows, so none depends on what another
// left behind.
class TestSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void menuAndShortcutOpenOneWindow();
    void typingShowsResults_data();
    void typingShowsResults();
    void dragOverResultInsertsIntoTheOpenersBox_data();
    void dragOverResultInsertsIntoTheOpenersBox();
    void wholeRemarkGoesInAtTheCaret_data();
    void wholeRemarkGoesInAtTheCaret();
    void openCategoryShowsIt_data();
    void openCategoryShowsIt();
    void savedFilesAreFoundWithoutReopening();
    void orderAndGradeBand();
    void suggestionsForASlip();
    void usageCountIsShown();
    void usageCountFromTheClassSheet();
    void searchThreadWarmedAfterStart_data();
    void searchThreadWarmedAfterStart();
    void screenshots();
};

void TestSearch::menuAndShortcutOpenOneWindow()
{
    Rig rig;
    for (ScreenId id : {ScreenId::Form1, ScreenId::Form2}) {
        QAction *item = control<QAction>(&rig.form(id), u"mnuSearch");
        QVERIFY(item);
        QCOMPARE(item->text(), u"文例検索(&K)"_s);
        QVERIFY(rig.form(id).menuBar()->actions().contains(item));
        QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    }
    // Making the screens must not make the search window; it comes with the first request.
    QCOMPARE(searchWindows(), 0);
    LibrarySearchWindow *w = rig.openSearch(ScreenId::Form1);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    // Not modal, so the screen that opened it still takes input while the window is up.
    QVERIFY(!w->isModal());
    QCOMPARE(w->windowTitle(), u"文例検索"_s);
    QCOMPARE(w->accessibleName(), u"文例検索"_s);
    QCOMPARE(control<QLineEdit>(w, u"queryBox")->accessibleName(), u"検索語"_s);
    QCOMPARE(control<ResultView>(w, u"results")->accessibleName(), u"検索結果"_s);
    QCOMPARE(control<QComboBox>(w, u"scopeBox")->accessibleName(), u"検索範囲"_s);
    QCOMPARE(control<QPushButton>(w, u"insertButton")->accessibleName(), u"選択所見文へ"_s);
    QCOMPARE(control<QPushButton>(w, u"categoryButton")->accessibleName(), u"この分類を開く"_s);
    QCOMPARE(w->opener(), ScreenId::Form1);
    // The index is null until it has been built after opening. Tests wait for it before they read
    // the scope list or search.
    QTRY_VERIFY(w->index() != nullptr);
    // The scope lists every category, the extra ones included, after the four kinds.
    QStringList scopes;
    for (int i = 0; i < control<QComboBox>(w, u"scopeBox")->count(); ++i)
        scopes.append(control<QComboBox>(w, u"scopeBox")->itemText(i));
    // The four kinds are checked with their places, the categories after them only for being
    // there, so their order is left open.
    QCOMPARE(scopes.mid(0, 4), (QStringList{u"すべて"_s, u"付属の文例のみ"_s, u"所見の保存箱のみ"_s,
                                            u"過去のクラスのみ"_s}));
    QVERIFY(scopes.contains(u"国語・読む"_s));
    QVERIFY(scopes.contains(u"中学年・行動性格"_s));
    QVERIFY(scopes.contains(u"外国語"_s));

    // The menu of screen ② brings the same window forward, now for screen ②.
    rig.bench->runSwitch(ScreenId::Form1, SwitchControl::Command5);
    // trigger() runs the menu item directly, so unlike the shortcut it needs no active window.
    control<QAction>(&rig.form(ScreenId::Form2), u"mnuSearch")->trigger();
    QCOMPARE(searchWindows(), 1);
    // The same object as before, not a new window that took the place of a closed one.
    QCOMPARE(Rig::window(), w);
    QCOMPARE(w->opener(), ScreenId::Form2);
    QVERIFY(w->isVisible());
}

// scope has to be the exact text of an entry in the scope box, and count the whole label with its
// 件. The rows are listed in the order in which they must appear.
void TestSearch::typingShowsResults_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("rows");

    // The kana as written first, then the kanji they read as (a pupil's remark too).
    QTest::newRow("kana folded, and read")
        << u"おんどく"_s << u"すべて"_s << u"5件"_s
        << QStringList{u"国語・読む|おんどくカードを毎日つけました。"_s,
                       u"国語・読む|オンドク発表会で堂々と読みました。"_s,
                       u"国語・読む|ｵﾝﾄﾞｸの宿題を欠かさず続けました。"_s,
                       u"国語・読む|音読を丁寧に練習しました。"_s,
                       u"1組 3番|係活動で黒板をきれいにしました。\n音読も上手です。"_s};
    // The minus sign takes away remarks with that word: kBoxRemark has both 係活動 and 新聞, so it
    // drops out and the other two remarks with 係活動 stay.
    QTest::newRow("exclusion")
        << u"係活動 -新聞"_s << u"すべて"_s << u"2件"_s
        << QStringList{u"中学年・行動性格|係活動に責任をもって取り組みました。"_s,
                       u"1組 3番|係活動で黒板をきれいにしました。\n音読も上手です。"_s};
    // The same word also stands in a category remark and in a pupil's remark, as the row above
    // shows; the scope leaves only the one from the box.
    QTest::newRow("the teacher's boxes") << u"係活動"_s << u"所見の保存箱のみ"_s << u"1件"_s
                                         << QStringList{u"所見03|"_s + kBoxRemark};
    // The scope 外国語 also takes in the remark labelled 外国語（新しい版）, so one entry covers both sources.
    QTest::newRow("one extra category")
        << u"ました"_s << u"外国語"_s
        << u"3件"_s
        // A usual length first, then the one whose word stands earlier.
        << QStringList{u"外国語|英語で自己紹介をすることができました。"_s,
                       u"外国語（新しい版）|英語の歌を歌いました。"_s,
                       u"外国語|Ａｌｐｈａｂｅｔを正しく書けるようになりました。"_s};
    QTest::newRow("nothing found") << u"鉄棒"_s << u"すべて"_s << u"0件"_s << QStringList{};
}

void TestSearch::typingShowsResults()
{
    QFETCH(QString, query);
    QFETCH(QString, scope);
    QFETCH(QString, count);
    QFETCH(QStringList, rows);
    Rig rig;
    LibrarySearchWindow *w = rig.openSearch(ScreenId::Form1);
    QTRY_VERIFY(w->index() != nullptr);
    control<QComboBox>(w, u"scopeBox")
        ->setCurrentIndex(control<QComboBox>(w, u"scopeBox")->findText(scope));
    // findText() gives -1 for a text that is not in the list, which would leave the box with no
    // entry chosen. This check stops the row there, before it searches in the wrong scope.
    QVERIFY(control<QComboBox>(w, u"scopeBox")->currentText() == scope);
    // The focus is in the search box when the window opens: the teacher just types.
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(w, u"queryBox"));
    QVERIFY(search(w, query));
    QCOMPARE(control<QLabel>(w, u"countLabel")->text(), count);
    QCOMPARE(shownRows(w), rows);
    // The matched words are marked in the remark.
    for (const ResultRow &r : control<ResultView>(w, u"results")->rows())
        QVERIFY(!r.marks.isEmpty());
    // The files that could not be read are named, the rest searched.
    for (const QString &name : {u"x12.dat"_s, u"x14.dat"_s, u"2組39.txt"_s})
        QVERIFY2(control<QLabel>(w, u"statusLabel")->text().contains(name),
                 qPrintable(control<QLabel>(w, u"statusLabel")->text()));
}

void TestSearch::dragOverResultInsertsIntoTheOpenersBox_data()
{
    QTest::addColumn<int>("screen");
    QTest::newRow("screen ①") << int(ScreenId::Form1);
    QTest::newRow("screen ②") << int(ScreenId::Form2);
}

void TestSearch::dragOverResultInsertsIntoTheOpenersBox()
{
    QFETCH(int, screen);
    const auto id = ScreenId(screen);
    Rig rig;
    LibrarySearchWindow *w = rig.openSearch(id);
    QTRY_VERIFY(w->index() != nullptr);
    QVERIFY(search(w, u"係活動 新聞"_s));
    // The remark with both words comes first.
    QCOMPARE(shownRows(w).value(0), u"所見03|"_s + kBoxRemark);

    ExampleForm &s = rig.form(id);
    ExampleForm &o = rig.otherForm(id);
    // Kept from before the drag, to show afterwards that the other screen's hint did not change
    // although its boxes did.
    const QString hintBefore = control<HintLabel>(&o, u"Label2")->text();
    // A drag from the header line into the remark takes only the remark's part.
    const int start = int(control<ResultView>(w, u"results")->remarkSpan(0).first);
    // Positions count characters in the whole result document. start - 2 lies in the source line
    // above the remark, and that part is dropped; start to start + 3 covers 係活動, which is all that
    // goes in.
    drag(control<ResultView>(w, u"results"), start - 2, start + 3);
    QCOMPARE(control<TextBox>(&s, u"Text3")->text(), u"係活動"_s);
    // The rules of a drag: both copy buffers, all three boxes.
    QCOMPARE(control<TextBox>(&s, u"Text2")->text(), u"係活動"_s);
    QCOMPARE(control<TextBox>(&o, u"Text2")->text(), u"係活動"_s);
    QCOMPARE(control<TextBox>(&o, u"Text3")->text(), u"係活動"_s);
    QCOMPARE(control<TextBox>(&rig.bench->frmHiper(), u"Text3")->text(), u"係活動"_s);
    // The opener is the screen that composed: its buttons and hint, not the other's.
    QVERIFY(control<QPushButton>(&s, u"Command3")->isEnabled());
    QVERIFY(control<QPushButton>(&s, u"Command2")->isEnabled());
    QCOMPARE(control<HintLabel>(&s, u"Label2")->text(), exampletext::composingHint());
    QVERIFY(!control<QPushButton>(&o, u"Command2")->isEnabled());
    QCOMPARE(control<HintLabel>(&o, u"Label2")->text(), hintBefore);
    // The selection is gone after the insertion, so the next drag starts from nothing.
    QVERIFY(!control<ResultView>(w, u"results")->textCursor().hasSelection());

    // A second drag lines up after the first.
    drag(control<ResultView>(w, u"results"), start + 4, start + 6);
    QCOMPARE(control<TextBox>(&s, u"Text3")->text(), u"係活動新聞"_s);
}

void TestSearch::wholeRemarkGoesInAtTheCaret_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter") << u"enter"_s;
    QTest::newRow("double-click") << u"double-click"_s;
    QTest::newRow("選択所見文へ") << u"button"_s;
}

// Three ways to insert the second result, and all must end in the same text.
void TestSearch::wholeRemarkGoesInAtTheCaret()
{
    QFETCH(QString, how);
    Rig rig;
    LibrarySearchWindow *w = rig.openSearch(ScreenId::Form2);
    QTRY_VERIFY(w->index() != nullptr);
    QVERIFY(search(w, u"おんどく"_s));
    ExampleForm &s = rig.form(ScreenId::Form2);
    control<TextBox>(&s, u"Text3")->setText(u"前。後。"_s);
    // A selection of length 0 at position 2 is a caret between 前。 and 後。, so the remark must land
    // between them; one put at the end of the box would fail the comparison below.
    control<TextBox>(&s, u"Text3")->setSelection(2, 0);

    const QString second = u"オンドク発表会で堂々と読みました。"_s;
    if (how == u"enter"_s) {
        // From the search box, Down goes to the results; Down again to the second row.
        QTest::keyClick(control<QLineEdit>(w, u"queryBox"), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), control<ResultView>(w, u"results"));
        QTest::keyClick(control<ResultView>(w, u"results"), Qt::Key_Down);
        QCOMPARE(control<ResultView>(w, u"results")->currentRow(), 1);
        QTest::keyClick(control<ResultView>(w, u"results"), Qt::Key_Return);
    } else if (how == u"double-click"_s) {
        // Three characters into the second remark, so the double-click falls inside its text and
        // not on the source line above it.
        const int at = int(control<ResultView>(w, u"results")->remarkSpan(1).first) + 3;
        QTest::mouseDClick(control<ResultView>(w, u"results")->viewport(), Qt::LeftButton, {},
                           charPoint(control<ResultView>(w, u"results"), at));
        QTest::mouseRelease(control<ResultView>(w, u"results")->viewport(), Qt::LeftButton, {},
                            charPoint(control<ResultView>(w, u"results"), at));
    } else {
        // The button works on the current row, so the row is set first.
        control<ResultView>(w, u"results")->setCurrentRow(1);
        QVERIFY(control<QPushButton>(w, u"insertButton")->isEnabled());
        QTest::mouseClick(control<QPushButton>(w, u"insertButton"), Qt::LeftButton);
    }
    QCOMPARE(control<TextBox>(&s, u"Text3")->text(), u"前。"_s + second + u"後。"_s);
    // The class screen receives the remark as well, and exactly once: an insertion passed on twice
    // would count 2 here.
    QCOMPARE(control<TextBox>(&rig.bench->frmHiper(), u"Text3")->text().count(second), 1);
}

// group and item count from 0 and are the indexes of the Image1 and Image2 buttons. The remark
// with 新聞 comes from 所見03, which is group 3, item 2.
void TestSearch::openCategoryShowsIt_data()
{
    QTest::addColumn<int>("opener");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("shownOn"); // -1: the button stays off
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("item");

    QTest::newRow("screen ①'s category on ①")
        << int(ScreenId::Form1) << u"堂々"_s << int(ScreenId::Form1) << 0 << 2;
    QTest::newRow("screen ①'s category from ②")
        << int(ScreenId::Form2) << u"堂々"_s << int(ScreenId::Form1) << 0 << 2;
    QTest::newRow("a save box from ①")
        << int(ScreenId::Form1) << u"新聞"_s << int(ScreenId::Form2) << 3 << 2;
    QTest::newRow("screen ②'s category on ②")
        << int(ScreenId::Form2) << u"責任"_s << int(ScreenId::Form2) << 1 << 4;
    QTest::newRow("an extra category has no buttons")
        << int(ScreenId::Form1) << u"自己紹介"_s << -1 << -1 << -1;
    QTest::newRow("a past class has no buttons")
        << int(ScreenId::Form1) << u"黒板"_s << -1 << -1 << -1;
}

void TestSearch::openCategoryShowsIt()
{
    QFETCH(int, opener);
    QFETCH(QString, query);
    QFETCH(int, shownOn);
    QFETCH(int, group);
    QFETCH(int, item);
    Rig rig;
    LibrarySearchWindow *w = rig.openSearch(ScreenId(opener));
    QTRY_VERIFY(w->index() != nullptr);
    QVERIFY(search(w, query));
    // Each query is chosen to match one remark only, so there is no doubt which category the
    // button is to open.
    QCOMPARE(control<ResultView>(w, u"results")->rows().size(), 1);
    if (shownOn < 0) {
        QVERIFY(!control<QPushButton>(w, u"categoryButton")->isEnabled());
        // These sources have no category buttons on either screen, so the button being off is all
        // there is to check.
        return;
    }
    // What the composing teacher had is carried to the category's screen.
    control<TextBox>(&rig.form(ScreenId(opener)), u"Text3")->setText(u"書きかけ"_s);
    // No row was picked by hand, yet the button must be on: the single result already counts as
    // the current row after a search.
    QVERIFY(control<QPushButton>(w, u"categoryButton")->isEnabled());
    QTest::mouseClick(control<QPushButton>(w, u"categoryButton"), Qt::LeftButton);

    ExampleForm &f = rig.form(ScreenId(shownOn));
    QVERIFY(f.isVisible());
    QVERIFY(!rig.otherForm(ScreenId(shownOn)).isVisible());
    // The opener follows to the screen now shown, even when the window was opened from the other
    // one.
    QCOMPARE(w->opener(), ScreenId(shownOn));
    QVERIFY(control<PictureButton>(&f, u"Image1", group)->hasBorder());
    QVERIFY(control<PictureButton>(&f, u"Image2", item)->hasBorder());
    // The border shows which buttons are chosen; this checks that the screen's own record of the
    // chosen example agrees with them.
    QCOMPARE(f.selectedExample(), exampleFileNumber(group, item));
    QVERIFY(control<TextBox>(&f, u"Text1")
                ->text()
                .contains(control<ResultView>(w, u"results")->rows()[0].text));
    QCOMPARE(control<TextBox>(&f, u"Text3")->text(), u"書きかけ"_s);
}

// The query stays in the box through the whole test. Nothing is typed again after the files
// change, so the window has to notice each change and search again by itself.
void TestSearch::savedFilesAreFoundWithoutReopening()
{
    Rig rig;
    LibrarySearchWindow *w = rig.openSearch(ScreenId::Form2);
    QTRY_VERIFY(w->index() != nullptr);
    QVERIFY(search(w, u"運動会"_s));
    QCOMPARE(control<QLabel>(w, u"countLabel")->text(), u"0件"_s);

    // A save box saved for the first time, and a pupil file of a class set changed.
    QVERIFY(writeExampleFile(exampleFilePath(rig.env.folder.path(), u'z', 44),
                             u"運動会の応援団で声を張り上げました。"_s)
                .ok());
    // The change is noticed and searched in the window's own time, so the test waits up to ten
    // seconds for the count and does not look just once.
    QTRY_COMPARE_WITH_TIMEOUT(control<QLabel>(w, u"countLabel")->text(), u"1件"_s, 10000);
    QCOMPARE(shownRows(w), QStringList{u"所見04|運動会の応援団で声を張り上げました。"_s});
    // The number in a pupil's file name counts from 0 and the label from 1, so 1組5.txt appears
    // below as 1組 6番.
    QVERIFY(writeCp932Text(rig.env.folder.file(u"syoken/1組5.txt"_s),
                           u"運動会のリレーで最後まで走り抜きました。"_s)
                .ok());
    QTRY_COMPARE_WITH_TIMEOUT(control<QLabel>(w, u"countLabel")->text(), u"2件"_s, 10000);
    QCOMPARE(shownRows(w).last(), u"1組 6番|運動会のリレーで最後まで走り抜きました。"_s);
}

void TestSearch::orderAndGradeBand()
{
    Rig rig;
    LibrarySearchWindow *w = rig.openSearch(ScreenId::Form1);
    QTRY_VERIFY(w->index() != nullptr);
    QCOMPARE(control<QComboBox>(w, u"orderBox")->accessibleName(), u"並べ方"_s);
    QCOMPARE(control<QComboBox>(w, u"gradeBox")->accessibleName(), u"担当学年"_s);
    QCOMPARE(control<QComboBox>(w, u"orderBox")->currentText(), u"関連の強い順"_s);
    QCOMPARE(control<QComboBox>(w, u"gradeBox")->currentText(), u"全学年"_s);
    // When no remark has both words, by relevance those with one are listed; by category
    // only remarks with both, so none.
    QVERIFY(search(w, u"係活動 鉄棒"_s));
    const QStringList ranked = shownRows(w);
    QVERIFY2(ranked.size() > 1, qPrintable(ranked.join(u'\n')));
    QVERIFY(std::all_of(ranked.begin(), ranked.end(),
                        [](const QString &r) { return r.contains(u"係活動"_s); }));
    control<QComboBox>(w, u"orderBox")
        ->setCurrentIndex(control<QComboBox>(w, u"orderBox")->findText(u"分類順"_s));
    // Choosing another order starts the same query again without typing, so its end has to be
    // awaited before the rows are read.
    QVERIFY(QTest::qWaitFor([w] { return !w->isBusy(); }, 5000));
    QCOMPARE(shownRows(w), QStringList{});
    QCOMPARE(control<QLabel>(w, u"countLabel")->text(), u"0件"_s);
    // The band is remembered for the next window.
    control<QComboBox>(w, u"gradeBox")
        ->setCurrentIndex(control<QComboBox>(w, u"gradeBox")->findText(u"中学年（3・4年）"_s));
    LibrarySearchHost host;
    host.settings = &rig.env.services.settings;
    // Given the same settings object, and compared without being opened: the band must already be
    // stored when it is chosen, and read back while the new window is being made.
    LibrarySearchWindow again(rig.env.folder.path(), host);
    QCOMPARE(control<QComboBox>(&again, u"gradeBox")->currentText(), u"中学年（3・4年）"_s);
}

void TestSearch::suggestionsForASlip()
{
    Rig rig;
    LibrarySearchWindow *w = rig.openSearch(ScreenId::Form1);
    QTRY_VERIFY(w->index() != nullptr);
    QCOMPARE(control<QListWidget>(w, u"suggestionList")->accessibleName(), u"もしかして"_s);
    // 音続 is 音読 with its second character wrong. It finds nothing, and that is when the list of
    // suggestions comes up.
    QVERIFY(search(w, u"音続"_s));
    QCOMPARE(control<QLabel>(w, u"countLabel")->text(), u"0件"_s);
    QVERIFY(control<QListWidget>(w, u"suggestionList")->isVisible());
    QVERIFY(control<QListWidget>(w, u"suggestionList")->count() >= 1);
    QListWidgetItem *first = control<QListWidget>(w, u"suggestionList")->item(0);
    QCOMPARE(first->text(), u"音読"_s);
    // A click searches for it.
    const QRect r = control<QListWidget>(w, u"suggestionList")->visualItemRect(first);
    // visualItemRect() is measured in the viewport, so the click goes to the viewport and not to
    // the list itself.
    QTest::mouseClick(control<QListWidget>(w, u"suggestionList")->viewport(), Qt::LeftButton, {},
                      r.center());
    // The click puts the word into the search box and starts the search, just as if it had been
    // typed.
    QCOMPARE(control<QLineEdit>(w, u"queryBox")->text(), u"音読"_s);
    QVERIFY(QTest::qWaitFor([w] { return !w->isBusy(); }, 5000));
    QVERIFY(!shownRows(w).isEmpty());
    QVERIFY(!control<QListWidget>(w, u"suggestionList")->isVisible());
    // Searched once more only to bring the suggestions back for the picture, since the list hides
    // when there are results.
    QVERIFY(search(w, u"音続"_s));
    test::saveScreenshot(w, u"search_suggestions"_s);
}

// Works without the workbench: the window gets only a folder and a host whose one callback gives
// made-up counts. This checks how a count is shown, not how it is worked out.
void TestSearch::usageCountIsShown()
{
    test::TempAppFolder folder;
    test::writeLibraryFixture(folder);
    LibrarySearchHost host;
    // Returns one number for each remark, in the order asked. Only the remark beginning with オンドク
    // gets 3, the others 0, so of the five rows just the second has a note; a count of 0 shows
    // none.
    host.usageCounts = [](const QStringList &remarks) {
        QList<int> counts;
        for (const QString &r : remarks)
            counts.append(r.startsWith(u"オンドク"_s) ? 3 : 0);
        return counts;
    };
    LibrarySearchWindow w(folder.path(), host);
    w.openFor(ScreenId::Form1, nullptr);
    QTRY_VERIFY(w.index() != nullptr);
    QVERIFY(search(&w, u"おんどく"_s));
    QStringList notes;
    for (const ResultRow &r : control<ResultView>(&w, u"results")->rows())
        notes.append(r.note);
    QCOMPARE(notes, (QStringList{QString(), u"3人に使用中"_s, QString(), QString(), QString()}));
    // The note stands on the row's source line, which a drag does not take.
    QCOMPARE(control<ResultView>(&w, u"results")->document()->findBlockByNumber(2).text(),
             u"国語・読む　3人に使用中"_s);
    // Nothing to insert into: the buttons stay off without a host that inserts.
    QVERIFY(!control<QPushButton>(&w, u"insertButton")->isEnabled());
    w.close();
}

// The real counts, taken from the remarks in the class sheet. Cell 0 holds the remark alone, and
// cell 7 holds it after a date and before another sentence; both count. Cell 9 lacks 丁寧に, so it
// does not, which gives 2人.
void TestSearch::usageCountFromTheClassSheet()
{
    Rig rig;
    auto &sheet = static_cast<FrmHiper &>(rig.bench->frmHiper());
    control<TextBox>(&sheet, u"Text4", 0)->setText(u"音読を丁寧に練習しました。"_s);
    control<TextBox>(&sheet, u"Text4", 7)
        ->setText(u"(09/03/05)音読を丁寧に練習しました。漢字も覚えました。"_s);
    control<TextBox>(&sheet, u"Text4", 9)->setText(u"音読を練習しました。"_s);
    LibrarySearchWindow *w = rig.openSearch(ScreenId::Form1);
    QTRY_VERIFY(w->index() != nullptr);
    QVERIFY(search(w, u"音読"_s));
    QStringList notes;
    for (const ResultRow &r : control<ResultView>(w, u"results")->rows())
        notes.append(r.source.label + u'|' + r.note);
    // The pupil's own remark matches the query but stands in none of the three cells, so its note
    // is empty.
    QCOMPARE(notes, (QStringList{u"国語・読む|2人に使用中"_s, u"1組 3番|"_s}));
}

// The warm-up and the first search can come in either order, and the search has to work in both.
void TestSearch::searchThreadWarmedAfterStart_data()
{
    QTest::addColumn<bool>("searchedFirst");
    QTest::newRow("the tick before the first search") << false;
    QTest::newRow("the first search before the tick") << true;
}

void TestSearch::searchThreadWarmedAfterStart()
{
    QFETCH(bool, searchedFirst);
    Rig rig;
    // The class screen made, the warm-up waits its moment (its tick is called here).
    auto *warmUp = rig.bench->frmHiper().findChild<SearchWarmUp *>(u"searchWarmUp"_s);
    QVERIFY(warmUp);
    QVERIFY(warmUp->timer().isActive());
    QCOMPARE(warmUp->timer().interval(), SearchWarmUp::kDelayMs);
    QVERIFY(warmUp->timer().isSingleShot());
    // Ticked by hand below, whatever time the steps take.
    warmUp->timer().stop();
    LibrarySearchWindow *w = nullptr;
    if (searchedFirst) {
        w = rig.openSearch(ScreenId::Form1);
        QVERIFY(w);
        // The first search window has built its index and is idle before the tick comes, so the
        // thread has already been used by then.
        QTRY_VERIFY(w->index() && !w->isBusy());
    }
    warmUp->startWarmUp();
    if (!searchedFirst) {
        // The warming runs on another thread, so its end is awaited before the window is opened.
        QTRY_VERIFY(warmUp->thread().isWarm());
        w = rig.openSearch(ScreenId::Form1);
        QVERIFY(w);
    }
    // The window builds and searches on the thread the warm-up warmed, and finds all the same.
    QCOMPARE(&w->searchThread(), &warmUp->thread());
    // isWarm() tells of the warm-up's own work. When the window came first, the late tick leaves
    // the thread as it is and this stays false.
    QCOMPARE(warmUp->thread().isWarm(), !searchedFirst);
    QVERIFY(search(w, u"おんどく"_s));
    QCOMPARE(control<QLabel>(w, u"countLabel")->text(), u"5件"_s);
}

void TestSearch::screenshots()
{
    Rig rig;
    for (ScreenId id : {ScreenId::Form1, ScreenId::Form2}) {
        LibrarySearchWindow *w = rig.openSearch(id);
        QTRY_VERIFY(w->index() != nullptr);
        QVERIFY(search(w, id == ScreenId::Form1 ? u"おんどく"_s : u"係活動"_s));
        // The second row is made current, so that the pictures show a chosen result.
        control<ResultView>(w, u"results")->setCurrentRow(1);
        test::saveScreenshot(w, id == ScreenId::Form1 ? u"search_form1"_s : u"search_form2"_s);
        w->close();
        // Back to screen ③, from where openSearch() makes its switch in the next round.
        rig.bench->runSwitch(id, SwitchControl::Command6);
    }
}

// Supplies main() with the application object that the widgets need. The moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestSearch)
#include "tst_search.moc"
