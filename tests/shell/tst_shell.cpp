// The workbench: the twelve screen switches, the continue reminder across runs, minimise,
// the exit questions and the start window.
#include "help/UsageWindow.h"
#include "help/frmAbout.h"
#include "platform/core/SingleInstance.h"
#include "shell/ExampleScreen.h"
#include "shell/Formdai.h"
#include "shell/Workbench.h"
#include "shell/core/Captions.h"
#include "shell/core/SwitchTable.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"
#include "tests/support/Screenshots.h"
#include "tests/support/core/RunningCopy.h"

#include <QApplication>
#include <QLabel>
#include <QLocalSocket>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;

namespace {

// Screens with only what the workbench itself relies on.
class ExampleStandIn : public ExampleScreen {
public:
    // Built for Form1 and Form2 only; the id picks which caption prefix the base class gets.
    // captionDateAndBounce() relies on this, since the title it expects is that prefix followed by
    // the date.
    ExampleStandIn(Workbench &b, ScreenId id)
        : ExampleScreen(b, id, id == ScreenId::Form1 ? form1CaptionPrefix() : form2CaptionPrefix())
    {
        buildMenus(u"★ 画面 移動(&J)"_s, {});
    }
    // Counts the calls instead of stopping anything, so switches() can check that leaving Form1
    // stops the rotation exactly once and that a switch from another screen leaves Form1's count
    // at 0.
    void stopHintRotation() override { ++stops; }
    int stops = 0;
};

// Adds nothing to WorkScreen but the fixed id FrmHiper, so whatever the tests see on this screen
// comes from the base class and the workbench.
class ClassStandIn : public WorkScreen {
public:
    explicit ClassStandIn(Workbench &b) : WorkScreen(b, ScreenId::FrmHiper) {}
};

Workbench::Factories standIns()
{
    Workbench::Factories f;
    f.form1 = [](Workbench &b) -> ExampleScreen * {
        return new ExampleStandIn(b, ScreenId::Form1);
    };
    f.form2 = [](Workbench &b) -> ExampleScreen * {
        return new ExampleStandIn(b, ScreenId::Form2);
    };
    f.frmHiper = [](Workbench &b) -> WorkScreen * { return new ClassStandIn(b); };
    f.usageWindow = createUsageWindow;
    f.about = createAboutBox;
    return f;
}

// The reminder is told from other recorded dialogs by this title alone, so an exit question in the
// same list is not counted.
const QString kReminderTitle = u"ご注意！"_s;

// Counts over everything recorded since the last clear(). A test that wants the reminders of one
// step has to clear the dialogs just before it.
int remindersShown(const test::ScriptedDialogs &d)
{
    int n = 0;
    for (const auto &c : d.calls)
        n += c.title == kReminderTitle ? 1 : 0;
    return n;
}

// The cast is unchecked: it holds only for a bench built with standIns(), whose form1 factory
// makes an ExampleStandIn.
ExampleStandIn &form1Of(Workbench &b)
{
    return static_cast<ExampleStandIn &>(b.form1());
}

} // namespace

// Each test builds its own TestEnv, whose settings, dialogs, launcher and clock stand in for the
// real ones, and starts a Workbench with startFromOk(), which leaves FrmHiper on show. Most then
// drive it through runSwitch(), minimise() or exitCommand() and read the outcome from the windows
// and from what the doubles recorded. The data rows give screens as ints: 0 is Form1, 1 is Form2
// and 2 is FrmHiper.
class TestShell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startShowsClassScreenAndItsUsageWindow();
    void switches_data();
    void switches();
    void switchMenusAndButtonsRunTheirRows();
    void reminderAcrossRuns_data();
    void reminderAcrossRuns();
    void noPointerNoReminder();
    void exitQuestions_data();
    void exitQuestions();
    void windowSystemCloseAsksToo();
    void minimise();
    void framesStandAtTheDesignPlaces_data();
    void framesStandAtTheDesignPlaces();
    void switchNeverShowsAMinimisedScreen_data();
    void switchNeverShowsAMinimisedScreen();
    void usageWindowsOneAtATime();
    void aboutBox();
    void aboutBoxTextsAreWhole_data();
    void aboutBoxTextsAreWhole();
    void startWindow();
    void captionDateAndBounce();
    void screenshots();
};

// Neither the reminder flag nor ydata.dtt is set up here, so the start has to pass without a
// dialog. Form1 and Form2 can be asked for but must not be visible.
void TestShell::startShowsClassScreenAndItsUsageWindow()
{
    test::TestEnv env;
    Workbench bench(env.services, standIns());
    bench.startFromOk();
    QVERIFY(!bench.form1().isVisible());
    QVERIFY(!bench.form2().isVisible());
    QVERIFY(bench.frmHiper().isVisible());
    QVERIFY(bench.usageWindow(ScreenId::FrmHiper));
    QVERIFY(bench.usageWindow(ScreenId::FrmHiper)->isVisible());
    QCOMPARE(bench.usageWindow(ScreenId::FrmHiper)->windowTitle(), u"Kotopalの使い方 ３"_s);
    QVERIFY(env.dialogs.calls.isEmpty());
}

