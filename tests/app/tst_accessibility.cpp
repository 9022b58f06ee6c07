// What a screen reader and the keyboard meet: every box speaks its balloon tip as its
// description, the links to the maker's page are reached with Tab and opened with Enter, the
// picture buttons that are not drawn are not there, and the click zones over the pupils'
// numbers are not announced as forty more controls.
#include "app/ProgramWindows.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/SheetWidgets.h"
#include "editor/FilePicker.h"
#include "examples/Form1.h"
#include "examples/Form2.h"
#include "remarkcheck/RemarkCheck.h"
#include "search/LibrarySearchWindow.h"
#include "shell/Workbench.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;
using kotopal::test::controlArray;

// Drives real windows through a Workbench built on test doubles and compares what the widgets
// report with what their QAccessible interfaces tell a screen reader. A test makes its own
// TestEnv, builds the Workbench on it and calls startFromOk before it asks for a screen, so no
// test depends on another's windows. QtTest runs a slot that has a matching _data slot once per
// row of that table. Controls are found by object name, with an index where they form an array, so
// a renamed control fails here.
class TestAccessibility : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void balloonTipsAreDescriptions_data();
    void balloonTipsAreDescriptions();
    void linksTakeTheKeyboard_data();
    void linksTakeTheKeyboard();
    void undrawnPictureButtonsAreHidden();
    void clickZonesAreNotAnnounced();
    void hintIsSpoken();
    void windowsAreAnnouncedAsWindows_data();
    void windowsAreAnnouncedAsWindows();
    void pupilChecksSayTheName();
    void searchClearButtonHasAName();
};

namespace {
// Takes the first top-level widget that casts to W, hidden ones included, or null if there is
// none. The order of that list is not fixed, so the answer is only certain while one window of the
// type exists. The caller does not own the result.
template <typename W>
W *topLevel()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<W *>(w))
            return found;
    }
    return nullptr;
}
} // namespace

void TestAccessibility::balloonTipsAreDescriptions_data()
{
    QTest::addColumn<int>("screen");
    // The enum travels as an int; the test turns it back with ScreenId(screen). QFETCH needs the
    // column's exact name and type.
    QTest::newRow("screen ①") << int(ScreenId::Form1);
    QTest::newRow("screen ②") << int(ScreenId::Form2);
}

void TestAccessibility::balloonTipsAreDescriptions()
{
    QFETCH(int, screen);
    test::TestEnv env;
    // env is declared first so that it is destroyed last: the services must outlive the bench that
    // was given them.
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    // The cast is unchecked and holds because the rows name only Form1 and Form2. A row for a
    // screen that is not an ExampleForm would be undefined behaviour.
    auto &f = static_cast<ExampleForm &>(bench.screen(ScreenId(screen)));
    QVERIFY(f.tips());
    int described = 0;
    for (QWidget *w : f.findChildren<QWidget *>()) {
        QString tip = f.tips()->toolText(w);
        if (tip.isEmpty())
            continue;
        // The description is expected on one line: a tip "A\r\nB" must be spoken as "A B", with
        // runs of spaces collapsed and the ends trimmed.
        tip.replace(u"\r\n"_s, u" "_s);
        QCOMPARE(w->accessibleDescription(), tip.simplified());
        ++described;
    }
    // Widgets without a tip are skipped above, so without this count a form that lost its tips
    // would pass.
    QVERIFY2(described >= 2, qPrintable(QString::number(described)));
}

void TestAccessibility::linksTakeTheKeyboard_data()
{
    QTest::addColumn<bool>("about");
    QTest::newRow("usage window ③: Kotopal HP") << false;
    QTest::newRow("About box: Kotopalのページへ(クリック)") << true;
}

