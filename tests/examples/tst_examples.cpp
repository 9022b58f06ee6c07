// Screens ① and ② as a teacher uses them: what the load sets up, what each category click
// shows, reading and writing the example files, drag composition into the selected-remark
// boxes, the balloon tips and the painted background.
#include "classsheet/FrmHiper.h"
#include "examples/Form1.h"
#include "examples/Form2.h"
#include "examples/GradientBackdrop.h"
#include "examples/core/BalloonTexts.h"
#include "examples/core/ExampleTexts.h"
#include "platform/Contrast.h"
#include "platform/core/DisplayPath.h"
#include "platform/core/TextFile.h"
#include "platform/core/Twips.h"
#include "shell/BalloonTip.h"
#include "shell/Workbench.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"
#include "tests/support/ProgramRig.h"
#include "tests/support/Screenshots.h"
#include "tests/support/core/FullDisk.h"
#include "tests/support/core/LinuxOnly.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QtMath>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;
using kotopal::test::controlArray;
using kotopal::test::DialogCall;
using kotopal::test::sjis;
using kotopal::test::TestEnv;

namespace {

// Three sentences of a fixture pane; the drags select them by character position.
const QString kSentenceA = u"進んで手を挙げ、発言しました。"_s;
const QString kSentenceB = u"音読を丁寧に練習しました。"_s;
const QString kSentenceC = u"漢字を繰り返し書きました。"_s;

// In milliseconds. Rig gives it to the tips of screens ① and ②, so a tip test polls with
// QTRY_VERIFY for a few event loop turns instead of sitting through the normal hover wait.
constexpr int kShortHoverMs = 20;

// One running program on a temporary environment. The order of the two members matters: members
// are destroyed in reverse order, so the workbench, which was given env.services, goes before the
// environment behind it. A test builds its own Rig, so files, dialogs and clipboard from one test
// do not reach the next.
struct Rig {
    TestEnv env;
    std::unique_ptr<Workbench> bench;

    Rig()
    {
        // The example files are on disk before the workbench starts. Tests that need other
        // contents overwrite them later, which works because a viewpoint click reads the file
        // afresh.
        writeFixtures();
        bench = std::make_unique<Workbench>(env.services, test::threeScreens());
        bench->startFromOk();
        // The tips still wait for the pointer to rest, only not for the desktop's delay.
        for (ExampleForm *screen : {&form(1), &form(2)})
            screen->tips()->setHoverDelay(kShortHoverMs);
    }
    ~Rig()
    {
        // The screens refuse the window system's close until the workbench allows it.
        if (bench && bench->screensLoaded()) {
            // This runs in the destructor's body, before the members are destroyed, so the
            // workbench and its screens are still alive when they are told that they may close.
            for (ScreenId id : {ScreenId::Form1, ScreenId::Form2, ScreenId::FrmHiper})
                bench->screen(id).allowClose();
        }
    }

    // An example file's number is 10 * (group + 1) + item + 1, with x in front for screen ① and z
    // for screen ②. Group 0, item 2 on screen ① is therefore x13.dat, and group 2, item 4 on
    // screen ② is z35.dat. There is deliberately no x12.dat here: missingFileLeavesThePane needs
    // it to be absent.
    void writeFixtures()
    {
        // A and B share the first line and C stands alone on the second. In the pane, where a line
        // break counts as one character, A covers positions 0 to 15, B 15 to 28, the break is at
        // 28 and C covers 29 to 42. The drag tests work out their positions from this layout.
        env.folder.write(u"Data/x13.dat"_s,
                         sjis(kSentenceA + kSentenceB + u"\r\n"_s + kSentenceC + u"\r\n"_s));
        env.folder.write(u"Data/x14.dat"_s, sjis(u"言葉の使い方に気をつけています。\r\n"_s));
        env.folder.write(u"Data/x11.dat"_s, sjis(u"話を最後まで聞くことができました。\r\n"_s));
        env.folder.write(u"Data/z35.dat"_s, sjis(u"誰にでも優しく接することができます。\r\n"_s));
        // The edit key test takes characters 0 to 2 and then 2 to 5 of this sentence, so a
        // replacement needs to be longer than five characters.
        env.folder.write(u"Data/z11.dat"_s, sjis(u"計算がはやくなりました。\r\n"_s));
    }

    // The static casts are not checked at run time. They hold only as long as the set of screens
    // handed to the Workbench in the constructor really makes these classes.
    Form1 &f1() const { return static_cast<Form1 &>(bench->form1()); }
    Form2 &f2() const { return static_cast<Form2 &>(bench->form2()); }
    // Any value other than 1 gives screen ②. Tests use form(3 - screen) to reach the other one of
    // the pair: 3 - 1 = 2 and 3 - 2 = 1.
    ExampleForm &form(int screen) const
    {
        return screen == 1 ? static_cast<ExampleForm &>(f1()) : static_cast<ExampleForm &>(f2());
    }
    FrmHiper &f3() const { return static_cast<FrmHiper &>(bench->frmHiper()); }

    // The user goes from screen ③ to screen ① or ②.
    ExampleForm &open(int screen)
    {
        // The switch is issued in the name of screen ③, so this helper suits a rig whose user is
        // still there. A test that goes on from ① or ② calls runSwitch itself with the right
        // starting screen, as screenshots does. The switch also carries screen ③'s selected-remark
        // box over to the screen it opens.
        bench->runSwitch(ScreenId::FrmHiper,
                         screen == 1 ? SwitchControl::Command2 : SwitchControl::Command5);
        ExampleForm &f = form(screen);
        // Keyboard focus in Qt exists only in the active window, so the tests that send keys or
        // ask hasFocus() depend on this. If activation does not come in time there is only a
        // warning, and the test then fails, if at all, at the check that needed the focus.
        f.activateWindow();
        if (!QTest::qWaitForWindowActive(&f))
            qWarning("screen did not become active");
        return f;
    }
};

// Sends a real press and release to the middle of the button, so the click goes the same way
// through the event handlers as a user's does. A disabled button ignores it, which is why tests
// check isEnabled() where that matters.
void click(QAbstractButton *b)
{
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

using test::charPoint;
using test::drag;

QColor textColour(const QWidget *w)
{
    return w->palette().color(QPalette::WindowText);
}

// The hint's colour is the design's (its hue), made dark enough to read on the hint's own
// background: at least 4.5:1.
bool isReadableHint(const QWidget *hint, const QColor &design)
{
    // HSL keeps hue apart from lightness, so a darkened colour can still be compared with the
    // design. Red (255, 0, 0) has hue 0 and orange (255, 128, 0) hue 30, however dark they are
    // made. The test for lightness above 0 rules out plain black, which has no hue of its own.
    const QColor c = textColour(hint);
    return c.toHsl().hslHue() == design.toHsl().hslHue() && c.lightness() > 0
           && contrastRatio(c, hint->palette().color(QPalette::Window)) >= kReadableContrast;
}

// Asks isVisibleTo(&f) rather than isVisible(), so the answer does not depend on whether the
// screen itself is showing at the moment. The words come in the order of the control array, and
// callers compare that order too.
QStringList visibleWords(const ExampleForm &f)
{
    QStringList words;
    for (PictureButton *b : controlArray<PictureButton>(f, u"Image2")) {
        if (b->isVisibleTo(&f))
            words.append(b->picture().word);
    }
    return words;
}

// Returns positions, not buttons, so that a test can compare with a one-element list. That single
// comparison fails both when the expected button has no border and when a second button has kept
// one.
QList<int> bordered(const QList<PictureButton *> &buttons)
{
    QList<int> out;
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->hasBorder())
            out.append(i);
    }
    return out;
}

QList<PictureButton *> items(const ExampleForm &f)
{
    return controlArray<PictureButton>(f, u"Image2");
}

} // namespace

// Qt Test calls each private slot in turn, once for every row that its _data partner adds. The
// class has no fields, so tests do not depend on one another. A failed QVERIFY or QCOMPARE returns
// from the slot at once; whatever has to be undone must therefore sit in a destructor, such as
// ~Rig, or come before the first check that may fail.
class TestExamples : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadSetsUpBothScreens_data();
    void loadSetsUpBothScreens();
    void controlsStandAtTheirDesignPlaces_data();
    void controlsStandAtTheirDesignPlaces();
    void teaserIsOneOfFiveAndChangesWithTheStart();
    void stockButtonsNeverCoverEachOther_data();
    void stockButtonsNeverCoverEachOther();
    void textStaysClearOfTheControlsOverIt_data();
    void textStaysClearOfTheControlsOverIt();

    void subjectClicks_data();
    void subjectClicks();
    void subjectClickRestartsTheHintRotation();
    void bandClicksAndTheSaveBoxes_data();
    void bandClicksAndTheSaveBoxes();

    void viewpointLoadsItsFile_data();
    void viewpointLoadsItsFile();
    void missingFileLeavesThePane_data();
    void missingFileLeavesThePane();
    void saveWarnsWithoutACategory_data();
    void saveWarnsWithoutACategory();
    void saveWritesTheFile_data();
    void saveWritesTheFile();
    void saveFillsAMissingSaveBox();
    void extraCategoriesOpenFromTheMenu_data();
    void extraCategoriesOpenFromTheMenu();
    void saveAsksBeforeSubstitutingCharacters_data();
    void saveAsksBeforeSubstitutingCharacters();
    void failedSaveNamesTheFileAndKeepsIt();
    void saveOnAFullDiskKeepsTheOldFile_data();
    void saveOnAFullDiskKeepsTheOldFile();
    void pipeInPlaceOfAnExampleFileIsRefused();
    void newEditionRemarksAreOfferedOnTheCategory_data();
    void newEditionRemarksAreOfferedOnTheCategory();
    void newEditionTakeInThatFailsNamesTheFile();
    void newEditionCanBeDismissed();

    void twoDragsAreJoinedInAllThreeBoxes_data();
    void twoDragsAreJoinedInAllThreeBoxes();
    void clickWithoutDragEmptiesTheBuffers();
    void clickOnAnEmptyPaneChangesNothing();
    void doubleClickInsertsTheWord();
    void keyboardSelectionIsNotInserted_data();
    void keyboardSelectionIsNotInserted();
    void rightButtonReleaseInserts();
    void dragBeforeTheBoxHadTheFocusGoesInFront();
    void editKeysRunTheFragmentCommands();

    void balloonTips_data();
    void balloonTips();
    void balloonTipShowsOnAnInactiveScreen();
    void shutdownReleasesTipsAndHook();
    void hookLetsEveryEventThrough();

    void gradientIsPaintedEdgeToEdge_data();
    void gradientIsPaintedEdgeToEdge();
    void pictureButtonsDrawTheirWord();

    void screenshots();
};

// The two screens differ in the number of group buttons, ten against four, and in Command4: screen
// ① starts with it hidden, screen ② with it showing. The layout test of the stock buttons builds
// on that difference.
void TestExamples::loadSetsUpBothScreens_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("groups");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("command4Visible");
    QTest::newRow("screen ①") << 1 << 10 << u"　教科や行動をクリックしてください。"_s << false;
    QTest::newRow("screen ②")
        << 2 << 4
        << u"　低中高学年を選択しましょう。次に探したい項目を選んで、クリックしてください。"_s
        << true;
}

