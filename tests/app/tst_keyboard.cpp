// The screens without a mouse: Tab and Shift+Tab walk every screen in reading order, Tab
// never lands in a remark, the picture buttons are chosen with the keys, a selection made
// with Shift and the arrows goes into 選択所見文 with Enter, and the main buttons have keys.
#include "app/ProgramWindows.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/SheetWidgets.h"
#include "editor/FilePicker.h"
#include "examples/Form1.h"
#include "examples/Form2.h"
#include "platform/core/TextFile.h"
#include "remarkcheck/RemarkCheck.h"
#include "shell/FocusFrame.h"
#include "shell/Workbench.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"
#include "tests/support/Screenshots.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;

namespace {

void copyDeliveredExamples(const test::TempAppFolder &folder)
{
    const QDir from(QStringLiteral(KOTOPAL_SOURCE_DIR "/data/Data"));
    for (const QString &name : from.entryList({u"*.dat"_s}, QDir::Files))
        QFile::copy(from.filePath(name), folder.file(u"Data/"_s + name));
}

// The object names the focus visits, pressing `key` from `start` until it comes back.
QStringList walk(QWidget *start, Qt::Key key, int limit = 200)
{
    QStringList names;
    start->setFocus(Qt::TabFocusReason);
    QWidget *w = QApplication::focusWidget();
    for (int i = 0; i < limit && w; ++i) {
        names.append(w->objectName());
        QTest::keyClick(w, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        w = QApplication::focusWidget();
        if (w == start)
            break;
    }
    return names;
}

QStringList numbered(const QString &pattern, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out.append(pattern.arg(i));
    return out;
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tabOrderFollowsReading_data();
    void tabOrderFollowsReading();
    void tabNeverLandsInARemark();
    void keyboardOnlyCompositionOnScreenOne();
    void mainButtonsHaveKeys();
    void escCloses_data();
    void escCloses();
    void remarkCheckHasMnemonics();
    void savedRemarkPickerListsTheTeachersFiles();
    void pupilBoxShowsFocusByAFrame();
    void screenOpensAtTheStartOfItsReading_data();
    void screenOpensAtTheStartOfItsReading();
};

void TestKeyboard::tabOrderFollowsReading_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QStringList>("order");
    // Screen ① with 国語 chosen: subjects, its viewpoints (the buttons left without a
    // picture are not visited), 文字を大きく, the pane, 例文の保存, the
    // stock, the composition box and its buttons, the switches.
    QTest::newRow("screen ①") << int(ScreenId::Form1)
                              << (numbered(u"Image1(%1)"_s, 0, 9) + numbered(u"Image2(%1)"_s, 0, 4)
                                  + QStringList{u"largerTextButton"_s, u"Text1"_s, u"Command7"_s,
                                                u"Text4"_s, u"Text3"_s, u"Command3"_s,
                                                u"Command2"_s, u"Command1"_s, u"Command4"_s,
                                                u"Command5"_s, u"Command6"_s});
    QStringList sheet{u"Text8"_s,       u"Text6"_s,    u"Command7"_s,   u"Command8(0)"_s,
                      u"Command8(1)"_s, u"Command6"_s, u"fieldChoice"_s};
    for (int row = 0; row < 40; ++row)
        sheet << u"Check1(%1)"_s.arg(row) << u"Text4(%1)"_s.arg(row);
    sheet << u"Text3"_s << u"Check2"_s << u"Command4"_s << u"Command1"_s << u"Command2"_s
          << u"Command5"_s;
    QTest::newRow("screen ③") << int(ScreenId::FrmHiper) << sheet;
}

void TestKeyboard::tabOrderFollowsReading()
{
    QFETCH(int, screen);
    QFETCH(QStringList, order);
    test::TestEnv env;
    copyDeliveredExamples(env.folder);
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    WorkScreen *s = &bench.screen(ScreenId::FrmHiper);
    if (ScreenId(screen) == ScreenId::Form1) {
        control<QPushButton>(s, u"Command2")->click();
        auto &f1 = static_cast<Form1 &>(bench.form1());
        control<PictureButton>(&f1, u"Image1", 0)->click();
        s = &f1;
    }
    s->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s));
    QWidget *first = s->findChild<QWidget *>(order.first());
    QVERIFY(first);
    const QStringList forward = walk(first, Qt::Key_Tab);
    // Buttons that are disabled for now (修正 until a pupil is chosen, the stock buttons until
    // something is composed) are passed over, in their places.
    QStringList expected;
    for (const QString &name : order) {
        QWidget *w = s->findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        if (w->isEnabled() && w->isVisible())
            expected.append(name);
    }
    QVERIFY(expected.size() > order.size() - 4);
    if (forward != expected)
        qWarning("walked: %s", qPrintable(forward.join(u' ')));
    QCOMPARE(forward, expected);
    QStringList backward = walk(first, Qt::Key_Backtab);
    std::reverse(backward.begin() + 1, backward.end());
    QCOMPARE(backward, expected);
}