void TestAccessibility::linksTakeTheKeyboard()
{
    QFETCH(bool, about);
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    QWidget *window = nullptr;
    QLabel *link = nullptr;
    if (about) {
        bench.openAbout();
        window = bench.aboutBox();
        link = window->findChild<QLabel *>(u"lblDisclaimer(1)"_s);
    } else {
        bench.openUsageWindow(ScreenId::FrmHiper);
        window = bench.usageWindow(ScreenId::FrmHiper);
        link = window->findChild<QLabel *>(u"Image1"_s);
    }
    QVERIFY(window && link);
    window->show();
    window->activateWindow();
    // QApplication::focusWidget() is null until a window of the program is active, so the Tab loop
    // below depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Tests the bit, not equality, so StrongFocus, which contains TabFocus, passes too.
    QVERIFY(link->focusPolicy() & Qt::TabFocus);
    QVERIFY(link->accessibleDescription().contains(u"リンク"_s));
    // Tab reaches it from the window's first control.
    bool reached = false;
    // Each Tab goes to whichever widget has the focus by then, or to the window if none has. The
    // limit of 20 ends the loop when the link is not in the tab chain.
    for (int i = 0; i < 20 && !reached; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window,
                        Qt::Key_Tab);
        reached = QApplication::focusWidget() == link;
    }
    QVERIFY(reached);
    // Pages are counted from zero here: Return makes it 1, and the press action further down makes
    // it 2.
    env.launcher.pages.clear();
    QTest::keyClick(link, Qt::Key_Return);
    QCOMPARE(env.launcher.pages.size(), 1);

    // A screen reader meets a link, and its press action opens the page too.
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(link);
    QVERIFY(spoken);
    QCOMPARE(spoken->role(), QAccessible::Link);
    QVERIFY(!spoken->text(QAccessible::Name).isEmpty());
    QAccessibleActionInterface *actions = spoken->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(env.launcher.pages.size(), 2);
}

void TestAccessibility::undrawnPictureButtonsAreHidden()
{
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto &f1 = static_cast<Form1 &>(bench.form1());
    // A child of a hidden window is never visible, so without this the loop below would pass
    // whatever the buttons' own state.
    f1.show();
    for (PictureButton *b : controlArray<PictureButton>(f1, u"Image2"))
        QVERIFY2(!b->isVisible(), qPrintable(b->objectName()));
    control<PictureButton>(&f1, u"Image1", 0)
        ->click(); // 国語: its viewpoints appear, the buttons left over do not
    int shown = 0;
    for (PictureButton *b : controlArray<PictureButton>(f1, u"Image2")) {
        QCOMPARE(b->isVisible(), !b->picture().isNull());
        // A button without a picture must also leave the tab order, and one with a picture must be
        // in it.
        QCOMPARE(b->focusPolicy() == Qt::NoFocus, b->picture().isNull());
        shown += b->isVisible();
    }
    // From 1 to 9 shown: zero would mean the click did nothing.
    QVERIFY(shown > 0 && shown < 10);
}

void TestAccessibility::clickZonesAreNotAnnounced()
{
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto &f3 = static_cast<FrmHiper &>(bench.frmHiper());
    f3.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f3));
    int zones = 0;
    for (ClickZone *zone : f3.findChildren<ClickZone *>()) {
        QAccessibleInterface *i = QAccessible::queryAccessibleInterface(zone);
        QVERIFY(i);
        // This state makes a reader pass over the zone, though the widget itself still exists and
        // can be found.
        QVERIFY(i->state().invisible);
        QVERIFY(!i->state().focusable);
        ++zones;
    }
    // The exact count also catches an empty search, for which the loop would have checked nothing.
    QCOMPARE(zones, 40);
    // The checks that name the pupils are still there for the reader.
    QAccessibleInterface *check =
        QAccessible::queryAccessibleInterface(control<QCheckBox>(&f3, u"Check1", 0));
    QVERIFY(check && !check->state().invisible);
}

// The 簡易ナビ tip changes as the teacher goes: a screen reader gets each new tip.
void TestAccessibility::hintIsSpoken()
{
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto &f1 = static_cast<Form1 &>(bench.form1());
    const QString first = control<HintLabel>(&f1, u"Label2")->text();
    QVERIFY(!first.isEmpty());
    QCOMPARE(control<HintLabel>(&f1, u"Label2")->accessibleDescription(), first);
    control<PictureButton>(&f1, u"Image1", 0)->click();
    // The text has to differ, or the next comparison would only repeat the first one.
    QVERIFY(control<HintLabel>(&f1, u"Label2")->text() != first);
    QCOMPARE(control<HintLabel>(&f1, u"Label2")->accessibleDescription(),
             control<HintLabel>(&f1, u"Label2")->text());
}