void TestExamples::loadSetsUpBothScreens()
{
    QFETCH(int, screen);
    QFETCH(int, groups);
    QFETCH(QString, hint);
    QFETCH(bool, command4Visible);
    Rig rig;
    ExampleForm &f = rig.form(screen);
    QCOMPARE(rig.bench->state().copyCounter, 0);
    // A literal date can be expected here only because the title takes its day from the rig's
    // clock and not from the machine's.
    QCOMPARE(f.windowTitle().endsWith(u"2009年 3月 5日"_s), true);
    QCOMPARE(f.pos(), QPoint(0, 0));

    QCOMPARE(controlArray<PictureButton>(f, u"Image1").size(), groups);
    for (int i = 0; i < groups; ++i) {
        QVERIFY(control<PictureButton>(&f, u"Image1", i)->isEnabled());
        // The buttons must follow the library's order, because later clicks address a category by
        // index alone and the same index goes into the file number.
        QCOMPARE(control<PictureButton>(&f, u"Image1", i)->picture().word,
                 f.library().groups[i].word);
        QVERIFY(!control<PictureButton>(&f, u"Image1", i)->hasBorder());
    }
    // The item buttons stay disabled and without a picture until a group is clicked, so right
    // after the load there is no way to choose an example file from them.
    for (PictureButton *b : controlArray<PictureButton>(f, u"Image2")) {
        QVERIFY(!b->isEnabled());
        QVERIFY(b->picture().isNull());
    }
    QVERIFY(control<QPushButton>(&f, u"Command1")->isEnabled());
    QVERIFY(!control<QPushButton>(&f, u"Command2")->isEnabled());
    QVERIFY(!control<QPushButton>(&f, u"Command3")->isEnabled());
    QVERIFY(!control<QPushButton>(&f, u"Command2")->font().bold());
    QCOMPARE(control<QPushButton>(&f, u"Command1")->text(), u"⑤ コピー"_s);
    QCOMPARE(control<QPushButton>(&f, u"Command2")->text(), u"左の全文削除"_s);
    QCOMPARE(control<QPushButton>(&f, u"Command3")->text(), u"今の文を消す"_s);
    QCOMPARE(control<QPushButton>(&f, u"Command4")->text(), u"⑥ 保存とコピー"_s);
    QCOMPARE(control<QPushButton>(&f, u"Command7")->text(), u"例 文 の 保 存"_s);
    // The user is still on screen ③ here, so visibility is asked relative to the form; isVisible()
    // would be false for a control of a screen that is not showing.
    QCOMPARE(control<QPushButton>(&f, u"Command4")->isVisibleTo(&f), command4Visible);

    QCOMPARE(control<HintLabel>(&f, u"Label2")->text(), hint);
    QVERIFY(isReadableHint(control<HintLabel>(&f, u"Label2"), QColor(255, 0, 0)));
    QCOMPARE(control<HintLabel>(&f, u"Label2")->palette().color(QPalette::Window),
             QColor(250, 250, 209));
    QCOMPARE(control<TextBox>(&f, u"Text1")->palette().color(QPalette::Base),
             QColor(250, 250, 209));
    QCOMPARE(control<TextBox>(&f, u"Text1")->font().pointSizeF(), 10.5);
    QCOMPARE(control<TextBox>(&f, u"Text3")->font().pointSizeF(), 12.0);
    QVERIFY(control<TextBox>(&f, u"Text1")->text().isEmpty());
    // isHidden() tells whether the box itself was hidden and stays false for a box that is unseen
    // merely because its window is. Text2 is the buffer for the last fragment, which the drag
    // tests read although the user does not see it.
    QVERIFY(control<TextBox>(&f, u"Text2")->isHidden());
    QVERIFY(control<TextBox>(&f, u"Text4")->isReadOnly());
    QCOMPARE(control<QTimer>(&f, u"Timer1")->interval(), 60000);
    QVERIFY(control<QTimer>(&f, u"Timer1")->isActive());

    if (screen == 1) {
        Form1 &f1 = rig.f1();
        // Timer2 drives the hint rotation of screen ①, one step every 15 seconds. It is created at
        // load but must stand still until a subject is clicked; subjectClicks checks that the
        // click starts it.
        QCOMPARE(control<QTimer>(&f1, u"Timer2")->interval(), 15000);
        QVERIFY(!control<QTimer>(&f1, u"Timer2")->isActive());
        // With the form as parent the timer is found by name like any other control and is deleted
        // together with the form.
        QCOMPARE(control<QTimer>(&f1, u"Timer2")->parent(), &f1);
        QCOMPARE(textColour(control<QLabel>(&f1, u"Label3", 0)), QColor(0, 0, 128));
        QCOMPARE(control<QLabel>(&f1, u"Label3", 4)->text(), u"所見ストック"_s);
    } else {
        Form2 &f2 = rig.f2();
        QVERIFY(control<TextBox>(&f2, u"Text5")->isHidden());
        QVERIFY(control<TextBox>(&f2, u"Text5")->isReadOnly());
        QCOMPARE(control<TextBox>(&f2, u"Text5")->palette().color(QPalette::Base),
                 QColor(255, 255, 192));
        // Screen ② starts with blue titles. The first drag turns three of them navy, so this is
        // the starting value which twoDragsAreJoinedInAllThreeBoxes and
        // clickOnAnEmptyPaneChangesNothing rely on.
        QCOMPARE(textColour(control<QLabel>(&f2, u"Label3", 0)), QColor(0, 0, 192));
        // No title over screen ②'s stock.
        QCOMPARE(f2.findChild<QLabel *>(u"Label3(4)"_s), nullptr);
        QCOMPARE(control<QLabel>(&f2, u"Label4")->text(), u"クラス所見編集は画面③へ　→"_s);
        // findChild returns null for a name that does not exist, which makes it the right question
        // for a control that must be absent. The hint rotation belongs to screen ① alone.
        QCOMPARE(f2.findChild<QTimer *>(u"Timer2"_s), nullptr);
    }
}

// Places are written in twips, 1440 to the inch; at 96 dpi 15 twips make one pixel, so Image2(2)
// at 1095 by 465 twips is 73 by 31 pixels. An element of a control array is found under its name
// with the index in brackets.
void TestExamples::controlsStandAtTheirDesignPlaces_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("① Text1") << 1 << u"Text1"_s << twipsRect(2565, 315, 8850, 5550);
    QTest::newRow("① Image1(9)") << 1 << u"Image1(9)"_s << twipsRect(120, 5820, 1035, 465);
    QTest::newRow("① Image2(2)") << 1 << u"Image2(2)"_s << twipsRect(1320, 1470, 1095, 435);
    QTest::newRow("① Label2") << 1 << u"Label2"_s << twipsRect(150, 6540, 2265, 1170);
    QTest::newRow("① Command7") << 1 << u"Command7"_s << twipsRect(7965, 0, 1770, 330);
    QTest::newRow("① Command4") << 1 << u"Command4"_s << twipsRect(9600, 6120, 1620, 465);
    QTest::newRow("① Command1") << 1 << u"Command1"_s << twipsRect(9840, 7320, 1425, 375);
    QTest::newRow("② Text1") << 2 << u"Text1"_s << twipsRect(2565, 315, 8850, 5505);
    QTest::newRow("② Image1(3)") << 2 << u"Image1(3)"_s << twipsRect(90, 2115, 1050, 465);
    QTest::newRow("② Image2(8)") << 2 << u"Image2(8)"_s << twipsRect(1305, 5220, 1095, 450);
    QTest::newRow("② Text5") << 2 << u"Text5"_s << twipsRect(135, 2700, 1005, 3525);
    // The top is negative on purpose: the design lets this button begin 45 twips above the upper
    // edge of the body, and the layout has to keep that rather than move it to 0.
    QTest::newRow("② Command7") << 2 << u"Command7"_s << twipsRect(8010, -45, 1770, 375);
    QTest::newRow("② Command4") << 2 << u"Command4"_s << twipsRect(9720, 6120, 1605, 465);
}

void TestExamples::controlsStandAtTheirDesignPlaces()
{
    QFETCH(int, screen);
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    Rig rig;
    auto *w = rig.form(screen).body()->findChild<QWidget *>(name);
    QVERIFY2(w, qPrintable(name));
    // geometry() is relative to the parent widget, so the expected rectangle fits only while the
    // control sits directly on the body or on something that starts at the body's corner.
    QCOMPARE(w->geometry(), rect);
}

// Starts the program thirty times at different moments. Each text must be one of the five, and at
// least four of them must turn up: asking for all five would demand more than a choice that varies
// with the start time promises.
void TestExamples::teaserIsOneOfFiveAndChangesWithTheStart()
{
    QSet<QString> seen;
    QSet<QString> allowed;
    for (int n = 1; n <= 5; ++n)
        allowed.insert(exampletext::teaser(n));
    for (int start = 0; start < 30; ++start) {
        TestEnv env;
        // Set before the workbench is built, since the start itself picks the text. Steps of 7919
        // ms change both the seconds and the milliseconds: start 1 is at 10:00:07.919, start 2 at
        // 10:00:15.838, and the last is a little under four minutes after ten.
        env.clock.set(QDateTime(QDate(2009, 3, 5), QTime(10, 0)).addMSecs(start * 7919));
        Workbench bench(env.services, test::threeScreens());
        bench.startFromOk();
        const QString t = control<QLabel>(bench.form1(), u"Label4")->text();
        QVERIFY2(allowed.contains(t), qPrintable(t));
        seen.insert(t);
        // There is no Rig in this loop to do it, so the screens are told here that they may close
        // before the workbench goes out of scope.
        for (ScreenId id : {ScreenId::Form1, ScreenId::Form2, ScreenId::FrmHiper})
            bench.screen(id).allowClose();
    }
    QVERIFY2(seen.size() >= 4, "the teaser hardly changes from one start to the next");
}

// Screen ① is tried twice because its Command4 is normally hidden. Without it the design places
// fit as they are; with it the buttons below have to give way.
void TestExamples::stockButtonsNeverCoverEachOther_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<bool>("showCommand4");
    QTest::newRow("①") << 1 << false;
    QTest::newRow("① offering ⑥ 保存とコピー") << 1 << true;
    QTest::newRow("②") << 2 << true;
}

// In the design Command4 overlaps the button below it. On screen ① it reaches from 6120 to 6585
// twips while Command3 starts at 6390, so Command3 has to move down. From 6585 it would end at
// 6960, past Command2's 6870, and that one in turn pushes Command1. The test accepts whatever
// places the layout chooses as long as left edge, size and order are kept.
void TestExamples::stockButtonsNeverCoverEachOther()
{
    QFETCH(int, screen);
    QFETCH(bool, showCommand4);
    Rig rig;
    ExampleForm &f = rig.form(screen);
    control<QPushButton>(&f, u"Command4")->setVisible(showCommand4);
    // Listed from top to bottom, with the one button that may be hidden at index 0. The loop
    // compares each button with those before it and the design list uses the same order.
    const QList<QPushButton *> buttons{
        control<QPushButton>(&f, u"Command4"), control<QPushButton>(&f, u"Command3"),
        control<QPushButton>(&f, u"Command2"), control<QPushButton>(&f, u"Command1")};
    // Design places: left and size always kept; the top too while nothing is in the way.
    const QList<QRect> design =
        screen == 1
            ? QList<QRect>{twipsRect(9600, 6120, 1620, 465), twipsRect(9960, 6390, 1425, 375),
                           twipsRect(9960, 6870, 1425, 375), twipsRect(9840, 7320, 1425, 375)}
            : QList<QRect>{twipsRect(9720, 6120, 1605, 465), twipsRect(10020, 6360, 1305, 375),
                           twipsRect(10020, 6840, 1305, 375), twipsRect(9960, 7080, 1305, 375)};
    for (int i = 0; i < 4; ++i) {
        const QRect g = buttons[i]->geometry();
        QCOMPARE(g.left(), design[i].left());
        QCOMPARE(g.size(), design[i].size());
        if (!showCommand4)
            QCOMPARE(g, design[i]);
        // Looking back only at smaller indexes meets each pair once. Hidden buttons are left out,
        // since two rectangles may well overlap when one of them is not drawn.
        for (int j = 0; j < i; ++j) {
            if (!buttons[j]->isHidden() && !buttons[i]->isHidden())
                QVERIFY2(!g.intersects(buttons[j]->geometry()),
                         qPrintable(buttons[i]->text() + u" covers "_s + buttons[j]->text()));
        }
        if (i > 0 && !buttons[0]->isHidden())
            QVERIFY(g.top() > buttons[i - 1]->geometry().top());
        // Still over the selected-remark box, above its lower edge.
        QVERIFY(g.bottom() <= control<TextBox>(&f, u"Text3")->geometry().bottom());
    }
    // Hiding the button again puts the others back where the design has them.
    control<QPushButton>(&f, u"Command4")->hide();
    // Shows that the layout starts again from the design each time. If it moved the buttons from
    // where they last stood, they would stay pushed down after Command4 has gone.
    QCOMPARE(control<QPushButton>(&f, u"Command3")->geometry(), design[1]);
    QCOMPARE(control<QPushButton>(&f, u"Command1")->geometry(), design[3]);
}

void TestExamples::textStaysClearOfTheControlsOverIt_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("box");
    QTest::newRow("① pane under the stock") << 1 << u"Text1"_s;
    QTest::newRow("① box under the buttons") << 1 << u"Text3"_s;
    QTest::newRow("② pane under the stock") << 2 << u"Text1"_s;
    QTest::newRow("② box under the buttons") << 2 << u"Text3"_s;
}