void TestKeyboard::tabNeverLandsInARemark()
{
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto &f3 = static_cast<FrmHiper &>(bench.frmHiper());
    f3.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f3));
    control<TextBox>(&f3, u"Text3")->setFocus();
    QTest::keyClicks(control<TextBox>(&f3, u"Text3"), u"yoku"_s);
    QTest::keyClick(control<TextBox>(&f3, u"Text3"), Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(control<TextBox>(&f3, u"Text3"), Qt::Key_Tab);
    QCOMPARE(control<TextBox>(&f3, u"Text3")->text(), u"yoku"_s);
    QCOMPARE(QApplication::focusWidget(), control<QCheckBox>(&f3, u"Check2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), control<TextBox>(&f3, u"Text3"));
    QVERIFY(!control<TextBox>(&f3, u"Text3")->text().contains(u'\t'));
}

void TestKeyboard::keyboardOnlyCompositionOnScreenOne()
{
    test::TestEnv env;
    copyDeliveredExamples(env.folder);
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto &f3 = static_cast<FrmHiper &>(bench.frmHiper());
    f3.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f3));
    QTest::keyClick(&f3, Qt::Key_1, Qt::AltModifier); // 画面①へ
    auto &f1 = static_cast<Form1 &>(bench.form1());
    QTRY_VERIFY(f1.isVisible());
    f1.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f1));

    // 国語 with Space, then the arrows down the viewpoints to 読む, chosen with Enter.
    control<PictureButton>(&f1, u"Image1", 1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control<PictureButton>(&f1, u"Image1", 1), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), control<PictureButton>(&f1, u"Image1", 0));
    QTest::keyClick(control<PictureButton>(&f1, u"Image1", 0), Qt::Key_Space);
    QVERIFY(control<PictureButton>(&f1, u"Image1", 0)->hasBorder());
    QVERIFY(control<PictureButton>(&f1, u"Image2", 0)->isVisible());
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control<PictureButton>(&f1, u"Image2", 0));
    QTest::keyClick(control<PictureButton>(&f1, u"Image2", 0), Qt::Key_Down);
    QTest::keyClick(control<PictureButton>(&f1, u"Image2", 1), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), control<PictureButton>(&f1, u"Image2", 2));
    QTest::keyClick(control<PictureButton>(&f1, u"Image2", 2), Qt::Key_Return);
    const Result<JoinedText> x13 = readJoinedText(env.folder.file(u"Data/x13.dat"_s));
    QVERIFY(x13.ok());
    QCOMPARE(control<TextBox>(&f1, u"Text1")->text(), toWidgetText(x13->text));

    // Into the pane, select the first line with Shift+End, and Enter: into 選択所見文.
    QTest::keyClick(control<PictureButton>(&f1, u"Image2", 2), Qt::Key_Tab, Qt::NoModifier);
    QWidget *w = QApplication::focusWidget();
    while (w && w != control<TextBox>(&f1, u"Text1")) {
        QTest::keyClick(w, Qt::Key_Tab);
        w = QApplication::focusWidget();
    }
    QCOMPARE(w, control<TextBox>(&f1, u"Text1"));
    QTest::keyClick(control<TextBox>(&f1, u"Text1"), Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(control<TextBox>(&f1, u"Text1"), Qt::Key_Right, Qt::ShiftModifier);
    const QString firstLine = control<TextBox>(&f1, u"Text1")->text().left(12);
    QCOMPARE(control<TextBox>(&f1, u"Text1")->selText(), firstLine);
    QTest::keyClick(control<TextBox>(&f1, u"Text1"), Qt::Key_Return);
    QCOMPARE(control<TextBox>(&f1, u"Text3")->text(), firstLine);
    QCOMPARE(control<TextBox>(&f1, u"Text1")->text(),
             toWidgetText(x13->text)); // the pane itself is unchanged
    QVERIFY(control<QPushButton>(&f1, u"Command3")->isEnabled());

    // Enter without a selection does not compose.
    QTest::keyClick(control<TextBox>(&f1, u"Text1"), Qt::Key_Return);
    QCOMPARE(control<TextBox>(&f1, u"Text3")->text(), firstLine);
}