// One row for each entry of the program's own switch table, so a new entry is tested without a
// change here. The expectations follow from the two ends of the switch: leaving Form1 stops the
// rotation, entering FrmHiper reminds.
void TestShell::switches_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<SwitchControl>("control");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("stopsRotation");
    QTest::addColumn<bool>("remindsOnEntry");
    for (const SwitchRow &row : switchTable()) {
        // Adds 1 to the screen's value, so a switch on Form1 (0) gets a row name starting with "1
        // ". The bytes are kept in a local variable because newRow() takes a plain pointer, which
        // must stay valid during the call.
        const QByteArray name =
            (QString::number(int(row.from) + 1) + u' ' + designName(row.control)).toUtf8();
        QTest::newRow(name.constData())
            << int(row.from) << row.control << int(row.to) << (row.from == ScreenId::Form1)
            << (row.to == ScreenId::FrmHiper);
    }
}

// Runs one switch from a prepared state and checks what it carries along: the text of Text3, the
// usage windows, the hint position, the rotation and the reminder flag.
void TestShell::switches()
{
    QFETCH(int, from);
    QFETCH(SwitchControl, control);
    QFETCH(int, to);
    QFETCH(bool, stopsRotation);
    QFETCH(bool, remindsOnEntry);
    const auto source = ScreenId(from), target = ScreenId(to);

    test::TestEnv env;
    // A reminder needs both this file and a flag of 0 at the start. Without the file none would
    // show, as noPointerNoReminder() checks; with a flag of 1 it would show in startFromOk() and
    // not on the switch.
    QVERIFY(env.folder.write(u"ydata.dtt"_s, "set\r\n"));
    env.settings.setValue(u"Sazanami"_s, u"startup"_s, u"zdata"_s, u"0"_s);
    Workbench bench(env.services, standIns());
    bench.startFromOk();
    // startFromOk() has opened only FrmHiper's usage window. The other two must exist as well,
    // because the loop below uses the pointer for each screen unchecked.
    for (ScreenId id : {ScreenId::Form1, ScreenId::Form2})
        bench.openUsageWindow(id);
    // Bring the source screen forward the way a user would have come to it.
    for (ScreenId id : {ScreenId::Form1, ScreenId::Form2, ScreenId::FrmHiper}) {
        // The visibility is set directly rather than by runSwitch(): a real switch into FrmHiper
        // would use up the reminder, and one out of Form1 would already add to its stop count.
        bench.screen(id).setVisible(id == source);
        bench.usageWindow(id)->setVisible(id == source);
        // Old text goes into all three screens, so that the check after the switch also proves the
        // replacement on the screen that is neither source nor target.
        test::control<TextBox>(&bench.screen(id), u"Text3")->setText(u"前の文"_s);
    }
    test::control<TextBox>(&bench.screen(source), u"Text3")->setText(u"国語の所見\n二行目"_s);
    // Any values other than 0 would do; they make the reset to 0 after the switch visible.
    bench.state().hintTopic = 4;
    bench.state().hintStep = 3;
    env.dialogs.clear();

    bench.runSwitch(source, control);

    QVERIFY(!bench.screen(source).isVisible());
    QVERIFY(bench.screen(target).isVisible());
    for (ScreenId id : {ScreenId::Form1, ScreenId::Form2, ScreenId::FrmHiper})
        QCOMPARE(test::control<TextBox>(&bench.screen(id), u"Text3")->text(),
                 u"国語の所見\n二行目"_s);
    QVERIFY(bench.usageWindow(target)->isVisible());
    QVERIFY(!bench.usageWindow(source)->isVisible());
    QCOMPARE(bench.state().hintTopic, 0);
    QCOMPARE(bench.state().hintStep, 0);
    QCOMPARE(form1Of(bench).stops, stopsRotation ? 1 : 0);
    QCOMPARE(remindersShown(env.dialogs), remindsOnEntry ? 1 : 0);
    // Entering FrmHiper stores 1, entering another screen stores 0. The stored value thus tells
    // the next run which kind of screen was on show last.
    QCOMPARE(env.settings.reminder(), std::optional<QString>(remindsOnEntry ? u"1"_s : u"0"_s));
    // The caret of a replaced box stands at its start.
    QCOMPARE(test::control<TextBox>(&bench.screen(target), u"Text3")->selStart(), 0);
}

// Checks that a switch started by a button carries the text along, and that a control with no row
// for the given screen leaves everything as it is.
void TestShell::switchMenusAndButtonsRunTheirRows()
{
    test::TestEnv env;
    Workbench bench(env.services, standIns());
    bench.startFromOk();
    // A switch button made by a screen runs the row of its own name.
    auto *button = new QPushButton(&bench.frmHiper());
    // With bench as the context object, the connection ends when bench is destroyed and the lambda
    // cannot run on a dead reference. Command2 on FrmHiper leads to Form1.
    QObject::connect(button, &QPushButton::clicked, &bench,
                     [&bench] { bench.runSwitch(ScreenId::FrmHiper, SwitchControl::Command2); });
    control<TextBox>(&bench.frmHiper(), u"Text3")->setText(u"持っていく"_s);
    button->click();
    QVERIFY(bench.form1().isVisible());
    QCOMPARE(control<TextBox>(&bench.form1(), u"Text3")->text(), u"持っていく"_s);
    // A control that another screen has, but this one not, switches nothing.
    bench.runSwitch(ScreenId::Form1, SwitchControl::mnujump1);
    QVERIFY(bench.form1().isVisible());
}

// Each row gives the flag left by the last run and the reminders expected at the start and on the
// first two returns to FrmHiper. They add up to one in every row: a run that reminded at the start
// does not do so on the entries that follow.
void TestShell::reminderAcrossRuns_data()
{
    QTest::addColumn<QString>("flagAtStart");
    QTest::addColumn<int>("atStart");
    QTest::addColumn<int>("onFirstEntry");
    QTest::addColumn<int>("onSecondEntry");
    QTest::newRow("last run ended on screen 3") << u"1"_s << 1 << 0 << 0;
    QTest::newRow("last run ended on screen 1 or 2") << u"0"_s << 0 << 1 << 0;
    // A null string means that no flag is written at all; the result must be the same as for a
    // stored 0.
    QTest::newRow("first run ever") << QString() << 0 << 1 << 0;
}