void TestExamples::textStaysClearOfTheControlsOverIt()
{
    QFETCH(int, screen);
    QFETCH(QString, box);
    Rig rig;
    ExampleForm &f = rig.open(screen);
    TextBox *t =
        box == u"Text1"_s ? control<TextBox>(&f, u"Text1") : control<TextBox>(&f, u"Text3");
    // The limit is the left edge of whatever lies over the box: the stock, Text4, for the pane,
    // and the leftmost of the four buttons for the selected remark. Command4 counts even on screen
    // ①, where it is hidden at first, because its left edge at 9600 twips lies further left than
    // Command1's 9840 and it may be shown later.
    int coverLeft = control<TextBox>(&f, u"Text4")->geometry().left();
    if (t == control<TextBox>(&f, u"Text3")) {
        coverLeft = control<QPushButton>(&f, u"Command4")->geometry().left();
        for (QPushButton *b :
             {control<QPushButton>(&f, u"Command3"), control<QPushButton>(&f, u"Command2"),
              control<QPushButton>(&f, u"Command1")})
            coverLeft = qMin(coverLeft, b->geometry().left());
    }
    const QString line =
        u"よく考えて発言し、友達の意見にも耳を傾けて、自分の考えを深めることができました。"_s;
    // The sentence is doubled so that the text wraps; a single short line would never come near
    // the right-hand limit.
    t->setText(line + line);
    // Every character stands left of the controls drawn over the box.
    int rightmost = 0;
    // Runs up to and including the text's length, since the position behind the last character is
    // a valid cursor place too. The cursor rectangle is in viewport coordinates and is mapped to
    // the body, where the covering controls have their geometry.
    for (int i = 0; i <= int(t->text().size()); ++i) {
        QTextCursor c(t->document());
        c.setPosition(i);
        rightmost =
            qMax(rightmost, t->viewport()->mapTo(f.body(), t->cursorRect(c).topRight()).x());
    }
    // Together with the check that follows, the furthest character has to end between 39 pixels
    // and 1 pixel left of the limit. The lower bound catches a margin that is far too wide, which
    // the upper bound alone would accept.
    QVERIFY2(rightmost < coverLeft, qPrintable(u"%1 >= %2"_s.arg(rightmost).arg(coverLeft)));
    // And the box still uses the room it has: text reaches close to them.
    QVERIFY(rightmost > coverLeft - 40);
}

void TestExamples::subjectClicks_data()
{
    QTest::addColumn<QList<int>>("subjects");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("行動") << QList<int>{
        9} << QStringList{u"基本の生活"_s, u"健康"_s,     u"自主自立"_s, u"責任感"_s,
                          u"創意工夫"_s,   u"思いやり"_s, u"尊重愛護"_s, u"勤労奉仕"_s,
                          u"公正公平"_s,   u"公共心"_s};
    // Goes from ten item buttons down to two, so the eight left over from the first click must
    // lose their word and disappear.
    QTest::newRow("行動 then 生活科") << QList<int>{9, 4} << QStringList{u"思・表"_s, u"気づき"_s};
    QTest::newRow("音楽 takes Image7")
        << QList<int>{5} << QStringList{u"音楽的"_s, u"技能"_s, u"鑑賞"_s};
    QTest::newRow("家庭科 takes Image10")
        << QList<int>{7} << QStringList{u"創意工夫"_s, u"技能"_s, u"知・理"_s};
    // A second click on the same subject gives the same result as the first one; the group buttons
    // do not toggle.
    QTest::newRow("国語 twice") << QList<int>{0, 0}
                                << QStringList{u"聞く話す"_s, u"書く"_s, u"読む"_s, u"言語"_s};
}

// Makes the clicks of the row one after the other and then checks only the state after the last,
// so the rows with two subjects show that nothing of the first remains.
void TestExamples::subjectClicks()
{
    QFETCH(QList<int>, subjects);
    QFETCH(QStringList, words);
    Rig rig;
    Form1 &f = rig.f1();
    rig.open(1);
    // Gives the pane a text first; otherwise the later check that a subject click empties it would
    // pass without the click having done anything.
    control<TextBox>(&f, u"Text1")->setText(u"前の例文"_s);
    for (int s : subjects)
        click(control<PictureButton>(&f, u"Image1", s));
    const int s = subjects.last();

    QCOMPARE(visibleWords(f), words);
    // Goes through all ten item buttons, not just those in use: the first words.size() must be
    // enabled, visible and have a picture, and the rest none of the three.
    for (int i = 0; i < 10; ++i) {
        PictureButton *b = control<PictureButton>(&f, u"Image2", i);
        const bool used = i < words.size();
        QCOMPARE(b->isEnabled(), used);
        QCOMPARE(b->isVisible(), used);
        QCOMPARE(b->picture().isNull(), !used); // the unused ones lose their pictures
    }
    QCOMPARE(bordered(controlArray<PictureButton>(f, u"Image1")), QList<int>{s});
    QVERIFY(bordered(items(f)).isEmpty());
    // The base is the tens part of the file number. Subject 9 gives 10 * 9 + 10 = 100, and adding
    // the item number 10 gives 110, the file x110.dat. The selected item 0 means that no viewpoint
    // is chosen yet.
    QCOMPARE(f.selectedGroupBase(), qint16(10 * s + 10));
    QCOMPARE(f.selectedItem(), qint16(0));
    QVERIFY(control<TextBox>(&f, u"Text1")->text().isEmpty());
    QCOMPARE(control<HintLabel>(&f, u"Label2")->text(), u"観点選択！　観点を選んでください。"_s);
    QVERIFY(isReadableHint(control<HintLabel>(&f, u"Label2"), QColor(255, 128, 0)));
    QVERIFY(control<QTimer>(&f, u"Timer2")->isActive());
    QCOMPARE(rig.bench->state().hintTopic, s);
    QCOMPARE(rig.bench->state().hintStep, 0);
}

void TestExamples::subjectClickRestartsTheHintRotation()
{
    Rig rig;
    Form1 &f = rig.f1();
    rig.open(1);
    click(control<PictureButton>(&f, u"Image1", 2));
    // Sets the step directly, since reaching it through the timer would take a minute at 15
    // seconds a step. It only has to differ from 0, so that the reset by the next click shows.
    rig.bench->state().hintStep = 4;
    // Let the rotation's timer run down a little, so that a restart shows.
    QTRY_VERIFY(control<QTimer>(&f, u"Timer2")->remainingTime()
                < control<QTimer>(&f, u"Timer2")->interval() - 100);
    // At this point at least 100 ms of the interval are gone. A restart brings the remaining time
    // back to nearly 15000 ms, so the later value must be larger; without a restart it could only
    // be smaller or the same.
    const int before = control<QTimer>(&f, u"Timer2")->remainingTime();
    click(control<PictureButton>(&f, u"Image1", 3));
    QVERIFY(control<QTimer>(&f, u"Timer2")->remainingTime() > before);
    QCOMPARE(rig.bench->state().hintTopic, 3);
    QCOMPARE(rig.bench->state().hintStep, 0);
    // Every way out of screen ① stops it.
    rig.bench->runSwitch(ScreenId::Form1, SwitchControl::mnujump3);
    QVERIFY(!control<QTimer>(&f, u"Timer2")->isActive());
}

// The item counts differ from band to band, which makes leftovers show. The last row leaves the
// save boxes for an ordinary band, so the guide must go away again and the hint come back.
void TestExamples::bandClicksAndTheSaveBoxes_data()
{
    QTest::addColumn<QList<int>>("bands");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("guide");
    QTest::newRow("低学年") << QList<int>{0} << 9 << false;
    QTest::newRow("低学年 then 中学年") << QList<int>{0, 1} << 6 << false;
    QTest::newRow("高学年") << QList<int>{2} << 8 << false;
    QTest::newRow("所見の保存箱") << QList<int>{3} << 10 << true;
    QTest::newRow("所見の保存箱 then 中学年") << QList<int>{3, 1} << 6 << false;
}

void TestExamples::bandClicksAndTheSaveBoxes()
{
    QFETCH(QList<int>, bands);
    QFETCH(int, shown);
    QFETCH(bool, guide);
    Rig rig;
    Form2 &f = rig.f2();
    rig.open(2);
    // Screen ①'s rotation state gets values that a band click would hardly produce by chance. They
    // must be the same at the end, because both screens share this state through the workbench.
    rig.bench->state().hintTopic = 7;
    rig.bench->state().hintStep = 3;
    control<TextBox>(&f, u"Text1")->setText(u"前の例文"_s);
    for (int b : bands)
        click(control<PictureButton>(&f, u"Image1", b));
    const int b = bands.last();

    QCOMPARE(visibleWords(f), f.library().groups[b].items);
    QCOMPARE(visibleWords(f).size(), shown);
    for (int i = shown; i < 10; ++i)
        QVERIFY(control<PictureButton>(&f, u"Image2", i)->picture().isNull());
    QCOMPARE(bordered(controlArray<PictureButton>(f, u"Image1")), QList<int>{b});
    // The guide takes the place of the hint and of the title Label3(3), so exactly one side shows.
    // The hint's text is set in either case, even while the label is hidden, so it is right as
    // soon as an ordinary band brings it back.
    QCOMPARE(control<TextBox>(&f, u"Text5")->isVisible(), guide);
    QCOMPARE(control<HintLabel>(&f, u"Label2")->isVisible(), !guide);
    QCOMPARE(control<QLabel>(&f, u"Label3", 3)->isVisible(), !guide);
    QCOMPARE(control<HintLabel>(&f, u"Label2")->text(), u"項目選択！　項目を選んでください。"_s);
    QVERIFY(isReadableHint(control<HintLabel>(&f, u"Label2"), QColor(255, 128, 0)));
    QVERIFY(control<TextBox>(&f, u"Text1")->text().isEmpty());
    QCOMPARE(f.selectedGroupBase(), qint16(10 * b + 10));
    // Screen ② leaves the hint rotation of screen ① alone.
    QCOMPARE(rig.bench->state().hintTopic, 7);
    QCOMPARE(rig.bench->state().hintStep, 3);
    QVERIFY(!control<QTimer>(&rig.f1(), u"Timer2")->isActive());
    if (guide) {
        // The guide's text is converted before comparing because the box hands its lines back in
        // the widget's own form, not with the file's CR LF.
        QCOMPARE(control<TextBox>(&f, u"Text5")->text(), toWidgetText(exampletext::saveBoxGuide()));
        // The whole guide is readable as it stands: no line is cut or wrapped.
        control<TextBox>(&f, u"Text5")->grab(); // lays out what is in view
        // Ends up as the last block that has text. Its cursor rectangle is measured in the
        // viewport, so comparing the bottom with the viewport's height tells whether the guide
        // fits without scrolling.
        QTextBlock last;
        for (QTextBlock blk = control<TextBox>(&f, u"Text5")->document()->firstBlock();
             blk.isValid(); blk = blk.next()) {
            if (blk.text().isEmpty())
                continue; // the break after the last line
            QCOMPARE(blk.layout()->lineCount(), 1);
            last = blk;
        }
        QCOMPARE(last.text(), u"す。"_s);
        const QRect lastLine = control<TextBox>(&f, u"Text5")->cursorRect(QTextCursor(last));
        QVERIFY2(lastLine.bottom() < control<TextBox>(&f, u"Text5")->viewport()->height(),
                 "the guide's last line is cut off");
        // Typing into the guide changes nothing.
        control<TextBox>(&f, u"Text5")->setFocus();
        QTest::keyClicks(control<TextBox>(&f, u"Text5"), u"abc"_s);
        QCOMPARE(control<TextBox>(&f, u"Text5")->text(), toWidgetText(exampletext::saveBoxGuide()));
    }
}

// The rows cover both ends of the numbering 10 * (group + 1) + item + 1. Item 9 is the tenth and
// carries over into the tens: group 9 gives 10 * 10 + 10 = 110, and group 3 on screen ② gives 40 +
// 10 = 50.
void TestExamples::viewpointLoadsItsFile_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("file");
    QTest::newRow("国語・読む") << 1 << 0 << 2 << u"x13.dat"_s;
    QTest::newRow("国語・言語") << 1 << 0 << 3 << u"x14.dat"_s;
    QTest::newRow("行動・公共心") << 1 << 9 << 9 << u"x110.dat"_s;
    QTest::newRow("高学年・行動性格") << 2 << 2 << 4 << u"z35.dat"_s;
    QTest::newRow("高学年・6年トータル") << 2 << 2 << 7 << u"z38.dat"_s;
    QTest::newRow("所見10") << 2 << 3 << 9 << u"z50.dat"_s;
}

void TestExamples::viewpointLoadsItsFile()
{
    QFETCH(int, screen);
    QFETCH(int, group);
    QFETCH(int, item);
    QFETCH(QString, file);
    Rig rig;
    const QString text = u"この子の良さを伝える文。\r\n二行目です。\r\n"_s;
    // Some rows use files that the rig has already written; this replaces them, so the text
    // checked below is the same in every row.
    rig.env.folder.write(u"Data/"_s + file, sjis(text));
    ExampleForm &f = rig.open(screen);
    click(control<PictureButton>(&f, u"Image1", group));
    click(control<PictureButton>(&f, u"Image2", item));
    // The file's CR LF shows as a single line feed and the break after the last line is not shown
    // as an empty line. Saving puts both back, as saveWritesTheFile checks.
    QCOMPARE(control<TextBox>(&f, u"Text1")->text(), u"この子の良さを伝える文。\n二行目です。"_s);
    QCOMPARE(
        control<HintLabel>(&f, u"Label2")->text(),
        u"　所見例文の中から、必要な文をドラッグしてください。ドラッグするだけで「選択所見文枠」にコピーされます。"_s);
    QCOMPARE(bordered(controlArray<PictureButton>(f, u"Image1")), QList<int>{group});
    QCOMPARE(bordered(items(f)), QList<int>{item});
    // The screen's number for the chosen example is the number in the file name, so load and save
    // can both work from this one value.
    QCOMPARE(int(f.selectedExample()), 10 * (group + 1) + item + 1);
    QVERIFY(rig.env.dialogs.calls.isEmpty());

    // The same click reads the file again: nothing is cached.
    rig.env.folder.write(u"Data/"_s + file, sjis(u"書き換えた例文\r\n"_s));
    click(control<PictureButton>(&f, u"Image2", item));
    QCOMPARE(control<TextBox>(&f, u"Text1")->text(), u"書き換えた例文"_s);
}