void TestKeyboard::mainButtonsHaveKeys()
{
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto &f3 = static_cast<FrmHiper &>(bench.frmHiper());
    auto &f1 = static_cast<Form1 &>(bench.form1());
    auto &f2 = static_cast<Form2 &>(bench.form2());
    const QList<std::pair<QAbstractButton *, QKeySequence>> keys{
        {control<QPushButton>(&f1, u"Command1"), QKeySequence(Qt::Key_F5)},
        {control<QPushButton>(&f1, u"Command4"), QKeySequence(Qt::Key_F6)},
        {control<QPushButton>(&f1, u"Command5"), QKeySequence(Qt::ALT | Qt::Key_2)},
        {control<QPushButton>(&f1, u"Command6"), QKeySequence(Qt::ALT | Qt::Key_3)},
        {control<QPushButton>(&f2, u"Command5"), QKeySequence(Qt::ALT | Qt::Key_1)},
        {control<QPushButton>(&f2, u"Command6"), QKeySequence(Qt::ALT | Qt::Key_3)},
        {control<QPushButton>(&f3, u"Command1"), QKeySequence(Qt::Key_F5)},
        {control<QPushButton>(&f3, u"Command4"), QKeySequence(Qt::Key_F6)},
        {control<QPushButton>(&f3, u"Command3"), QKeySequence(Qt::Key_F2)},
        {control<QPushButton>(&f3, u"Command6"), QKeySequence(Qt::CTRL | Qt::Key_O)},
        {control<QPushButton>(&f3, u"Command2"), QKeySequence(Qt::ALT | Qt::Key_1)},
        {control<QPushButton>(&f3, u"Command5"), QKeySequence(Qt::ALT | Qt::Key_2)}};
    for (const auto &[button, key] : keys) {
        QCOMPARE(button->shortcut(), key);
        QVERIFY(button->accessibleDescription().contains(key.toString(QKeySequence::NativeText)));
    }
    // No key of a button is also a key of its screen's menus (Alt+letter mnemonics and
    // the menu items' own shortcuts).
    for (QMainWindow *w : std::initializer_list<QMainWindow *>{&f1, &f2, &f3}) {
        for (QAction *a : w->findChildren<QAction *>()) {
            for (const auto &[button, key] : keys) {
                if (button->window() == w && !a->shortcut().isEmpty())
                    QVERIFY2(a->shortcut() != key, qPrintable(a->text()));
            }
        }
    }
    // Alt+2 on screen ③ goes to screen ②.
    f3.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f3));
    QTest::keyClick(&f3, Qt::Key_2, Qt::AltModifier);
    QTRY_VERIFY(f2.isVisible());
}

void TestKeyboard::escCloses_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("使い方③") << u"使い方③"_s;
    QTest::newRow("所見チェック") << u"所見チェック"_s;
}