// Two workbenches run one after the other on the same TestEnv, so the settings and the folder
// carry over as they do between two runs of the program. The inner block ends the first one before
// the second is made.
void TestShell::reminderAcrossRuns()
{
    QFETCH(QString, flagAtStart);
    QFETCH(int, atStart);
    QFETCH(int, onFirstEntry);
    QFETCH(int, onSecondEntry);
    test::TestEnv env;
    QVERIFY(env.folder.write(u"ydata.dtt"_s, "A\r\n"));
    // isNull() and not isEmpty(): only the null string of the last row means that the setting is
    // missing.
    if (!flagAtStart.isNull())
        env.settings.setValue(u"Sazanami"_s, u"startup"_s, u"zdata"_s, flagAtStart);
    {
        Workbench bench(env.services, standIns());
        bench.startFromOk();
        QCOMPARE(remindersShown(env.dialogs), atStart);
        env.dialogs.clear();
        // Command2 takes FrmHiper to Form1 and Command6 brings it back, which makes the first
        // entry. The next pair goes by way of Form2 for the second, so the reminder is shown to
        // depend on the entry and not on where it comes from.
        bench.runSwitch(ScreenId::FrmHiper, SwitchControl::Command2);
        bench.runSwitch(ScreenId::Form1, SwitchControl::Command6);
        QCOMPARE(remindersShown(env.dialogs), onFirstEntry);
        env.dialogs.clear();
        bench.runSwitch(ScreenId::FrmHiper, SwitchControl::Command5);
        bench.runSwitch(ScreenId::Form2, SwitchControl::mnujump3);
        QCOMPARE(remindersShown(env.dialogs), onSecondEntry);

        // Exit from screen ① answered No still writes 0: the next entry reminds again.
        bench.runSwitch(ScreenId::FrmHiper, SwitchControl::Command2);
        // The answer is queued before exitCommand(), because the question is asked and answered
        // within that call.
        env.dialogs.answers.enqueue(false);
        env.dialogs.clear();
        bench.exitCommand(ScreenId::Form1);
        QCOMPARE(env.settings.reminder(), std::optional<QString>(u"0"_s));
        // The exit question is in the recorded calls too, since nothing was cleared after it; the
        // count of 1 is the reminder alone. It shows that the 0 written by the refused exit makes
        // a reminder due again within the same run.
        bench.runSwitch(ScreenId::Form1, SwitchControl::mnujump3);
        QCOMPARE(remindersShown(env.dialogs), 1);

        // Leaving from screen ③ this time.
        env.dialogs.answers.enqueue(true);
        // Exit from FrmHiper stores 1, and that value is what makes the next workbench remind at
        // its start.
        bench.exitCommand(ScreenId::FrmHiper);
        QCOMPARE(env.settings.reminder(), std::optional<QString>(u"1"_s));
    }
    // The next run: the reminder shows at start, once.
    env.dialogs.clear();
    Workbench next(env.services, standIns());
    next.startFromOk();
    QCOMPARE(remindersShown(env.dialogs), 1);
    QCOMPARE(
        env.dialogs.calls.last().text,
        u"前回の所見作成の続きをする場合は、\r\n\r\n必ず右上の　「作成データの読み込み」　から、\r\n\r\n前回の保存データを読み込んで始めて下さい！　"_s);
    QCOMPARE(env.dialogs.calls.last().icon, MessageIcon::None);
    // Nothing is cleared before this round trip, so the count stays at 1 only if returning to
    // FrmHiper adds no reminder to the one shown at the start.
    next.runSwitch(ScreenId::FrmHiper, SwitchControl::mnujump1);
    next.runSwitch(ScreenId::Form1, SwitchControl::Command6);
    QCOMPARE(remindersShown(env.dialogs), 1);
}

// The flag is 1, which would bring a reminder at the start if ydata.dtt existed. Without that file
// neither the start nor a later entry may remind.
void TestShell::noPointerNoReminder()
{
    test::TestEnv env;
    env.settings.setValue(u"Sazanami"_s, u"startup"_s, u"zdata"_s, u"1"_s);
    Workbench bench(env.services, standIns());
    bench.startFromOk();
    bench.runSwitch(ScreenId::FrmHiper, SwitchControl::Command2);
    bench.runSwitch(ScreenId::Form1, SwitchControl::Command6);
    QCOMPARE(remindersShown(env.dialogs), 0);
    // Taken after the first round trip, so only the second one is measured: going to Form2 and
    // back must not write to the settings.
    const int writesBefore = env.settings.writes;
    bench.runSwitch(ScreenId::FrmHiper, SwitchControl::Command5);
    bench.runSwitch(ScreenId::Form2, SwitchControl::Command6);
    QCOMPARE(env.settings.writes, writesBefore);
}

// The question depends on the screen and on its stock: Form1 and Form2 ask a plain question when
// Text4 is empty and name the stock when it is not, while FrmHiper warns of unsaved data. The flag
// is 1 for FrmHiper and 0 for the other two.
void TestShell::exitQuestions_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("stock");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("flag");
    QTest::newRow("screen 1, empty stock") << 0 << QString() << u"終了しますか？"_s << u"0"_s;
    QTest::newRow("screen 1, stock")
        << 0 << u"1-よくできました。\n\n"_s
        << u"「 所見ストック 」にデータがあります。終了しますか？"_s << u"0"_s;
    QTest::newRow("screen 2, stock")
        << 1 << u"1-a\n\n"_s << u"「 所見ストック 」にデータがあります。終了しますか？"_s << u"0"_s;
    QTest::newRow("screen 3") << 2 << QString()
                              << u"保存していないデータがあれば消失します。　終了しますか？"_s
                              << u"1"_s;
}