void TestExamples::missingFileLeavesThePane_data()
{
    QTest::addColumn<bool>("afterAnotherViewpoint");
    QTest::newRow("right after the subject click") << false;
    QTest::newRow("after another viewpoint") << true;
}

// A viewpoint without a file brings one message and leaves the pane's text, yet the viewpoint
// still counts as chosen. This lets a teacher type into the pane and save to a file that did not
// exist before; saveFillsAMissingSaveBox goes that way to the end.
void TestExamples::missingFileLeavesThePane()
{
    QFETCH(bool, afterAnotherViewpoint);
    Rig rig;
    Form1 &f = rig.f1();
    rig.open(1);
    click(control<PictureButton>(&f, u"Image1", 0));
    if (afterAnotherViewpoint)
        click(control<PictureButton>(&f, u"Image2", 0)); // x11.dat
    const QString before = control<TextBox>(&f, u"Text1")->text();
    // Guards the test's own precondition: if someone adds x12.dat to the fixtures, it fails here
    // and not later in a puzzling way.
    QVERIFY(!rig.env.folder.exists(u"Data/x12.dat"_s));
    click(control<PictureButton>(&f, u"Image2", 1));
    QCOMPARE(rig.env.dialogs.calls.size(), 1);
    const DialogCall &c = rig.env.dialogs.calls.first();
    QCOMPARE(c.kind, DialogCall::Inform);
    QCOMPARE(c.title, u"データが見つかりません"_s);
    // The title's words are in the text as well, with the file that is missing.
    QVERIFY2(c.text.startsWith(u"データが見つかりません。"_s), qPrintable(c.text));
    QVERIFY(c.text.contains(displayPath(rig.env.folder.file(u"Data/x12.dat"_s))));
    QCOMPARE(c.icon, MessageIcon::Exclamation);
    QCOMPARE(control<TextBox>(&f, u"Text1")->text(), before);
    // Makes sure that the two rows really test different things: right after the subject click the
    // pane was empty, after another viewpoint it held the text of x11.dat.
    QCOMPARE(before.isEmpty(), !afterAnotherViewpoint);
    // The click's choice stands: a save would go to x12.dat.
    QCOMPARE(f.selectedExample(), qint16(12));
    QCOMPARE(bordered(items(f)), QList<int>{1});
}

// A save needs both halves of the choice. The rows leave out either both or just the item, on each
// screen, and the two screens word their warning differently.
void TestExamples::saveWarnsWithoutACategory_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("group"); // -1: nothing chosen
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    const QString w1 = u"教科・観点の両方を選択してから保存して下さい"_s;
    const QString w2 =
        u"学年と項目の両方を選択するか 、または、\r\n\r\n所見の保存箱の 「所見01～10」を選択して下さい。"_s;
    QTest::newRow("① right after load") << 1 << -1 << u"注意"_s << w1;
    QTest::newRow("① subject only") << 1 << 0 << u"注意"_s << w1;
    QTest::newRow("② right after load") << 2 << -1 << u"注意！　保存場所の確認"_s << w2;
    QTest::newRow("② 所見の保存箱 only") << 2 << 3 << u"注意！　保存場所の確認"_s << w2;
}

void TestExamples::saveWarnsWithoutACategory()
{
    QFETCH(int, screen);
    QFETCH(int, group);
    QFETCH(QString, title);
    QFETCH(QString, text);
    Rig rig;
    ExampleForm &f = rig.open(screen);
    if (group >= 0)
        click(control<PictureButton>(&f, u"Image1", group));
    // Right after a group click the item buttons still show; after load none can be hit.
    if (group < 0) {
        for (PictureButton *b : controlArray<PictureButton>(f, u"Image2"))
            QVERIFY(!b->isEnabled());
    }
    // Puts something into the pane, so that the save is refused for the missing choice and not for
    // want of text.
    control<TextBox>(&f, u"Text1")->setText(u"なにか"_s);
    // The list of names before and after shows that no new file appeared, under a made-up number
    // for instance. It compares names only, not contents.
    const QStringList before = QDir(rig.env.folder.file(u"Data"_s)).entryList(QDir::Files);
    click(control<QPushButton>(&f, u"Command7"));
    QCOMPARE(rig.env.dialogs.calls.size(), 1);
    QCOMPARE(rig.env.dialogs.calls[0].kind, DialogCall::Inform);
    QCOMPARE(rig.env.dialogs.calls[0].title, title);
    QCOMPARE(rig.env.dialogs.calls[0].text, text);
    QCOMPARE(rig.env.dialogs.calls[0].icon, MessageIcon::Exclamation);
    QCOMPARE(QDir(rig.env.folder.file(u"Data"_s)).entryList(QDir::Files), before);
}

void TestExamples::saveWritesTheFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("edit"); // replaces the pane's text unless null
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QByteArray>("saved");
    // Has an empty line in the middle and the character ①, which is not in JIS X 0208 but in the
    // code page's extensions. Loading and saving without an edit must return exactly these bytes.
    const QByteArray jp = sjis(u"明るく元気です。\r\n\r\n友達に優しい。①\r\n"_s);
    QTest::newRow("unchanged gives the same bytes") << jp << QString() << true << jp;
    QTest::newRow("last line gains CR LF")
        << QByteArray("abc") << QString() << true << QByteArray("abc\r\n");
    // The pane keeps one kind of line break, so a CR on its own can no longer be told from CR LF
    // after loading. On saving, each break is written as CR LF.
    QTest::newRow("lone CR comes back as CR LF")
        << QByteArray("a\rb\r\n") << QString() << true << QByteArray("a\r\nb\r\n");
    QTest::newRow("empty pane writes CR LF") << jp << u""_s << true << QByteArray("\r\n");
    QTest::newRow("edited text") << jp << u"一行目\n二行目"_s << true
                                 << sjis(u"一行目\r\n二行目\r\n"_s);
    QTest::newRow("answered No") << jp << u"消えてはいけない"_s << false << jp;
}

// Loads a file, changes the pane if the row asks for it, answers the question and compares the
// file byte by byte. The clicks use subject 8 and item 2, so the file is 10 * 9 + 3 = 93.
void TestExamples::saveWritesTheFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, edit);
    QFETCH(bool, answer);
    QFETCH(QByteArray, saved);
    Rig rig;
    rig.env.folder.write(u"Data/x93.dat"_s, file);
    Form1 &f = rig.f1();
    rig.open(1);
    click(control<PictureButton>(&f, u"Image1", 8));
    click(control<PictureButton>(&f, u"Image2", 2));
    // Asks isNull() and not isEmpty(), because emptying the pane is an edit as well; only a null
    // string means that the loaded text stays as it is.
    if (!edit.isNull())
        control<TextBox>(&f, u"Text1")->setText(edit);
    // The answer is queued before the click, since the question is asked and answered while the
    // click is still being handled.
    rig.env.dialogs.answers.enqueue(answer);
    click(control<QPushButton>(&f, u"Command7"));
    QCOMPARE(rig.env.dialogs.calls.size(), 1);
    const DialogCall &q = rig.env.dialogs.calls[0];
    QCOMPARE(q.kind, DialogCall::YesNo);
    QCOMPARE(q.title, QString());
    QCOMPARE(q.text,
             u"編集した例文を保存しますか？保存すると、\r\n\r\n次回以降も活用できます。　ＯＫ？"_s);
    QCOMPARE(q.icon, MessageIcon::Question);
    QCOMPARE(rig.env.folder.read(u"Data/x93.dat"_s), saved);
    // The next click reads what was saved.
    if (answer && edit.isNull()) {
        const QString shown = control<TextBox>(&f, u"Text1")->text();
        // Clicking the same viewpoint reads the file again, so equal text here means that what was
        // saved loads to what was on the screen before.
        click(control<PictureButton>(&f, u"Image2", 2));
        QCOMPARE(control<TextBox>(&f, u"Text1")->text(), shown);
    }
}

void TestExamples::extraCategoriesOpenFromTheMenu_data()
{
    QTest::addColumn<int>("screen");
    QTest::newRow("①") << 1;
    QTest::newRow("②") << 2;
}

// An extra category is a .dat file in Data/extra, and the file name without its ending is the menu
// entry. The test goes through one life of such a category: listed, shown, saved, left for an
// ordinary group, and finally removed.
void TestExamples::extraCategoriesOpenFromTheMenu()
{
    QFETCH(int, screen);
    Rig rig;
    const QByteArray moral = sjis(u"【低学年】\r\n友達の気持ちを考えて行動していました。\r\n"_s);
    rig.env.folder.write(u"Data/extra/特別の教科 道徳.dat"_s, moral);
    rig.env.folder.write(u"Data/extra/総合所見の結び.dat"_s, sjis(u"来年も楽しみです。\r\n"_s));
    // Not categories: an update's new edition beside the teacher's file, a hidden file.
    rig.env.folder.write(u"Data/extra/総合所見の結び.new.dat"_s, sjis(u"新しい版\r\n"_s));
    rig.env.folder.write(u"Data/extra/.kotopal-abc123"_s, "x");
    ExampleForm &f = rig.open(screen);
    QVERIFY(control<QMenu>(&f, u"mnuExtra"));
    QCOMPARE(control<QMenu>(&f, u"mnuExtra")->title(), u"その他の分類(&O)"_s);
    QVERIFY(f.menuBar()->actions().contains(control<QMenu>(&f, u"mnuExtra")->menuAction()));
    // The menu is filled in answer to aboutToShow. Emitting the signal does that without opening a
    // popup, which would take the mouse and the keys away from the rest of the test.
    Q_EMIT control<QMenu>(&f, u"mnuExtra")->aboutToShow();
    QStringList names;
    for (QAction *a : control<QMenu>(&f, u"mnuExtra")->actions())
        names.append(a->text());
    // The comparison minds the order as well, and the trigger that follows relies on the first
    // entry being the one that is then edited and saved.
    QCOMPARE(names, (QStringList{u"特別の教科 道徳"_s, u"総合所見の結び"_s}));

    // Shown in the pane as a category of the screen's own, and saved back to its file.
    control<QMenu>(&f, u"mnuExtra")->actions().at(0)->trigger();
    QCOMPARE(control<TextBox>(&f, u"Text1")->text(),
             u"【低学年】\n友達の気持ちを考えて行動していました。"_s);
    control<TextBox>(&f, u"Text1")->setText(u"【低学年】\n友達の気持ちを考えていました。"_s);
    rig.env.dialogs.answers.enqueue(true);
    click(control<QPushButton>(&f, u"Command7"));
    QCOMPARE(rig.env.folder.read(u"Data/extra/特別の教科 道徳.dat"_s),
             sjis(u"【低学年】\r\n友達の気持ちを考えていました。\r\n"_s));

    // A group button leaves the extra category: saving asks for a category first and
    // writes nothing.
    click(control<PictureButton>(&f, u"Image1", 0));
    control<TextBox>(&f, u"Text1")->setText(u"なにか"_s);
    // Drops the save question recorded above, so that the count of one below means the warning
    // alone.
    rig.env.dialogs.clear();
    click(control<QPushButton>(&f, u"Command7"));
    QCOMPARE(rig.env.dialogs.calls.size(), 1);
    QCOMPARE(rig.env.dialogs.calls[0].kind, DialogCall::Inform);
    QCOMPARE(rig.env.folder.read(u"Data/extra/特別の教科 道徳.dat"_s),
             sjis(u"【低学年】\r\n友達の気持ちを考えていました。\r\n"_s));

    // Without extra categories the menu says so instead of being empty.
    QVERIFY(QFile::remove(rig.env.folder.file(u"Data/extra/特別の教科 道徳.dat"_s)));
    QVERIFY(QFile::remove(rig.env.folder.file(u"Data/extra/総合所見の結び.dat"_s)));
    // The signal is sent again after the files are gone, so the entries must be read from the
    // folder at each opening and not once at load.
    Q_EMIT control<QMenu>(&f, u"mnuExtra")->aboutToShow();
    // The .new.dat file and the hidden file are still in the folder. A single disabled entry
    // therefore also shows that they do not count as categories once the real ones are gone.
    QCOMPARE(control<QMenu>(&f, u"mnuExtra")->actions().size(), 1);
    QVERIFY(!control<QMenu>(&f, u"mnuExtra")->actions().at(0)->isEnabled());
}