// Esc closes the small windows from whatever control has the focus, as it closes 書き出し.
void TestKeyboard::escCloses()
{
    QFETCH(QString, window);
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    QPointer<QWidget> w;
    if (window == u"使い方③"_s) {
        bench.openUsageWindow(ScreenId::FrmHiper);
        w = bench.usageWindow(ScreenId::FrmHiper);
    } else {
        auto *check = bench.frmHiper().findChild<RemarkCheck *>();
        QVERIFY(check);
        check->openWindow();
        w = check->window();
    }
    QVERIFY(w);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The focus on one of its controls (a spin box of the settings, a button), not the window.
    QWidget *control = w->findChild<QAbstractSpinBox *>();
    if (!control)
        control = w->findChild<QPushButton *>();
    if (control) {
        control->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(control->hasFocus());
    }
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.data(),
                    Qt::Key_Escape);
    QTRY_VERIFY(!w || !w->isVisible());
}

// Every setting of 所見チェック and its button are reached with Alt and a letter, each its own.
void TestKeyboard::remarkCheckHasMnemonics()
{
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto *check = bench.frmHiper().findChild<RemarkCheck *>();
    QVERIFY(check);
    check->openWindow();
    QWidget *w = check->window();
    QVERIFY(w);
    static const QRegularExpression mnemonic(u"&([A-Za-z0-9])"_s);
    QStringList letters;
    QList<QWidget *> reached;
    for (QLabel *label : w->findChildren<QLabel *>()) {
        const auto m = mnemonic.match(label->text());
        if (m.hasMatch() && label->buddy()) {
            letters.append(m.captured(1).toUpper());
            reached.append(label->buddy());
        }
    }
    for (QPushButton *button : w->findChildren<QPushButton *>()) {
        const auto m = mnemonic.match(button->text());
        QVERIFY2(m.hasMatch(), qPrintable(button->text()));
        letters.append(m.captured(1).toUpper());
        reached.append(button);
    }
    const QList<QWidget *> settings = [w] {
        QList<QWidget *> all;
        for (QAbstractSpinBox *b : w->findChildren<QAbstractSpinBox *>())
            all.append(b);
        for (QComboBox *b : w->findChildren<QComboBox *>())
            all.append(b);
        return all;
    }();
    for (QWidget *setting : settings)
        QVERIFY2(reached.contains(setting), qPrintable(setting->objectName()));
    QStringList distinct = letters;
    distinct.removeDuplicates();
    QCOMPARE(distinct.size(), letters.size());

    // Alt+U goes to 上限文字数.
    w->show();
    w->activateWindow();
    // Not qWaitForWindowActive: a window counts as active while the screen it stands over
    // (its transient parent) is, and on a desktop the window manager activates the check
    // window only a moment later; its keys are the active window's.
    QTRY_COMPARE(QApplication::activeWindow(), w);
    QTest::keyClick(w, Qt::Key_U, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), u"maxLength"_s);
}

// 保存所見を開く in a portable copy: the program's own lists beside Data/ are not offered, and
// Enter on a file opens it as ＯＫ does.
void TestKeyboard::savedRemarkPickerListsTheTeachersFiles()
{
    test::TestEnv env;
    env.folder.write(u"所見01.txt"_s, test::sjis(u"1-よく頑張りました。\r\n"_s));
    env.folder.write(u"wording.txt"_s, QByteArray("\xe3\x81\x82\t\xe3\x81\x84\n"));
    env.folder.write(u"library-editions.txt"_s, QByteArray("1\tx11.dat\t0\n"));
    env.folder.write(u"variants.txt"_s, QByteArray("a\tb\n"));
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    bench.openSavedRemarkPicker();
    FilePicker *picker = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *p = qobject_cast<FilePicker *>(w))
            picker = p;
    }
    QVERIFY(picker);
    QStringList listed;
    for (int i = 0; i < control<QListWidget>(picker, u"File1")->count(); ++i)
        listed.append(control<QListWidget>(picker, u"File1")->item(i)->text());
    QCOMPARE(listed, QStringList{u"所見01.txt"_s});

    QPointer<FilePicker> open = picker;
    picker->show();
    picker->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(picker));
    control<QListWidget>(picker, u"File1")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control<QListWidget>(picker, u"File1"), Qt::Key_Down);
    QTest::keyClick(control<QListWidget>(picker, u"File1"), Qt::Key_Return);
    QTRY_VERIFY(!open);
    QWidget *editor = bench.openEditor();
    QVERIFY(editor);
    QTRY_VERIFY(editor->windowTitle().contains(u"所見01.txt"_s));
}