void TestShell::exitQuestions()
{
    QFETCH(int, screen);
    QFETCH(QString, stock);
    QFETCH(QString, question);
    QFETCH(QString, flag);
    // Both answers get a fresh environment, so the stored flag and the recorded calls cannot come
    // from the other pass.
    for (bool yes : {false, true}) {
        test::TestEnv env;
        Workbench bench(env.services, standIns());
        QSignalSpy finished(&bench, &Workbench::finished);
        bench.startFromOk();
        // Only the screen's own stock counts.
        control<TextBox>(&bench.form1(), u"Text4")->setText(screen == 0 ? stock : QString());
        // Form2 holds a foreign stock whenever it is not the screen under test. For the row of
        // Form1 with an empty stock this means that the plain question must come although Form2
        // has text.
        control<TextBox>(&bench.form2(), u"Text4")->setText(screen == 1 ? stock : u"1-other\n\n"_s);
        env.dialogs.answers.enqueue(yes);
        bench.exitCommand(ScreenId(screen));
        // No ydata.dtt exists here, so the start shows no reminder and the exit question is the
        // single call.
        QCOMPARE(env.dialogs.calls.size(), 1);
        QCOMPARE(env.dialogs.calls[0].kind, test::DialogCall::YesNo);
        QCOMPARE(env.dialogs.calls[0].text, question);
        QCOMPARE(env.dialogs.calls[0].icon, MessageIcon::Question);
        // Checked for both answers: the flag is stored even when the teacher says No.
        QCOMPARE(env.settings.reminder(), std::optional<QString>(flag));
        QCOMPARE(finished.size(), yes ? 1 : 0);
        // The test never switches, so FrmHiper is the visible screen in every row, including those
        // that exit from Form1 or Form2. It goes away only on Yes.
        QCOMPARE(bench.frmHiper().isVisible(), !yes);
    }
}

void TestShell::windowSystemCloseAsksToo()
{
    test::TestEnv env;
    Workbench bench(env.services, standIns());
    bench.startFromOk();
    // Queued before close(), so that the answer is ready whenever the question comes. The check
    // below polls for the question, as it may come only after close() has returned.
    env.dialogs.answers.enqueue(false);
    QVERIFY(!bench.frmHiper().close()); // Alt+F4: refused, the exit command asks
    QTRY_COMPARE(env.dialogs.calls.size(), 1);
    QCOMPARE(env.dialogs.calls[0].text,
             u"保存していないデータがあれば消失します。　終了しますか？"_s);
    QVERIFY(bench.frmHiper().isVisible());

    // A window that refuses (the editor with unsaved work) keeps every screen open.
    class Refuser : public QWidget {
    protected:
        // An ignored close event makes close() return false and leaves the window open.
        void closeEvent(QCloseEvent *e) override { e->ignore(); }
    };
    auto *editor = new Refuser;
    editor->show();
    // Registering the window makes the exit take it into account. Although the question is
    // answered Yes, its refusal must keep finished() from being emitted and FrmHiper from closing.
    bench.registerWindow(editor);
    QSignalSpy finished(&bench, &Workbench::finished);
    env.dialogs.answers.enqueue(true);
    bench.exitCommand(ScreenId::FrmHiper);
    QCOMPARE(finished.size(), 0);
    QVERIFY(bench.frmHiper().isVisible());
    QVERIFY(editor->isVisible());
    // The window was made without a parent, so the test has to delete it itself.
    delete editor;
}

void TestShell::minimise()
{
    test::TestEnv env;
    Workbench bench(env.services, standIns());
    bench.startFromOk();
    bench.runSwitch(ScreenId::FrmHiper, SwitchControl::Command2);
    // Usage window ① never opened: only the screen is minimised.
    bench.minimise(ScreenId::Form1);
    QVERIFY(bench.form1().isMinimized());
    QVERIFY(!bench.usageWindow(ScreenId::Form1));
    // Minimising Form1 must not touch the usage window of another screen.
    QVERIFY(!bench.usageWindow(ScreenId::FrmHiper)->isMinimized());
    // Restores Form1 before it is left, so the second half starts without a minimised screen.
    // FrmHiper has an open usage window, and there both go down together.
    bench.form1().showNormal();
    bench.runSwitch(ScreenId::Form1, SwitchControl::Command6);
    bench.minimise(ScreenId::FrmHiper);
    QVERIFY(bench.frmHiper().isMinimized());
    QVERIFY(bench.usageWindow(ScreenId::FrmHiper)->isMinimized());
}

void TestShell::framesStandAtTheDesignPlaces_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<bool>("usage"); // the screen's usage window instead of the screen
    QTest::newRow("screen ①") << 0 << false;
    QTest::newRow("screen ②") << 1 << false;
    QTest::newRow("screen ③") << 2 << false;
    QTest::newRow("usage window ①") << 0 << true;
    QTest::newRow("usage window ②") << 1 << true;
    QTest::newRow("usage window ③") << 2 << true;
}