// Group 3 and item 2 give 10 * 4 + 3 = 43, so the save has to create z43.dat. The message about
// the missing file comes first and must not stand in the way of typing and saving.
void TestExamples::saveFillsAMissingSaveBox()
{
    Rig rig;
    Form2 &f = rig.f2();
    rig.open(2);
    click(control<PictureButton>(&f, u"Image1", 3));
    click(control<PictureButton>(&f, u"Image2", 2)); // 所見03, never saved
    QCOMPARE(rig.env.dialogs.calls.size(), 1);
    QCOMPARE(rig.env.dialogs.calls[0].title, u"データが見つかりません"_s);
    QVERIFY(control<TextBox>(&f, u"Text1")->text().isEmpty());
    control<TextBox>(&f, u"Text1")->setText(u"去年書いた所見です。"_s);
    click(control<QPushButton>(&f, u"Command7"));
    QCOMPARE(rig.env.folder.read(u"Data/z43.dat"_s), sjis(u"去年書いた所見です。\r\n"_s));
    // The group click empties the pane, so the text seen after the next click can only have come
    // from the file.
    click(control<PictureButton>(&f, u"Image1", 3));
    click(control<PictureButton>(&f, u"Image2", 2));
    QCOMPARE(control<TextBox>(&f, u"Text1")->text(), u"去年書いた所見です。"_s);
}

void TestExamples::saveAsksBeforeSubstitutingCharacters_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("keeps the file when answered No") << false;
    QTest::newRow("writes substitutes when answered Yes") << true;
}

void TestExamples::saveAsksBeforeSubstitutingCharacters()
{
    QFETCH(bool, answer);
    Rig rig;
    const QByteArray old = sjis(u"元の例文\r\n"_s);
    rig.env.folder.write(u"Data/z11.dat"_s, old);
    Form2 &f = rig.f2();
    rig.open(2);
    click(control<PictureButton>(&f, u"Image1", 0));
    click(control<PictureButton>(&f, u"Image2", 0));
    // Neither 𠮷 nor the emoji exists in the code page of the example files, while the characters
    // between them do. A save can therefore not write this text exactly and has to ask.
    control<TextBox>(&f, u"Text1")->setText(u"𠮷田さんは笑顔😀"_s);
    // Two answers in the order of the questions: the first agrees to the save as such, the second
    // replies to the warning about the characters that would be replaced.
    rig.env.dialogs.answers.enqueue(true);
    rig.env.dialogs.answers.enqueue(answer);
    click(control<QPushButton>(&f, u"Command7"));
    QCOMPARE(rig.env.dialogs.calls.size(), 2);
    const DialogCall &warn = rig.env.dialogs.calls[1];
    QCOMPARE(warn.kind, DialogCall::YesNo);
    QVERIFY(warn.text.contains(u"z11.dat"_s));
    QVERIFY(warn.text.contains(u"𠮷"_s));
    QVERIFY(warn.text.contains(u"😀"_s));
    const QByteArray now = rig.env.folder.read(u"Data/z11.dat"_s);
    if (answer) {
        // Only the neighbouring text and the final CR LF are checked, so the test does not lay
        // down which character is written as the substitute.
        QVERIFY(now != old);
        QVERIFY(now.endsWith("\r\n"));
        QVERIFY(now.contains(sjis(u"田さんは笑顔"_s)));
    } else {
        QCOMPARE(now, old);
    }
}

void TestExamples::failedSaveNamesTheFileAndKeepsIt()
{
    Rig rig;
    const QByteArray old = sjis(u"大切な例文\r\n"_s);
    rig.env.folder.write(u"Data/x13.dat"_s, old);
    const QString path = rig.env.folder.file(u"Data/x13.dat"_s);
    Form1 &f = rig.f1();
    rig.open(1);
    click(control<PictureButton>(&f, u"Image1", 0));
    click(control<PictureButton>(&f, u"Image2", 2));
    // The file is made read-only while its folder stays writable. A save that simply put a new
    // file in the old one's place could still succeed, so the program has to respect the file's
    // own permission.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser));
    control<TextBox>(&f, u"Text1")->setText(u"書き換え"_s);
    // No answer is queued, so the dialog double falls back on its default, which has to be Yes for
    // the save to be tried. That makes call 0 the question and call 1 the message about the
    // failure.
    click(control<QPushButton>(&f, u"Command7"));
    // The permission is given back before the checks, since a failing one would leave the test at
    // once and with it a read-only file in the temporary folder.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(rig.env.dialogs.calls.size(), 2);
    const DialogCall &m = rig.env.dialogs.calls[1];
    QCOMPARE(m.kind, DialogCall::Inform);
    QCOMPARE(m.icon, MessageIcon::Exclamation);
    QVERIFY2(m.text.contains(displayPath(path)), qPrintable(m.text));
    QVERIFY(m.text.contains(u"書き込めませんでした"_s));
    QCOMPARE(rig.env.folder.read(u"Data/x13.dat"_s), old);
}

void TestExamples::newEditionRemarksAreOfferedOnTheCategory_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("file");
    QTest::newRow("① 国語・書く") << 1 << 0 << 1 << u"x12"_s;
    QTest::newRow("② 中学年・行動性格") << 2 << 1 << 4 << u"z25"_s;
}

// A file named like the category's but ending in .new.dat holds a new edition. Remarks that the
// teacher's own file lacks are offered in a strip below the pane, and those taken in go to the end
// of the section they belong to, in the file and in the pane alike.
void TestExamples::newEditionRemarksAreOfferedOnTheCategory()
{
    QFETCH(int, screen);
    QFETCH(int, group);
    QFETCH(int, item);
    QFETCH(QString, file);
    Rig rig;
    const QString own = u"Data/"_s + file + u".dat"_s;
    rig.env.folder.write(own,
                         sjis(u"【低学年】\r\n先生が直した文。\r\n【中学年】\r\n中の文。\r\n"_s));
    rig.env.folder.write(
        u"Data/"_s + file + u".new.dat"_s,
        sjis(
            u"【低学年】\r\n直す前の文。\r\n新しい低の文。\r\n【中学年】\r\n中の文。\r\n新しい中の文。\r\n"_s));
    ExampleForm &f = rig.open(screen);
    // The place of the pane before the strip takes part of it; the later checks compare with this
    // rectangle to see that it is given back in full.
    const QRect pane = control<TextBox>(&f, u"Text1")->geometry();
    NewEditionPanel *panel = control<NewEditionPanel>(&f, u"newEditionPanel");
    QVERIFY(!panel->isVisible());

    click(control<PictureButton>(&f, u"Image1", group));
    click(control<PictureButton>(&f, u"Image2", item));
    QVERIFY(panel->isVisible());
    // Three of the edition's four remarks are missing from the teacher's file: the old wording of
    // the sentence that was changed, the new one for the lower years and the new one for the
    // middle years. The remark 中の文 is in both files and is not offered.
    QCOMPARE(control<QListWidget>(panel, u"newEditionList")->count(), 3);
    QCOMPARE(control<QListWidget>(panel, u"newEditionList")->item(0)->text(),
             u"新　直す前の文。"_s);
    QVERIFY(control<QLabel>(panel, u"newEditionTitle")->text().contains(file + u".dat"_s));
    // The pane gives up its foot; nothing of the two overlaps, and the stock stays in front.
    QVERIFY(control<TextBox>(&f, u"Text1")->geometry().bottom() < panel->geometry().top());
    QCOMPARE(control<TextBox>(&f, u"Text1")->geometry().top(), pane.top());
    QVERIFY(panel->geometry().right() < control<TextBox>(&f, u"Text4")->geometry().left());
    QVERIFY(!control<QPushButton>(panel, u"newEditionTakeIn")->isEnabled());

    // The teacher's unsaved edit of the pane stays; one remark goes into file and pane.
    control<TextBox>(&f, u"Text1")
        ->setText(control<TextBox>(&f, u"Text1")->text() + u"\n手で足した文。"_s);
    // Entry 2 is the new remark for the middle years. Choosing one from the second section shows
    // that it is filed under its own heading.
    control<QListWidget>(panel, u"newEditionList")->item(2)->setCheckState(Qt::Checked);
    QVERIFY(control<QPushButton>(panel, u"newEditionTakeIn")->isEnabled());
    click(control<QPushButton>(panel, u"newEditionTakeIn"));
    // The file gains just the chosen remark. The sentence added by hand is not in it: taking a
    // remark in must not save the teacher's open edit along the way.
    QCOMPARE(
        rig.env.folder.read(own),
        sjis(u"【低学年】\r\n先生が直した文。\r\n【中学年】\r\n中の文。\r\n新しい中の文。\r\n"_s));
    // In the pane the remark comes after the sentence added by hand, because that sentence is now
    // the end of the same section.
    QCOMPARE(
        control<TextBox>(&f, u"Text1")->text(),
        u"【低学年】\n先生が直した文。\n【中学年】\n中の文。\n手で足した文。\n新しい中の文。"_s);
    QCOMPARE(control<QListWidget>(panel, u"newEditionList")->count(), 2);

    // All the rest at once: the strip goes and the pane has its whole place again.
    click(control<QPushButton>(panel, u"newEditionTakeInAll"));
    QVERIFY(!panel->isVisible());
    QCOMPARE(control<TextBox>(&f, u"Text1")->geometry(), pane);
    // The two remaining remarks belong to the lower years and go behind the teacher's own sentence
    // in the edition's order; the section for the middle years keeps what the first step gave it.
    QCOMPARE(
        rig.env.folder.read(own),
        sjis(
            u"【低学年】\r\n先生が直した文。\r\n直す前の文。\r\n新しい低の文。\r\n【中学年】\r\n中の文。\r\n新しい中の文。\r\n"_s));
    QVERIFY(rig.env.dialogs.calls.isEmpty());

    // The file rewritten: the new edition is offered again; a group click hides the strip.
    rig.env.folder.write(own, sjis(u"先生の文だけ。\r\n"_s));
    // Taking everything in leaves the .new.dat file where it is. Since the rewritten file lacks
    // its remarks, this click has something to offer again.
    click(control<PictureButton>(&f, u"Image2", item));
    QVERIFY(panel->isVisible());
    // Picks a group other than the current one in either row, so the click really is a change of
    // category.
    click(control<PictureButton>(&f, u"Image1", group == 0 ? 1 : 0));
    QVERIFY(!panel->isVisible());
    QCOMPARE(control<TextBox>(&f, u"Text1")->geometry(), pane);
}

// The file is written first and the rest follows only if that worked. On failure the pane must not
// show a remark that the file lacks, and the strip keeps its entry so that the teacher can try
// again.
void TestExamples::newEditionTakeInThatFailsNamesTheFile()
{
    Rig rig;
    const QByteArray old = sjis(u"先生の文。\r\n"_s);
    rig.env.folder.write(u"Data/x13.dat"_s, old);
    rig.env.folder.write(u"Data/x13.new.dat"_s, sjis(u"新しい文。\r\n"_s));
    const QString path = rig.env.folder.file(u"Data/x13.dat"_s);
    ExampleForm &f = rig.open(1);
    click(control<PictureButton>(&f, u"Image1", 0));
    click(control<PictureButton>(&f, u"Image2", 2));
    QVERIFY(control<NewEditionPanel>(&f, u"newEditionPanel")->isVisible());
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser));
    click(control<QPushButton>(control<NewEditionPanel>(&f, u"newEditionPanel"),
                               u"newEditionTakeInAll"));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Taking in asks no question beforehand, so the one recorded call is the message about the
    // failure.
    QCOMPARE(rig.env.dialogs.calls.size(), 1);
    QVERIFY2(rig.env.dialogs.calls[0].text.contains(displayPath(path)),
             qPrintable(rig.env.dialogs.calls[0].text));
    QCOMPARE(rig.env.folder.read(u"Data/x13.dat"_s), old);
    QCOMPARE(control<TextBox>(&f, u"Text1")->text(), u"先生の文。"_s);
    QCOMPARE(
        control<QListWidget>(control<NewEditionPanel>(&f, u"newEditionPanel"), u"newEditionList")
            ->count(),
        1);
}