// Windows built on a plain widget were announced as "filler": each is a window (or a dialog).
void TestAccessibility::windowsAreAnnouncedAsWindows_data()
{
    QTest::addColumn<QString>("window");
    // Each string is both the row's name and the key the test matches. A name without a branch
    // there falls through to the About box.
    for (const char *w : {"使い方③", "所見チェック", "文例検索", "保存所見を開く",
                          "全員分所見を開く", "バージョン情報"})
        QTest::newRow(w) << QString::fromUtf8(w);
}

void TestAccessibility::windowsAreAnnouncedAsWindows()
{
    QFETCH(QString, window);
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    QWidget *w = nullptr;
    if (window == u"使い方③"_s) {
        bench.openUsageWindow(ScreenId::FrmHiper);
        w = bench.usageWindow(ScreenId::FrmHiper);
    } else if (window == u"所見チェック"_s) {
        auto *check = bench.frmHiper().findChild<RemarkCheck *>();
        QVERIFY(check);
        check->openWindow();
        w = check->window();
    } else if (window == u"文例検索"_s) {
        bench.openLibrarySearch(ScreenId::Form1);
        w = topLevel<LibrarySearchWindow>();
    } else if (window == u"保存所見を開く"_s) {
        bench.openSavedRemarkPicker();
        // Both pickers are the same class, so the type cannot tell them apart; it suffices because
        // each row opens just one.
        w = topLevel<FilePicker>();
    } else if (window == u"全員分所見を開く"_s) {
        bench.openClassRemarkPicker();
        w = topLevel<FilePicker>();
    } else {
        bench.openAbout();
        w = bench.aboutBox();
    }
    QVERIFY(w);
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(w);
    QVERIFY(spoken);
    // The role is printed in hexadecimal, as Qt's Role values are written.
    QVERIFY2(spoken->role() == QAccessible::Window || spoken->role() == QAccessible::Dialog,
             qPrintable(QString::number(spoken->role(), 16)));
    QVERIFY(!spoken->text(QAccessible::Name).isEmpty());
    // Its controls are still its children for the reader.
    QVERIFY(spoken->childCount() > 0);
}

// A check says whom it is for: the number and, once the roster has one, the name.
void TestAccessibility::pupilChecksSayTheName()
{
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto &f3 = static_cast<FrmHiper &>(bench.frmHiper());
    QCOMPARE(control<QCheckBox>(&f3, u"Check1", 0)->accessibleName(), u"1番"_s);
    control<RosterBox>(&f3, u"Text8")->setPlainText(u"山田 太郎\n\n　佐藤 花子　"_s);
    QCOMPARE(control<QCheckBox>(&f3, u"Check1", 0)->accessibleName(), u"1番 山田 太郎"_s);
    QCOMPARE(control<QCheckBox>(&f3, u"Check1", 1)->accessibleName(), u"2番"_s);
    QCOMPARE(control<QCheckBox>(&f3, u"Check1", 2)->accessibleName(), u"3番 佐藤 花子"_s);
    // Index 39 lies beyond the roster's three lines, so only the number is said.
    QCOMPARE(control<QCheckBox>(&f3, u"Check1", 39)->accessibleName(), u"40番"_s);
    QAccessibleInterface *spoken =
        QAccessible::queryAccessibleInterface(control<QCheckBox>(&f3, u"Check1", 2));
    QVERIFY(spoken);
    QCOMPARE(spoken->text(QAccessible::Name), u"3番 佐藤 花子"_s);
    // A name taken out of the roster is no longer said.
    control<RosterBox>(&f3, u"Text8")->setPlainText(QString());
    QCOMPARE(control<QCheckBox>(&f3, u"Check1", 0)->accessibleName(), u"1番"_s);
}

void TestAccessibility::searchClearButtonHasAName()
{
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    bench.openLibrarySearch(ScreenId::Form1);
    auto *search = topLevel<LibrarySearchWindow>();
    QVERIFY(search);
    // QLineEdit creates its clear button itself, so it is looked up by type. The size check must
    // come before first(), which needs a list that is not empty.
    const QList<QToolButton *> buttons =
        control<QLineEdit>(search, u"queryBox")->findChildren<QToolButton *>();
    QCOMPARE(buttons.size(), 1);
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(buttons.first());
    QVERIFY(spoken);
    QCOMPARE(spoken->text(QAccessible::Name), u"検索語を消す"_s);
}

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is declared in a .cpp.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