void TestShell::framesStandAtTheDesignPlaces()
{
    QFETCH(int, screen);
    QFETCH(bool, usage);
    const auto id = ScreenId(screen);
    test::TestEnv env;
    Workbench bench(env.services, standIns());
    bench.startFromOk();
    // The start leaves FrmHiper and its usage window open, so only the other two screens need a
    // switch and an explicit opening.
    if (id != ScreenId::FrmHiper) {
        bench.runSwitch(ScreenId::FrmHiper,
                        id == ScreenId::Form1 ? SwitchControl::Command2 : SwitchControl::Command5);
        bench.openUsageWindow(id);
    }
    QWidget *w = usage ? bench.usageWindow(id) : &bench.screen(id);
    QVERIFY(w && w->isVisible());
    // The frame is known only once the window is on show, so the geometry is not read before that.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Relative to the work area, not to the whole screen. A screen belongs at its corner; a usage
    // window's place depends on how wide the body of its screen is.
    const QPoint design =
        usage ? UsageWindow::placement(id, bench.screen(id).body()->width()).topLeft()
              : QPoint(0, 0);
    // The frame, not the client area, stands there: the title bar is on the screen. Where
    // that runs over an edge of the work area (usage window ③ beside the narrow stand-in
    // screen starts left of the screen; on a screen 768 pixels high it runs below), the frame
    // is moved onto the area along that axis, once the window manager has framed it, and
    // stays at the design's place along the other.
    const auto placedOnAxis = [](int at, int size, int first, int last, int designed) {
        // Both ends count, as in QRect, hence the -1. With an area from 0 to 767 and a size of
        // 300, a design place of 468 ends at 767 and fits, so the frame must stand exactly there.
        // A place of 469 would end at 768; then any position from 0 to 468 passes.
        const bool fits = designed >= first && designed + size - 1 <= last;
        return fits ? at == designed : at >= first && at + size - 1 <= last;
    };
    const auto placed = [&] {
        // Read afresh on each call, because the check below repeats until the window manager has
        // put the frame in place.
        const QRect frame = w->frameGeometry();
        const QPoint designed = area.topLeft() + design;
        return placedOnAxis(frame.x(), frame.width(), area.left(), area.right(), designed.x())
               && placedOnAxis(frame.y(), frame.height(), area.top(), area.bottom(), designed.y());
    };
    QTRY_VERIFY2(placed(), qPrintable(u"frame at %1,%2 %3×%4, design place %5,%6"_s
                                          .arg(w->frameGeometry().x())
                                          .arg(w->frameGeometry().y())
                                          .arg(w->frameGeometry().width())
                                          .arg(w->frameGeometry().height())
                                          .arg(area.left() + design.x())
                                          .arg(area.top() + design.y())));
    // geometry() leaves out the frame, so this checks the client area separately: it may not start
    // above the work area.
    QVERIFY(w->geometry().top() >= area.top());
}

void TestShell::switchNeverShowsAMinimisedScreen_data()
{
    // The screen minimised, then left (still minimised) and entered again by a switch.
    QTest::addColumn<int>("screen");
    QTest::addColumn<SwitchControl>("leave"); // switch control on that screen
    QTest::addColumn<int>("via");
    QTest::addColumn<SwitchControl>("back"); // switch control on `via` that returns
    QTest::newRow("③ → ① → ③") << 2 << SwitchControl::Command2 << 0 << SwitchControl::Command6;
    QTest::newRow("③ → ② → ③") << 2 << SwitchControl::mnujump2 << 1 << SwitchControl::mnujump3;
    // The same control leads to different places depending on its screen: Command5 takes Form1 to
    // Form2 and Form2 to Form1, while on FrmHiper it leads to Form2.
    QTest::newRow("① → ② → ①") << 0 << SwitchControl::Command5 << 1 << SwitchControl::Command5;
    QTest::newRow("② → ③ → ②") << 1 << SwitchControl::Command6 << 2 << SwitchControl::Command5;
}

void TestShell::switchNeverShowsAMinimisedScreen()
{
    QFETCH(int, screen);
    QFETCH(SwitchControl, leave);
    QFETCH(int, via);
    QFETCH(SwitchControl, back);
    const auto id = ScreenId(screen), other = ScreenId(via);
    test::TestEnv env;
    Workbench bench(env.services, standIns());
    bench.startFromOk();
    // With these and the one opened at the start every screen has a usage window, so the pointers
    // used below are not null.
    for (ScreenId u : {ScreenId::Form1, ScreenId::Form2})
        bench.openUsageWindow(u);
    // Come to the screen the way a user would.
    if (id != ScreenId::FrmHiper)
        bench.runSwitch(ScreenId::FrmHiper,
                        id == ScreenId::Form1 ? SwitchControl::Command2 : SwitchControl::Command5);
    QVERIFY(bench.screen(id).isVisible());
    bench.minimise(id);
    QVERIFY(bench.screen(id).isMinimized());
    QVERIFY(bench.usageWindow(id)->isMinimized());

    // Two rounds: a screen minimised once must not come back minimised later either.
    for (int round = 0; round < 2; ++round) {
        // In round 0 the screen is left while minimised, in round 1 while normal. A minimised
        // state remembered from the first round would show up in the second.
        bench.runSwitch(id, leave);
        QVERIFY(!bench.screen(other).isMinimized());
        QVERIFY(bench.screen(other).isVisible());
        bench.runSwitch(other, back);
        QVERIFY2(!bench.screen(id).isMinimized(), "the screen came back minimised");
        QVERIFY(bench.screen(id).isVisible());
        QVERIFY(!bench.usageWindow(id)->isMinimized());
        QVERIFY(bench.usageWindow(id)->isVisible());
    }
}