// Dismissing deletes the .new.dat file, which cannot be undone from the screen; that explains the
// question first and No as its default. Both answers are tried on the same strip, No before Yes.
void TestExamples::newEditionCanBeDismissed()
{
    Rig rig;
    const QByteArray own = sjis(u"先生の文。\r\n"_s);
    rig.env.folder.write(u"Data/x13.dat"_s, own);
    rig.env.folder.write(u"Data/x13.new.dat"_s, sjis(u"新しい文。\r\n"_s));
    ExampleForm &f = rig.open(1);
    click(control<PictureButton>(&f, u"Image1", 0));
    click(control<PictureButton>(&f, u"Image2", 2));
    QVERIFY(control<NewEditionPanel>(&f, u"newEditionPanel")->isVisible());

    // Asked first, with No as the default; No changes nothing.
    rig.env.dialogs.answers.enqueue(false);
    click(control<QPushButton>(control<NewEditionPanel>(&f, u"newEditionPanel"),
                               u"newEditionDismiss"));
    QCOMPARE(rig.env.dialogs.calls.size(), 1);
    QCOMPARE(rig.env.dialogs.calls[0].kind, DialogCall::YesNo);
    QVERIFY(rig.env.dialogs.calls[0].defaultNo);
    QVERIFY(rig.env.dialogs.calls[0].text.contains(u"x13.new.dat"_s));
    QVERIFY(control<NewEditionPanel>(&f, u"newEditionPanel")->isVisible());
    QVERIFY(rig.env.folder.exists(u"Data/x13.new.dat"_s));

    // Yes: the new edition's file goes, the teacher's stays, the strip does not come back.
    rig.env.dialogs.answers.enqueue(true);
    click(control<QPushButton>(control<NewEditionPanel>(&f, u"newEditionPanel"),
                               u"newEditionDismiss"));
    QVERIFY(!control<NewEditionPanel>(&f, u"newEditionPanel")->isVisible());
    QVERIFY(!rig.env.folder.exists(u"Data/x13.new.dat"_s));
    QCOMPARE(rig.env.folder.read(u"Data/x13.dat"_s), own);
    // A new click on the viewpoint looks for a new edition again; it must find none, and not
    // merely have the strip hidden from before.
    click(control<PictureButton>(&f, u"Image2", 2));
    QVERIFY(!control<NewEditionPanel>(&f, u"newEditionPanel")->isVisible());
    QCOMPARE(control<TextBox>(&f, u"Text1")->text(), u"先生の文。"_s);
}

void TestExamples::saveOnAFullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("file");
    QTest::newRow("① 例文の保存") << 1 << 0 << 2 << u"Data/x13.dat"_s;
    QTest::newRow("② 所見の保存箱 05") << 2 << 3 << 4 << u"Data/z45.dat"_s;
    QTest::newRow("② 中学年の項目") << 2 << 1 << 0 << u"Data/z21.dat"_s;
}

// The save has to work so that the old file survives when the new contents cannot be written
// completely. Checked are the old bytes, the absence of leftovers, the message and the text still
// in the pane.
void TestExamples::saveOnAFullDiskKeepsTheOldFile()
{
    QFETCH(int, screen);
    QFETCH(int, group);
    QFETCH(int, item);
    QFETCH(QString, file);
    // Declared before the rig and so destroyed after it: the program's screens are gone before the
    // file system they worked on.
    test::FullDisk disk;
    if (!disk.usable())
        QSKIP("no full file system can be made here");
    Rig rig;
    // The application folder lies on the small file system from here on.
    rig.env.services.appFolder = disk.path();
    QVERIFY(QDir().mkpath(disk.file(u"Data"_s)));
    // Sixty numbered lines of up to 38 bytes, about 2.2 KB in all. The number makes the lines
    // differ, so a file that was cut short or mixed up would not compare equal.
    QByteArray old;
    for (int i = 0; i < 60; ++i)
        old += sjis(u"去年の学級で書いた大切な所見です。%1\r\n"_s.arg(i));
    {
        // The inner scope closes the file before the program reads it, so the bytes are written
        // out and not still in QFile's buffer.
        QFile f(disk.file(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(old), old.size());
    }
    ExampleForm &f = rig.open(screen);
    click(control<PictureButton>(&f, u"Image1", group));
    click(control<PictureButton>(&f, u"Image2", item));
    QVERIFY(control<TextBox>(&f, u"Text1")
                ->text()
                .startsWith(u"去年の学級で書いた大切な所見です。0"_s));
    // The disk is filled only after the viewpoint has been loaded, so it is the save that meets
    // the lack of space and not the preparation.
    disk.fill();
    // Adds 200 lines of 16 bytes each, 3200 bytes in the file's encoding. The new contents are
    // thus more than twice as large as the old and do not fit into the room that the old file
    // takes up.
    control<TextBox>(&f, u"Text1")
        ->setText(control<TextBox>(&f, u"Text1")->text() + u"\n書き足した文。"_s.repeated(200));
    rig.env.dialogs.clear();
    rig.env.dialogs.answers.enqueue(true);
    click(control<QPushButton>(&f, u"Command7"));
    disk.release();

    QFile written(disk.file(file));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), old);
    // Hidden files are listed too. A temporary file that the failed save left behind, whatever its
    // name begins with, would make this list longer than the one expected entry.
    QCOMPARE(QDir(disk.file(u"Data"_s)).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(file).fileName()});
    QCOMPARE(rig.env.dialogs.calls.size(), 2);
    const DialogCall &m = rig.env.dialogs.calls[1];
    QCOMPARE(m.kind, DialogCall::Inform);
    QVERIFY2(m.text.contains(displayPath(disk.file(file))), qPrintable(m.text));
    QVERIFY(m.text.contains(u"書き込めませんでした"_s));
    QVERIFY(m.text.contains(u"元のファイルは変更されていません"_s));
    // The reason for the failure comes from the system, so it is compared only where a real file
    // system ran full; the other checks hold in both cases.
    if (disk.isRealFileSystem())
        QVERIFY2(m.text.contains(u"ディスクの空き容量が足りません"_s), qPrintable(m.text));
    // Nothing the teacher typed is lost: the pane still holds the edit.
    QVERIFY(control<TextBox>(&f, u"Text1")->text().endsWith(u"書き足した文。"_s));
}

void TestExamples::pipeInPlaceOfAnExampleFileIsRefused()
{
    Rig rig;
    const QString path = rig.env.folder.file(u"Data/x12.dat"_s);
    // Opening a pipe for reading normally waits until someone opens it for writing, and here no
    // one does. The program must therefore see that this is not an ordinary file before it starts
    // to read, or the test would hang.
    KOTOPAL_MAKE_FIFO(path);
    Form1 &f = rig.f1();
    rig.open(1);
    click(control<PictureButton>(&f, u"Image1", 0));
    click(control<PictureButton>(&f, u"Image2", 0)); // x11.dat
    const QString before = control<TextBox>(&f, u"Text1")->text();
    click(
        control<PictureButton>(&f, u"Image2", 1)); // the pipe: must neither hang nor empty the pane
    QCOMPARE(rig.env.dialogs.calls.size(), 1);
    const DialogCall &c = rig.env.dialogs.calls.first();
    QCOMPARE(c.kind, DialogCall::Inform);
    QVERIFY2(c.text.contains(displayPath(path)), qPrintable(c.text));
    QVERIFY(c.text.contains(u"読み込めませんでした"_s));
    QVERIFY(c.text.contains(u"例文ファイルではありません"_s));
    QCOMPARE(control<TextBox>(&f, u"Text1")->text(), before);
}

void TestExamples::twoDragsAreJoinedInAllThreeBoxes_data()
{
    QTest::addColumn<int>("screen");
    QTest::newRow("screen ①") << 1;
    QTest::newRow("screen ②") << 2;
}

// Drags over the pane add sentences to the selected-remark box, which all three screens keep in
// step. The hidden Text2 holds just the latest fragment and is shared by screens ① and ②.
void TestExamples::twoDragsAreJoinedInAllThreeBoxes()
{
    QFETCH(int, screen);
    Rig rig;
    const QString pane = kSentenceA + kSentenceB + u"\r\n"_s + kSentenceC + u"\r\n"_s;
    // The same text goes to x13.dat and z13.dat, so group 0 and item 2 open it on either screen
    // and the drags need no case for each.
    rig.env.folder.write(u"Data/x13.dat"_s, sjis(pane));
    rig.env.folder.write(u"Data/z13.dat"_s, sjis(pane));
    ExampleForm &f = rig.open(screen);
    ExampleForm &o = rig.form(3 - screen);
    click(control<PictureButton>(&f, u"Image1", 0));
    click(control<PictureButton>(&f, u"Image2", 2));
    const QString shown = control<TextBox>(&f, u"Text1")->text();
    const int a = int(kSentenceA.size());
    const int b = int(kSentenceB.size());

    drag(control<TextBox>(&f, u"Text1"), 0, a);
    QCOMPARE(control<TextBox>(&f, u"Text3")->text(), kSentenceA);
    QCOMPARE(control<TextBox>(&f, u"Text1")->selLength(), 0); // the highlight goes
    // With the lengths 15, 13 and 13 this goes from position 42 back to 29; the 1 stands for the
    // line break between B and C. A selection made from right to left must give the same text as
    // one made from left to right.
    drag(control<TextBox>(&f, u"Text1"), a + b + 1 + int(kSentenceC.size()),
         a + b + 1); // backwards, over C
    drag(control<TextBox>(&f, u"Text1"), a, a + b);

    // The sentences are joined in the order of the drags, A, C, B, and not in their order in the
    // pane.
    const QString joined = kSentenceA + kSentenceC + kSentenceB;
    QCOMPARE(control<TextBox>(&f, u"Text3")->text(), joined);
    QCOMPARE(control<TextBox>(&o, u"Text3")->text(), joined);
    QCOMPARE(control<TextBox>(&rig.f3(), u"Text3")->text(), joined);
    QCOMPARE(control<TextBox>(&f, u"Text2")->text(), kSentenceB);
    QCOMPARE(control<TextBox>(&o, u"Text2")->text(), kSentenceB);
    QCOMPARE(control<TextBox>(&f, u"Text1")->text(), shown);
    QCOMPARE(control<TextBox>(&f, u"Text1")->selLength(), 0);
    QVERIFY(control<QPushButton>(&f, u"Command2")->isEnabled());
    QVERIFY(control<QPushButton>(&f, u"Command3")->isEnabled());
    // The remark is passed on to the other screen but its buttons are not: those become available
    // only on the screen where the drag was made.
    QVERIFY(!control<QPushButton>(&o, u"Command2")->isEnabled());
    QCOMPARE(
        control<HintLabel>(&f, u"Label2")->text(),
        u"この①、②、③の動作を繰り返しながら、1人ずつの所見を作り上げましょう。出来たら画面３に移動します。"_s);
    // The fragments travel through the program's own boxes. The system clipboard must stay as it
    // is, so that something copied in another program is not lost.
    QVERIFY(rig.env.clipboard.sets == 0);
    // Screen ② turns its first three column titles from blue to navy; ① is navy already.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(textColour(control<QLabel>(&f, u"Label3", i)), QColor(0, 0, 128));
    if (screen == 1)
        QCOMPARE(textColour(control<QLabel>(&rig.f2(), u"Label3", 0)),
                 QColor(0, 0, 192)); // ② keeps its blue
}

// A click that selects nothing still counts as working in the pane: it clears the last fragment on
// both screens, while the box keeps its text and the two delete buttons stay available.
void TestExamples::clickWithoutDragEmptiesTheBuffers()
{
    Rig rig;
    Form1 &f = rig.f1();
    rig.open(1);
    click(control<PictureButton>(&f, u"Image1", 0));
    click(control<PictureButton>(&f, u"Image2", 2));
    // Fills Text2 with a fragment first, so that there is something for the click to clear.
    drag(control<TextBox>(&f, u"Text1"), 0, 4);
    control<TextBox>(&f, u"Text3")->setText(u"作りかけ"_s);
    QTest::mouseClick(control<TextBox>(&f, u"Text1")->viewport(), Qt::LeftButton, {},
                      charPoint(control<TextBox>(&f, u"Text1"), 6));
    QCOMPARE(control<TextBox>(&f, u"Text3")->text(), u"作りかけ"_s);
    QCOMPARE(control<TextBox>(&f, u"Text2")->text(), QString());
    QCOMPARE(control<TextBox>(&rig.f2(), u"Text2")->text(), QString());
    QVERIFY(control<QPushButton>(&f, u"Command2")->isEnabled());
    QVERIFY(control<QPushButton>(&f, u"Command3")->isEnabled());
    QCOMPARE(control<HintLabel>(&f, u"Label2")->text(), exampletext::composingHint());
}

// The counterpart to the test before: with no text in the pane a click has nothing to refer to, so
// hint, buttons and title colour must remain as they were at load.
void TestExamples::clickOnAnEmptyPaneChangesNothing()
{
    Rig rig;
    Form2 &f = rig.f2();
    rig.open(2);
    control<TextBox>(&f, u"Text3")->setText(u"作りかけ"_s);
    const QString hint = control<HintLabel>(&f, u"Label2")->text();
    // A fixed point inside the pane, since without text there is no character whose place could be
    // looked up.
    QTest::mouseClick(control<TextBox>(&f, u"Text1")->viewport(), Qt::LeftButton, {},
                      QPoint(40, 40));
    QCOMPARE(control<TextBox>(&f, u"Text3")->text(), u"作りかけ"_s);
    QVERIFY(!control<QPushButton>(&f, u"Command2")->isEnabled());
    QVERIFY(!control<QPushButton>(&f, u"Command3")->isEnabled());
    QCOMPARE(control<HintLabel>(&f, u"Label2")->text(), hint);
    QCOMPARE(textColour(control<QLabel>(&f, u"Label3", 0)), QColor(0, 0, 192));
}