// The forty pupil boxes showed focus only by a 1 px caret: a frame goes round the one with the
// focus, follows Tab, and goes when the focus leaves them.
void TestKeyboard::pupilBoxShowsFocusByAFrame()
{
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto &f3 = static_cast<FrmHiper &>(bench.frmHiper());
    f3.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f3));
    auto *frame = f3.findChild<FocusFrame *>(u"focusFrame"_s);
    QVERIFY(frame);
    QVERIFY(!frame->isVisible());
    for (int row : {0, 17, 39}) {
        control<TextBox>(&f3, u"Text4", row)->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(control<TextBox>(&f3, u"Text4", row)->hasFocus());
        QVERIFY(frame->isVisible());
        QCOMPARE(frame->framed(), control<TextBox>(&f3, u"Text4", row));
        QVERIFY(frame->geometry().contains(control<TextBox>(&f3, u"Text4", row)->geometry()));
        QVERIFY(frame->geometry() != control<TextBox>(&f3, u"Text4", row)->geometry());
        // Drawn: the frame's ring has the frame's colour, its inside lets the box show.
        const QImage ring = frame->grab().toImage();
        QCOMPARE(QColor(ring.pixel(0, ring.height() / 2)), QColor(0, 0, 128));
        if (row == 17)
            test::saveScreenshot(&f3, u"frmhiper-focus-frame"_s);
    }
    // Tab from a box goes on to the next check, and the frame goes with the focus.
    QTest::keyClick(control<TextBox>(&f3, u"Text4", 5), Qt::Key_Tab);
    QTRY_VERIFY(!control<TextBox>(&f3, u"Text4", 5)->hasFocus());
    QVERIFY(!frame->isVisible() || frame->framed() != control<TextBox>(&f3, u"Text4", 5));
    control<RosterBox>(&f3, u"Text8")->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(control<RosterBox>(&f3, u"Text8")->hasFocus());
    QVERIFY(!frame->isVisible());
    // The mouse goes through it to the box below.
    QVERIFY(frame->testAttribute(Qt::WA_TransparentForMouseEvents));
}

void TestKeyboard::screenOpensAtTheStartOfItsReading_data()
{
    QTest::addColumn<int>("screen");
    QTest::newRow("screen ①") << int(ScreenId::Form1);
    QTest::newRow("screen ②") << int(ScreenId::Form2);
}

// Entering screen ① put the focus in the pane, so Tab met the subjects last, after 画面③へ:
// the screen opens on its first button, and Tab goes on in reading order from there.
void TestKeyboard::screenOpensAtTheStartOfItsReading()
{
    QFETCH(int, screen);
    test::TestEnv env;
    copyDeliveredExamples(env.folder);
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto &f3 = static_cast<FrmHiper &>(bench.frmHiper());
    (ScreenId(screen) == ScreenId::Form1 ? control<QPushButton>(&f3, u"Command2")
                                         : control<QPushButton>(&f3, u"Command5"))
        ->click();
    auto &s = static_cast<ExampleForm &>(bench.screen(ScreenId(screen)));
    s.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&s));
    QWidget *first = QApplication::focusWidget();
    QVERIFY(first);
    QCOMPARE(first->objectName(), u"Image1(0)"_s);
    QTest::keyClick(first, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"Image1(1)"_s);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