// A usage window exists at most once per screen: asking for it again brings a message and no
// second window. The test then goes through the ways in which each kind of window closes.
void TestShell::usageWindowsOneAtATime()
{
    test::TestEnv env;
    Workbench bench(env.services, standIns());
    bench.startFromOk();
    bench.runSwitch(ScreenId::FrmHiper, SwitchControl::Command5);
    bench.openUsageWindow(ScreenId::Form2);
    auto *usage = qobject_cast<UsageWindow *>(bench.usageWindow(ScreenId::Form2));
    QVERIFY(usage && usage->isVisible());
    QCOMPARE(usage->windowTitle(), u"Kotopalの使い方 2"_s);
    QVERIFY(env.dialogs.calls.isEmpty());
    // The window of Form2 is already open, so this call must end in the message.
    bench.openUsageWindow(ScreenId::Form2);
    QCOMPARE(env.dialogs.calls.size(), 1);
    QCOMPARE(
        env.dialogs.calls[0].text,
        u"「使い方」は、起動中か、または最小化されています。\n\rタスクバーに見あたりませんか。"_s);
    // This window has been open since the start and was put out of sight by the switch to Form2;
    // it still counts as open. Its message differs from the one above only by the missing "、"
    // after "は", so the two texts cannot be shared.
    bench.openUsageWindow(ScreenId::FrmHiper);
    QCOMPARE(
        env.dialogs.calls[1].text,
        u"「使い方」は起動中か、または最小化されています。\n\rタスクバーに見あたりませんか。"_s);

    // Clicking a label keeps it; clicking the background or typing a letter closes ① and ②.
    auto *label = usage->findChild<QLabel *>(u"Label2(3)"_s);
    QVERIFY(label);
    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY(bench.usageWindow(ScreenId::Form2));
    // Five pixels in from the lower left corner, so that the click lands on the background. The
    // window closes through this, so the old pointer is not used again and later steps ask the
    // bench for the new window.
    QTest::mouseClick(usage, Qt::LeftButton, {}, QPoint(5, usage->height() - 5));
    QTRY_VERIFY(!bench.usageWindow(ScreenId::Form2));
    bench.openUsageWindow(ScreenId::Form2);
    QVERIFY(bench.usageWindow(ScreenId::Form2));
    // It opens again at its place: its frame, title bar included, at the design position.
    QTRY_COMPARE(bench.usageWindow(ScreenId::Form2)->frameGeometry().topLeft(),
                 UsageWindow::placement(ScreenId::Form2, bench.form2().body()->width()).topLeft());
    QTest::keyClick(bench.usageWindow(ScreenId::Form2), Qt::Key_A);
    QTRY_VERIFY(!bench.usageWindow(ScreenId::Form2));

    // Usage window ③ closes only by its button or its close box.
    auto *three = qobject_cast<UsageWindow *>(bench.usageWindow(ScreenId::FrmHiper));
    QTest::mouseClick(three, Qt::LeftButton, {}, QPoint(5, three->height() - 5));
    QTest::keyClick(three, Qt::Key_A);
    // Neither the click on the background nor the letter may have closed it, though both close the
    // window of Form2.
    QVERIFY(bench.usageWindow(ScreenId::FrmHiper));
    control<QPushButton>(three, u"Command1")->click();
    QTRY_VERIFY(!bench.usageWindow(ScreenId::FrmHiper));

    // The link of usage window ③ opens the maker's page.
    bench.openUsageWindow(ScreenId::FrmHiper);
    // Fetched again because the earlier pointer belonged to the window that has just closed.
    three = qobject_cast<UsageWindow *>(bench.usageWindow(ScreenId::FrmHiper));
    QTest::mouseClick(control<QLabel>(three, u"Image1"), Qt::LeftButton);
    // The launcher double records the page instead of opening a browser.
    QCOMPARE(env.launcher.pages.size(), 1);
    QVERIFY(env.launcher.pages[0].startsWith(u"https://"_s));
}

// Goes through the box's controls in turn. The counts of dialogs and launched programs build up
// over the steps, because nothing is cleared in between.
void TestShell::aboutBox()
{
    test::TestEnv env;
    Workbench bench(env.services, standIns());
    bench.startFromOk();
    bench.openAbout();
    auto *about = qobject_cast<frmAbout *>(bench.aboutBox());
    QVERIFY(about && about->isVisible());
    QCOMPARE(about->windowTitle(), u"ﾊﾞｰｼﾞｮﾝ情報 "_s);
    QCOMPARE(control<QLabel>(about, u"lblVersion")->text(), u"ﾊﾞｰｼﾞｮﾝ 1.8.5"_s);
    bench.openAbout();
    QCOMPARE(bench.aboutBox(), about); // brought forward, not a second one

    // No system information tool installed: the message, and the box stays.
    control<QPushButton>(about, u"cmdSysInfo")->click();
    QCOMPARE(env.dialogs.calls.size(), 1);
    QCOMPARE(env.dialogs.calls[0].text, u"現時点ではｼｽﾃﾑ情報を使用できません"_s);
    QVERIFY(about->isVisible());
    // Adding a tool to the double's list is enough for the same button to start it. The dialog
    // count staying at 1 shows that the message did not come a second time.
    env.launcher.installed << u"gnome-system-monitor"_s;
    control<QPushButton>(about, u"cmdSysInfo")->click();
    QCOMPARE(env.launcher.programs.size(), 1);
    QCOMPARE(env.dialogs.calls.size(), 1);

    QTest::mouseClick(control<QLabel>(about, u"lblDisclaimer", 1), Qt::LeftButton);
    QCOMPARE(env.launcher.pages.size(), 1);

    QTest::keyClick(about, Qt::Key_Escape);
    QTRY_VERIFY(!bench.aboutBox());
}