void TestExamples::doubleClickInsertsTheWord()
{
    Rig rig;
    // English is used because spaces mark the word's limits plainly. Position 6 lies in the word
    // that covers 4 to 10, so the double-click should select exactly "worked".
    rig.env.folder.write(u"Data/x11.dat"_s, QByteArray("Ken worked hard.\r\n"));
    Form1 &f = rig.f1();
    rig.open(1);
    click(control<PictureButton>(&f, u"Image1", 0));
    click(control<PictureButton>(&f, u"Image2", 0));
    // A double-click as the window system delivers it: press, release, double-click, release.
    QWidget *vp = control<TextBox>(&f, u"Text1")->viewport();
    const QPoint at = charPoint(control<TextBox>(&f, u"Text1"), 6);
    QTest::mouseClick(vp, Qt::LeftButton, {}, at);
    // The first click of the pair selects nothing and so must not insert anything; otherwise the
    // word would be added to some earlier fragment.
    QVERIFY(control<TextBox>(&f, u"Text3")->text().isEmpty());
    QTest::mouseDClick(vp, Qt::LeftButton, {}, at);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, at);
    QCOMPARE(control<TextBox>(&f, u"Text3")->text(), u"worked"_s);
    QCOMPARE(control<TextBox>(&f, u"Text1")->selLength(), 0);
}

// The selection covers positions 0 to 5, so 12 lies outside and 2 inside. The second is the harder
// case: on a press inside a selection a text box keeps it for a while, as a drag might begin
// there.
void TestExamples::keyboardSelectionIsNotInserted_data()
{
    QTest::addColumn<int>("clickAt");
    QTest::newRow("click outside the selection") << 12;
    QTest::newRow("click inside the selection") << 2;
}

// Only a selection made with the mouse goes into the box. One made with the keys must not be taken
// for it, either on its own or when a plain mouse click follows.
void TestExamples::keyboardSelectionIsNotInserted()
{
    QFETCH(int, clickAt);
    Rig rig;
    Form1 &f = rig.f1();
    rig.open(1);
    click(control<PictureButton>(&f, u"Image1", 0));
    click(control<PictureButton>(&f, u"Image2", 2));
    control<TextBox>(&f, u"Text1")->setFocus();
    QTextCursor c = control<TextBox>(&f, u"Text1")->textCursor();
    c.setPosition(0);
    control<TextBox>(&f, u"Text1")->setTextCursor(c);
    // Five presses of Shift and the right arrow from position 0 select five characters, as a user
    // at the keyboard would, and not through the box's own functions.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(control<TextBox>(&f, u"Text1"), Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(control<TextBox>(&f, u"Text1")->selLength(), 5);
    QVERIFY(control<TextBox>(&f, u"Text3")->text().isEmpty()); // nothing by itself
    QTest::mouseClick(control<TextBox>(&f, u"Text1")->viewport(), Qt::LeftButton, {},
                      charPoint(control<TextBox>(&f, u"Text1"), clickAt));
    QVERIFY(control<TextBox>(&f, u"Text3")->text().isEmpty());
    QCOMPARE(control<TextBox>(&f, u"Text2")->text(), QString());
}

void TestExamples::rightButtonReleaseInserts()
{
    Rig rig;
    Form1 &f = rig.f1();
    rig.open(1);
    click(control<PictureButton>(&f, u"Image1", 0));
    click(control<PictureButton>(&f, u"Image2", 2));
    // The selection is set by code before the button goes down, so what the test shows is that
    // releasing the right button inserts it.
    control<TextBox>(&f, u"Text1")->setSelection(0, kSentenceA.size());
    const QPoint at = charPoint(control<TextBox>(&f, u"Text1"), 3);
    QWidget *vp = control<TextBox>(&f, u"Text1")->viewport();
    QTest::mousePress(vp, Qt::RightButton, {}, at);
    // Here the desktop asks for the context menu while the button is still down.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, vp->mapToGlobal(at));
    QApplication::sendEvent(vp, &menuEvent);
    QVERIFY(!QApplication::activePopupWidget()); // not before the release
    QTest::mouseRelease(vp, Qt::RightButton, {}, at);
    QCOMPARE(control<TextBox>(&f, u"Text3")->text(), kSentenceA);
    // The pane's own menu follows the release and stays usable for pasting.
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    // The open menu is closed, as a popup left behind would catch the mouse and key events of the
    // tests that follow.
    QApplication::activePopupWidget()->close();
}

// The place of insertion depends on whether the user has been in the box. Before that, fragments
// go in at the cursor, which still stands at the start: A lands in front of the old text and B
// directly behind A.
void TestExamples::dragBeforeTheBoxHadTheFocusGoesInFront()
{
    Rig rig;
    Form1 &f = rig.f1();
    control<TextBox>(&rig.f3(), u"Text3")->setText(u"【前から】"_s);
    rig.open(1); // the switch carries screen ③'s box over
    QCOMPARE(control<TextBox>(&f, u"Text3")->text(), u"【前から】"_s);
    click(control<PictureButton>(&f, u"Image1", 0));
    click(control<PictureButton>(&f, u"Image2", 2));
    const int a = int(kSentenceA.size());
    drag(control<TextBox>(&f, u"Text1"), 0, a);
    drag(control<TextBox>(&f, u"Text1"), a, a + int(kSentenceB.size()));
    QCOMPARE(control<TextBox>(&f, u"Text3")->text(), kSentenceA + kSentenceB + u"【前から】"_s);

    // Once the user has worked in the box, the next drag goes to its end.
    QTest::mouseClick(control<TextBox>(&f, u"Text3")->viewport(), Qt::LeftButton, {},
                      charPoint(control<TextBox>(&f, u"Text3"), 2));
    // The next drag is judged by whether the box has had the focus, so the test waits until the
    // click has really given it.
    QTRY_VERIFY(control<TextBox>(&f, u"Text3")->hasFocus());
    drag(control<TextBox>(&f, u"Text1"), 0, 2);
    // The click put the cursor at position 2, yet the new fragment stands at the very end: having
    // had the focus counts, not where the cursor is.
    QCOMPARE(control<TextBox>(&f, u"Text3")->text(),
             kSentenceA + kSentenceB + u"【前から】"_s + kSentenceA.left(2));
}

// Ctrl+C, Ctrl+V and Ctrl+X work on the program's own fragment buffer, Text2, in place of the
// system clipboard. Copying fills the buffer of both screens, pasting reaches the box on all
// three, and cutting fills only the buffer of the screen it is done on.
void TestExamples::editKeysRunTheFragmentCommands()
{
    Rig rig;
    Form2 &f = rig.f2();
    rig.open(2);
    click(control<PictureButton>(&f, u"Image1", 0));
    click(control<PictureButton>(&f, u"Image2", 0)); // z11.dat
    const QString pane = control<TextBox>(&f, u"Text1")->text();
    control<TextBox>(&f, u"Text1")->setFocus();
    control<TextBox>(&f, u"Text1")->setSelection(0, 2);
    // A text that appears nowhere in the example files. If a paste took the clipboard's content,
    // or a copy overwrote it, the checks below would show it.
    rig.env.clipboard.content = u"よそのソフトの文"_s;

    QTest::keyClick(control<TextBox>(&f, u"Text1"), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(control<TextBox>(&f, u"Text2")->text(), pane.left(2));
    QCOMPARE(control<TextBox>(&rig.f1(), u"Text2")->text(), pane.left(2));
    QCOMPARE(control<TextBox>(&f, u"Text1")->selLength(), 0);
    QVERIFY(control<TextBox>(&f, u"Text3")->text().isEmpty());

    control<TextBox>(&f, u"Text3")->setFocus();
    QTest::keyClick(control<TextBox>(&f, u"Text3"), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(control<TextBox>(&f, u"Text3")->text(), pane.left(2));
    QCOMPARE(control<TextBox>(&rig.f1(), u"Text3")->text(), pane.left(2));
    QCOMPARE(control<TextBox>(&rig.f3(), u"Text3")->text(), pane.left(2));

    control<TextBox>(&f, u"Text1")->setFocus();
    control<TextBox>(&f, u"Text1")->setSelection(2, 3);
    const QString cut = pane.mid(2, 3);
    QTest::keyClick(control<TextBox>(&f, u"Text1"), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(control<TextBox>(&f, u"Text2")->text(), cut);
    QCOMPARE(control<TextBox>(&rig.f1(), u"Text2")->text(),
             pane.left(2)); // the other buffer keeps its fragment
    // Characters 2 to 5 are gone, so what remains is the first two followed by everything from
    // position 5 on.
    QCOMPARE(control<TextBox>(&f, u"Text1")->text(), pane.left(2) + pane.mid(5));

    QCOMPARE(rig.env.clipboard.sets, 0);
    QCOMPARE(rig.env.clipboard.content, u"よそのソフトの文"_s);
}

// Rows without a tip are as important as the others: the stock has one on screen ① but not on
// screen ②. The number of boxes with a tip, three and two, is checked again in
// shutdownReleasesTipsAndHook.
void TestExamples::balloonTips_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("tip");
    QTest::newRow("① pane") << 1 << u"Text1"_s << true;
    QTest::newRow("① selected remark") << 1 << u"Text3"_s << true;
    QTest::newRow("① stock") << 1 << u"Text4"_s << true;
    QTest::newRow("② pane") << 2 << u"Text1"_s << true;
    QTest::newRow("② selected remark") << 2 << u"Text3"_s << true;
    QTest::newRow("② stock has none") << 2 << u"Text4"_s << false;
    QTest::newRow("① hint has none") << 1 << u"Label2"_s << false;
}

void TestExamples::balloonTips()
{
    QFETCH(int, screen);
    QFETCH(QString, box);
    QFETCH(bool, tip);
    Rig rig;
    ExampleForm &f = rig.open(screen);
    auto *w = f.body()->findChild<QWidget *>(box);
    QVERIFY(w);
    BalloonTips *tips = f.tips();
    QVERIFY(tips);
    QWidget *target = w;
    // In a scroll area the mouse events go to the viewport, so the pointer has to be moved there.
    // The tip is nevertheless registered for the box itself, which is what shownFor() must name.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
        target = area->viewport();
    QTest::mouseMove(target, target->rect().center());
    if (!tip) {
        // Either no hover wait started for this box, or it has run out: no tip either way.
        QTRY_VERIFY(!tips->isHoverPending());
        QVERIFY(!tips->isShowing());
        return;
    }
    QTRY_VERIFY(tips->isShowing());
    QCOMPARE(tips->shownFor(), w);
    BalloonTipWindow *win = tips->tipWindow();
    const QString expected = balloonTipText(f.screenId(), box);
    QCOMPARE(win->tipText(), expected);
    // Lines break at the text's own breaks and nowhere else.
    QCOMPARE(win->laidOutLines(), expected.split(u"\r\n"_s));
    QCOMPARE(win->backgroundColour(), QColor(89, 96, 225));
    QCOMPARE(win->textColour(), QColor(255, 255, 255));
    const QImage shot = win->grab().toImage();
    // Takes a point in the middle, five pixels above the lower edge, where the margin below the
    // text shows the plain background.
    QCOMPARE(QColor(shot.pixel(shot.width() / 2, shot.height() - 5)), QColor(89, 96, 225));
    bool white = false;
    // Looks for a single light pixel and stops at the first. The background has a lightness of
    // (225 + 89) / 2 = 157, so a value above 230 can only come from the strokes of the text.
    for (int y = 0; y < shot.height() && !white; ++y) {
        for (int x = 0; x < shot.width() && !white; ++x)
            white = QColor(shot.pixel(x, y)).lightness() > 230; // the strokes of the text
    }
    QVERIFY2(white, "no white text painted");

    // Leaving the box takes the tip away.
    QTest::mouseMove(control<QLabel>(&f, u"Label4"),
                     control<QLabel>(&f, u"Label4")->rect().center());
    QTRY_VERIFY(!tips->isShowing());
}

void TestExamples::balloonTipShowsOnAnInactiveScreen()
{
    Rig rig;
    rig.open(1);
    Form1 &f = rig.f1();
    QWidget other;
    other.setWindowTitle(u"別の窓"_s);
    // Placed to the right of the screen, which starts at (0, 0), so that the other window takes
    // the activation without covering the box under the pointer.
    other.setGeometry(900, 700, 200, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Makes sure that the screen really is inactive; otherwise the test would only repeat the
    // ordinary case.
    QVERIFY(!f.isActiveWindow());
    QTest::mouseMove(control<TextBox>(&f, u"Text3")->viewport(),
                     control<TextBox>(&f, u"Text3")->viewport()->rect().center());
    QTRY_VERIFY(f.tips()->isShowing());
    QCOMPARE(f.tips()->shownFor(), control<TextBox>(&f, u"Text3"));
}

// Leaving the program must take down the tip windows and the window hooks while the form objects
// still exist. That is why the loop can go on asking the forms after the workbench has reported
// its end.
void TestExamples::shutdownReleasesTipsAndHook()
{
    Rig rig;
    QVERIFY(rig.f1().tips()->tipWindow());
    QVERIFY(rig.f1().hook().isHooked());
    QVERIFY(rig.f2().hook().isHooked());
    QCOMPARE(rig.f1().tips()->tools().size(), 3);
    QCOMPARE(rig.f2().tips()->tools().size(), 2);
    QSignalSpy finished(rig.bench.get(), &Workbench::finished);
    // Answers Yes to whatever the exit asks, so that the test does not depend on the number of
    // questions.
    rig.env.dialogs.defaultAnswer = true;
    rig.bench->exitCommand(ScreenId::FrmHiper);
    QCOMPARE(finished.size(), 1);
    for (ExampleForm *f :
         {static_cast<ExampleForm *>(&rig.f1()), static_cast<ExampleForm *>(&rig.f2())}) {
        QVERIFY(!f->isVisible());
        QVERIFY(!f->hook().isHooked());
        QVERIFY(!f->tips()->tipWindow());
        // The list covers the whole program and not one form, so an entry left here would outlive
        // the form it points to.
        QVERIFY(!CSubclass::hookedWindows().contains(f));
        f->tips()->destroyTips(); // a second release is harmless
    }
}

// The hook watches a window's events and must pass them on. The test first checks that there is
// one hook to a window, then that events are seen, and finally that a click and a key still do
// their work.
void TestExamples::hookLetsEveryEventThrough()
{
    Rig rig;
    Form1 &f = rig.f1();
    QCOMPARE(CSubclass::hookedWindows().count(&f), 1);
    // A second hook on the same window is refused, as the hook list allows one per window.
    CSubclass again;
    QVERIFY(!again.install(&f));
    QCOMPARE(CSubclass::hookedWindows().count(&f), 1);

    QSignalSpy seen(&f.hook(), &CSubclass::WndProc);
    rig.open(1);
    // Resizing to the present size and the plain key that follows have no lasting effect; they are
    // there to send something through the hook.
    f.resize(f.width(), f.height()); // nothing may stop the window's own handling
    QTest::keyClick(&f, Qt::Key_A);
    QVERIFY(seen.size() > 0);
    // The window still works as before: its keys and its menus.
    click(control<PictureButton>(&f, u"Image1", 0));
    click(control<PictureButton>(&f, u"Image2", 2));
    control<TextBox>(&f, u"Text1")->setFocus();
    control<TextBox>(&f, u"Text1")->setSelection(0, 3);
    QTest::keyClick(control<TextBox>(&f, u"Text1"), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(control<TextBox>(&f, u"Text2")->text(), kSentenceA.left(3));
}

void TestExamples::gradientIsPaintedEdgeToEdge_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("end");
    QTest::newRow("screen ①") << 1 << QColor(128, 128, 255) << QColor(192, 255, 255);
    QTest::newRow("screen ②") << 2 << QColor(255, 192, 128) << QColor(255, 192, 255);
}

// Takes a picture of the body and follows single rows of it from the first colour on the left to
// the end colour on the right.
void TestExamples::gradientIsPaintedEdgeToEdge()
{
    QFETCH(int, screen);
    QFETCH(QColor, first);
    QFETCH(QColor, end);
    Rig rig;
    ExampleForm &f = rig.open(screen);
    QCOMPARE(control<GradientBackdrop>(&f, u"Backdrop")->geometry(), f.body()->rect());
    // Every pixel of a row, at the screen's own resolution, one step nearer the end colour
    // than the one to its left or as near: a column left unpainted or painted out of step
    // (a seam at a fractional scale) breaks the run.
    const auto towardsTheEnd = [&end](const QImage &img, int y, auto counts) {
        // Keeps the last pixel that counted. Columns covered by controls are skipped without
        // touching it, so the run goes on across a gap and a jump between the two sides is still
        // noticed.
        QColor prev = img.pixel(0, y);
        for (int x = 1; x < img.width(); ++x) {
            if (!counts(x))
                continue;
            const QColor c = img.pixel(x, y);
            // Each channel is compared by its distance from the end colour, which works for rising
            // and falling channels alike. Equal distances pass, since neighbouring columns often
            // share a colour.
            if (std::abs(c.red() - end.red()) > std::abs(prev.red() - end.red())
                || std::abs(c.green() - end.green()) > std::abs(prev.green() - end.green())
                || std::abs(c.blue() - end.blue()) > std::abs(prev.blue() - end.blue()))
                return u"%1 after %2 at %3,%4"_s.arg(c.name(), prev.name()).arg(x).arg(y);
            prev = c;
        }
        return QString();
    };
    for (int round = 0; round < 2; ++round) { // a repaint draws the same
        const QImage img = f.body()->grab().toImage();
        const qreal scale = img.devicePixelRatio();
        // Works in the picture's own pixels: at scale 1 this is the third row from the bottom, at
        // scale 1.5 it is qCeil(4.5) = 5 rows up. Rounding up keeps the distance from being less
        // than three logical pixels.
        const int y = img.height() - qCeil(3 * scale); // below every control
        QCOMPARE(QColor(img.pixel(0, y)), first);
        QString seam = towardsTheEnd(img, y, [](int) { return true; });
        QVERIFY2(seam.isEmpty(), qPrintable(seam));
        // Near the top only left of the buttons and right of the boxes.
        seam = towardsTheEnd(img, qCeil(5 * scale),
                             [scale](int x) { return x < 8 * scale || x > 766 * scale; });
        QVERIFY2(seam.isEmpty(), qPrintable(seam));
        const QColor last = img.pixel(img.width() - 1, y);
        // The left edge must hit its colour exactly, while the right may be off by one in each
        // channel, as the last column can lie one step short of the end.
        QVERIFY(std::abs(last.red() - end.red()) <= 1 && std::abs(last.green() - end.green()) <= 1
                && std::abs(last.blue() - end.blue()) <= 1);
        // Hiding and showing the screen makes it paint anew, so that the second round looks at a
        // fresh drawing.
        f.hide();
        f.show();
    }
}

// Needs no Rig, since a picture button draws itself without a screen around it. The sizes are
// those of real buttons, because how a word fits depends on them.
void TestExamples::pictureButtonsDrawTheirWord()
{
    PictureButton b;
    b.resize(73, 31);
    b.setPicture(Picture{u"基本の生活"_s, QColor(196, 152, 58), QColor(60, 40, 0)});
    QVERIFY(b.wordPointSize() >= 6.0);
    const QImage plain = b.grab().toImage();
    b.setBorder(true);
    const QImage chosen = b.grab().toImage();
    // The points lie in the middle of the left edge and of the top edge of a 73 by 31 button, away
    // from the corners. The plain picture is checked at the first one too, so the black really is
    // the border.
    QCOMPARE(QColor::fromRgba(chosen.pixel(0, 15)), QColor(Qt::black));
    QCOMPARE(QColor::fromRgba(chosen.pixel(36, 0)), QColor(Qt::black));
    QVERIFY(QColor::fromRgba(plain.pixel(0, 15)) != QColor(Qt::black));
    // Drawn at twice the resolution, the picture stays sharp: its word's strokes still
    // hold fully dark pixels.
    QPixmap hi(146, 62);
    // Set before rendering: painting then goes on in 73 by 31 logical units and fills all 146 by
    // 62 pixels.
    hi.setDevicePixelRatio(2.0);
    hi.fill(Qt::white);
    b.render(&hi);
    const QImage hiImg = hi.toImage();
    // Counts pixels that have exactly the word's colour. A small picture stretched to twice its
    // size would mix that colour with its surroundings and leave few or none; the border is black
    // and does not add to the count.
    int ink = 0;
    for (int y = 0; y < hiImg.height(); ++y) {
        for (int x = 0; x < hiImg.width(); ++x)
            ink += QColor(hiImg.pixel(x, y)) == QColor(60, 40, 0);
    }
    QVERIFY2(ink > 20, "the word is blurred or missing at 2x");
    QCOMPARE(b.wordLines(), QStringList{u"基本の生活"_s});

    // A long word on a narrow button goes on two lines rather than shrinking away.
    PictureButton band;
    band.resize(twipsToPixels(1050), twipsToPixels(465));
    band.setPicture(Picture{u"所見の保存箱"_s, QColor(222, 158, 44), QColor(80, 50, 0)});
    QCOMPARE(band.wordLines(), (QStringList{u"所見の"_s, u"保存箱"_s}));
    QVERIFY(band.wordPointSize() >= 8.0);
    // The same button gets a short word next. It has to go back to one line and a larger size, so
    // nothing of the previous fitting may be kept.
    band.setPicture(Picture{u"国語"_s, QColor(226, 92, 92), QColor(80, 20, 20)});
    QCOMPARE(band.wordLines(), QStringList{u"国語"_s});
    QVERIFY(band.wordPointSize() >= 10.0);

    b.clearPicture();
    b.setBorder(false);
    // The accessible name follows the picture's word, so clearing the picture must clear it too; a
    // screen reader would otherwise read out a category that is no longer there.
    QVERIFY(b.accessibleName().isEmpty());
}

// Walks through the screens to take pictures, with a few checks so that a picture of an empty pane
// does not go unnoticed.
void TestExamples::screenshots()
{
    Rig rig;
    // The delivered examples, where they are already in the source tree.
    const QDir delivered(QStringLiteral(KOTOPAL_SOURCE_DIR "/data/Data"));
    // Replaces the rig's short fixtures where a file of the same name exists. If the folder is not
    // there the list is empty, and the fixtures stay in use.
    for (const QString &name : delivered.entryList({u"*.dat"_s}, QDir::Files)) {
        QFile in(delivered.filePath(name));
        if (in.open(QIODevice::ReadOnly))
            rig.env.folder.write(u"Data/"_s + name, in.readAll());
    }
    Form1 &f1 = rig.f1();
    rig.open(1);
    test::saveScreenshot(&f1, u"form1_start"_s);
    click(control<PictureButton>(&f1, u"Image1", 0));
    click(control<PictureButton>(&f1, u"Image2", 2));
    QVERIFY(!control<TextBox>(&f1, u"Text1")->text().isEmpty());
    // The drag is limited to the first block and to 30 characters, so it stays at the top of the
    // pane whatever the length of the delivered text.
    const QString first = control<TextBox>(&f1, u"Text1")->document()->firstBlock().text();
    drag(control<TextBox>(&f1, u"Text1"), 0, int(qMin<qsizetype>(first.size(), 30)));
    test::saveScreenshot(&f1, u"form1_kokugo_yomu"_s);

    Form2 &f2 = rig.f2();
    // The user is on screen ① by now, so the switch has to name that screen; Rig::open would give
    // screen ③ as the starting point.
    rig.bench->runSwitch(ScreenId::Form1, SwitchControl::Command5);
    test::saveScreenshot(&f2, u"form2_start"_s);
    click(control<PictureButton>(&f2, u"Image1", 2));
    click(control<PictureButton>(&f2, u"Image2", 4));
    QVERIFY(!control<TextBox>(&f2, u"Text1")->text().isEmpty());
    test::saveScreenshot(&f2, u"form2_koudou"_s);
    click(control<PictureButton>(&f2, u"Image1", 3));
    test::saveScreenshot(&f2, u"form2_savebox"_s);

    // A teacher's 国語・書く without three remarks of the new edition kept beside it.
    const QByteArray edition = rig.env.folder.read(u"Data/x12.dat"_s);
    // Splitting at the line feed leaves the CR at the end of each piece, so joining with the line
    // feed again gives the original bytes for the lines that remain.
    QList<QByteArray> lines = edition.split('\n');
    // Removes from the back to the front. Taking out index 2 first would shift the lines behind
    // it, and 5 and 10 would then hit different ones. The text needs at least eleven lines for
    // these indexes to exist.
    for (int i : {10, 5, 2})
        lines.removeAt(i);
    // The complete text becomes the new edition and the shortened one the teacher's file, so the
    // strip must offer exactly the three lines that were taken out.
    rig.env.folder.write(u"Data/x12.new.dat"_s, edition);
    rig.env.folder.write(u"Data/x12.dat"_s, lines.join('\n'));
    rig.bench->runSwitch(ScreenId::Form2, SwitchControl::Command5);
    click(control<PictureButton>(&f1, u"Image1", 0));
    click(control<PictureButton>(&f1, u"Image2", 1));
    QCOMPARE(
        control<QListWidget>(control<NewEditionPanel>(&f1, u"newEditionPanel"), u"newEditionList")
            ->count(),
        3);
    control<QListWidget>(control<NewEditionPanel>(&f1, u"newEditionPanel"), u"newEditionList")
        ->item(1)
        ->setCheckState(Qt::Checked);
    test::saveScreenshot(&f1, u"form1_new_edition"_s);
}

// Supplies main() with a QApplication. As the test class is declared in a .cpp file, its moc code
// has to be included in the same file, after the class.
QTEST_MAIN(TestExamples)
#include "tst_examples.moc"