void TestShell::aboutBoxTextsAreWhole_data()
{
    QTest::addColumn<QString>("name");
    for (const char *n : {"lblTitle", "lblVersion", "lblDescription", "lblDisclaimer(0)", "Label1",
                          "lblDisclaimer(1)"})
        QTest::newRow(n) << QString::fromLatin1(n);
}

void TestShell::aboutBoxTextsAreWhole()
{
    QFETCH(QString, name);
    test::TestEnv env;
    Workbench bench(env.services, standIns());
    bench.startFromOk();
    bench.openAbout();
    auto *about = qobject_cast<frmAbout *>(bench.aboutBox());
    QVERIFY(about);
    // Translates the row's name into a control, because control() takes the name and the array
    // index separately: "lblDisclaimer(1)" is looked up as lblDisclaimer with index 1.
    const QHash<QString, QLabel *> labels{
        {u"lblTitle"_s, control<QLabel>(about, u"lblTitle")},
        {u"lblVersion"_s, control<QLabel>(about, u"lblVersion")},
        {u"lblDescription"_s, control<QLabel>(about, u"lblDescription")},
        {u"lblDisclaimer(0)"_s, control<QLabel>(about, u"lblDisclaimer", 0)},
        {u"Label1"_s, control<QLabel>(about, u"Label1")},
        {u"lblDisclaimer(1)"_s, control<QLabel>(about, u"lblDisclaimer", 1)}};
    QLabel *label = labels.value(name);
    QVERIFY(label);
    // The text needs no more height than its box has.
    QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
             qPrintable(u"%1 needs %2 px, has %3"_s.arg(name)
                            .arg(label->heightForWidth(label->width()))
                            .arg(label->height())));
    // And nothing drawn over it hides part of it (the click area over the link is clear).
    const QList<QWidget *> controls{
        control<QLabel>(about, u"picIcon"),          control<QLabel>(about, u"lblTitle"),
        control<QLabel>(about, u"lblVersion"),       control<QLabel>(about, u"lblDescription"),
        control<QLabel>(about, u"lblDisclaimer", 0), control<QPushButton>(about, u"cmdOK"),
        control<QLabel>(about, u"Label1"),           control<QLabel>(about, u"lblDisclaimer", 1),
        control<QPushButton>(about, u"cmdSysInfo")};
    // geometry() is relative to the parent, so the comparison is meant for controls lying side by
    // side in the box. Touching is allowed: a control 20 high at y 80 covers 80 to 99 and does not
    // intersect a label that starts at 100.
    for (QWidget *other : controls) {
        if (other != label)
            QVERIFY2(!label->geometry().intersects(other->geometry()),
                     qPrintable(name + u" is overlapped by "_s + other->objectName()));
    }
    QVERIFY(about->rect().contains(label->geometry()));
}

// Plays a start that is refused because another copy holds the lock, then a first start up to the
// OK button, and last the request that a second start sends to the running copy.
void TestShell::startWindow()
{
    test::TestEnv env;
    QTemporaryDir dir;
    const test::RunningCopy first(dir.filePath(u"k.lock"_s));
    QVERIFY(first.acquired());

    // A second copy: the refusal message, and no screen is loaded; then it asks the running
    // copy to come forward.
    SingleInstance second(dir.filePath(u"k.lock"_s));
    bool okRan = false;
    Formdai refused(env.services, second, [&okRan] { okRan = true; });
    // A false return means that the window is not shown, so its callback must not run either;
    // okRan proves that.
    QVERIFY(!refused.Form_Load());
    QVERIFY(!refused.isVisible());
    QCOMPARE(env.dialogs.calls.size(), 1);
    QCOMPARE(
        env.dialogs.calls[0].text,
        u" すでにこのアプリケーションは開かれてます！！！\r\n　　「左下」か「タスクバー」の中に最小化されていませんか？"_s);
    QCOMPARE(env.dialogs.calls[0].title, QString());
    QVERIFY(!okRan);
    // Polled, because the request travels over a channel to the other copy and arrives some time
    // later.
    QTRY_COMPARE(first.requests(), 1);

    // The first copy: shown with the focus on OK; OK closes it and runs the start.
    QTemporaryDir other;
    // The lock lies in a folder of its own, so it is free and this instance counts as the first.
    SingleInstance only(other.filePath(u"k.lock"_s));
    Workbench bench(env.services, standIns());
    // The lambda keeps a reference to bench. Since bench is declared first it is destroyed last
    // and outlives the window.
    Formdai start(env.services, only, [&bench] { bench.startFromOk(); });
    QVERIFY(start.Form_Load());
    QVERIFY(start.isVisible());
    QVERIFY(start.windowFlags() & Qt::WindowStaysOnTopHint);
    // The start's work that the window does not wait for runs once it has been painted.
    struct PaintWatch : QObject {
        QWidget *window = nullptr;
        bool painted = false;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            auto *w = qobject_cast<QWidget *>(o);
            // The filter is installed on the whole application and sees the paint events of every
            // widget. Comparing window() also accepts a paint of a child, such as the button, as
            // long as it belongs to the watched window.
            if (e->type() == QEvent::Paint && w && w->window() == window)
                painted = true;
            // False lets each event go on to its receiver; the watch must not change what it
            // observes.
            return false;
        }
    } paints;
    paints.window = &start;
    qApp->installEventFilter(&paints);
    int onScreenRuns = 0;
    bool paintedFirst = false;
    start.whenOnScreen([&] {
        ++onScreenRuns;
        paintedFirst = paints.painted;
    });
    // The callback may not run inside whenOnScreen() itself. It comes from the event loop, which
    // the polling check after this one keeps going, and paintedFirst keeps whether a paint had
    // been seen by then.
    QCOMPARE(onScreenRuns, 0);
    QTRY_COMPARE(onScreenRuns, 1);
    QVERIFY(paintedFirst);
    qApp->removeEventFilter(&paints);
    // Its channel for a second start opens once the window has been painted.
    const auto channelOpen = [&only] {
        // A new socket for each try, waiting at most 100 ms, since the check is repeated until the
        // channel accepts a connection.
        QLocalSocket probe;
        probe.connectToServer(only.channelPath());
        return probe.waitForConnected(100);
    };
    QTRY_VERIFY(channelOpen());
    control<QPushButton>(&start, u"Command1")->click();
    QVERIFY(!start.isVisible());
    QVERIFY(bench.frmHiper().isVisible());

    // What a second start asks for: the screen the teacher is on, restored and in front, with
    // its usage window; the hidden screens stay hidden.
    bench.runSwitch(ScreenId::FrmHiper, SwitchControl::Command2);
    QVERIFY(bench.form1().isVisible());
    bench.minimise(ScreenId::Form1);
    QVERIFY(bench.form1().isMinimized());
    bench.bringCurrentScreenForward();
    QVERIFY(!bench.form1().isMinimized());
    QVERIFY(bench.form1().isVisible());
    QVERIFY(!bench.frmHiper().isVisible());
    QVERIFY(!bench.form2().isVisible());
    // Polled, because the window system grants activation on its own time.
    QTRY_COMPARE(QApplication::activeWindow(), &bench.form1());
}

void TestShell::captionDateAndBounce()
{
    // Month and day are written without a leading zero and with a space before them: 5 March gives
    // " 3月 5日". The second date shows the form with two digits.
    QCOMPARE(captionDate(QDate(2009, 3, 5)), u"2009年 3月 5日"_s);
    QCOMPARE(captionDate(QDate(2026, 12, 22)), u"2026年 12月 22日"_s);

    // The OK button travels right to the inner width's margin, back to the left margin,
    // and never leaves the window.
    test::TestEnv env;
    QTemporaryDir dir;
    SingleInstance lock(dir.filePath(u"k.lock"_s));
    // The window is never loaded and OK is never pressed, so the callback can stay empty. The
    // timer's method is called directly, which spares the test from waiting for real ticks.
    Formdai start(env.services, lock, {});
    int minLeft = 1680, maxRight = 0;
    bool turnedLeft = false, turnedRight = false;
    int previousStep = start.bounceStep();
    for (int tick = 0; tick < 400; ++tick) {
        start.Timer1_Timer();
        minLeft = std::min(minLeft, start.buttonLeftTwips());
        // The accessor gives the left edge; adding 1125 makes it the right edge to compare with
        // the width of 4590 below.
        maxRight = std::max(maxRight, start.buttonLeftTwips() + 1125);
        // A change of sign between two ticks is a turn: from positive to negative at the right,
        // from negative to positive at the left. 400 ticks have to be enough for both, or the
        // check after the loop fails.
        turnedLeft |= previousStep > 0 && start.bounceStep() < 0;
        turnedRight |= previousStep < 0 && start.bounceStep() > 0;
        previousStep = start.bounceStep();
    }
    QVERIFY(turnedLeft && turnedRight);
    // The limits allow 21 twips on either side of a margin of 20. The left edge may therefore
    // reach -1, and the right edge must have come to between 4550 and 4591; the lower of these two
    // shows that the button really travels across the window.
    QVERIFY(minLeft >= 20 - 21);
    QVERIFY(maxRight <= 4590 - 20 + 21);
    QVERIFY(maxRight > 4590 - 20 - 21);

    // The caption clock of screen ① keeps the screen's name with today's date.
    Workbench bench(env.services, standIns());
    bench.startFromOk();
    // Set after the start, so the caption can show this date only if Timer1_Timer() reads the
    // clock again.
    env.clock.set(QDateTime(QDate(2010, 7, 1), QTime(9, 0)));
    bench.form1().Timer1_Timer();
    QCOMPARE(bench.form1().windowTitle(), u"  Kotopal　画面 ① (所見作成支援）    2010年 7月 1日"_s);
}

// Nothing is compared here; apart from the successful load the test only writes pictures. The
// about box comes last, and FrmHiper's usage window is already open from the start.
void TestShell::screenshots()
{
    test::TestEnv env;
    QTemporaryDir dir;
    SingleInstance lock(dir.filePath(u"k.lock"_s));
    Formdai start(env.services, lock, {});
    QVERIFY(start.Form_Load());
    test::saveScreenshot(&start, u"formdai"_s);
    Workbench bench(env.services, standIns());
    bench.startFromOk();
    for (ScreenId id : {ScreenId::Form1, ScreenId::Form2})
        bench.openUsageWindow(id);
    test::saveScreenshot(bench.usageWindow(ScreenId::Form1), u"frmsetu"_s);
    test::saveScreenshot(bench.usageWindow(ScreenId::Form2), u"frmsetu2"_s);
    test::saveScreenshot(bench.usageWindow(ScreenId::FrmHiper), u"frmsetu3"_s);
    bench.openAbout();
    test::saveScreenshot(bench.aboutBox(), u"frmabout"_s);
}

// Creates the QApplication that the widgets need and runs the slots. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
