// What a screen reader and the keyboard meet: every box speaks its balloon tip as its
// description, the links to the maker's page are reached with Tab and opened with Enter, the
// picture buttons that are not drawn are not there, and the click zones over the pupils'
// numbers are not announced as forty more controls.
#include "app/ProgramWindows.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/SheetWidgets.h"
#include "examples/Form1.h"
#include "examples/Form2.h"
#include "shell/Workbench.h"
#include "tests/support/Doubles.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;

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
};

void TestAccessibility::balloonTipsAreDescriptions_data()
{
    QTest::addColumn<int>("screen");
    QTest::newRow("screen ①") << int(ScreenId::Form1);
    QTest::newRow("screen ②") << int(ScreenId::Form2);
}

void TestAccessibility::balloonTipsAreDescriptions()
{
    QFETCH(int, screen);
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto &f = static_cast<ExampleForm &>(bench.screen(ScreenId(screen)));
    QVERIFY(f.tips());
    int described = 0;
    for (QWidget *w : f.findChildren<QWidget *>()) {
        QString tip = f.tips()->toolText(w);
        if (tip.isEmpty())
            continue;
        tip.replace(u"\r\n"_s, u" "_s);
        QCOMPARE(w->accessibleDescription(), tip.simplified());
        ++described;
    }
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
        link = window->findChild<QLabel *>(u"lblDisclaimer_1"_s);
    } else {
        bench.openUsageWindow(ScreenId::FrmHiper);
        window = bench.usageWindow(ScreenId::FrmHiper);
        link = window->findChild<QLabel *>(u"Image1"_s);
    }
    QVERIFY(window && link);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY(link->focusPolicy() & Qt::TabFocus);
    QVERIFY(link->accessibleDescription().contains(u"リンク"_s));
    // Tab reaches it from the window's first control.
    bool reached = false;
    for (int i = 0; i < 20 && !reached; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window,
                        Qt::Key_Tab);
        reached = QApplication::focusWidget() == link;
    }
    QVERIFY(reached);
    env.launcher.pages.clear();
    QTest::keyClick(link, Qt::Key_Return);
    QCOMPARE(env.launcher.pages.size(), 1);
}

void TestAccessibility::undrawnPictureButtonsAreHidden()
{
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto &f1 = static_cast<Form1 &>(bench.form1());
    f1.show();
    for (PictureButton *b : f1.Image2)
        QVERIFY2(!b->isVisible(), qPrintable(b->objectName()));
    f1.Image1[0]->click(); // 国語: its viewpoints appear, the buttons left over do not
    int shown = 0;
    for (PictureButton *b : f1.Image2) {
        QCOMPARE(b->isVisible(), !b->picture().isNull());
        QCOMPARE(b->focusPolicy() == Qt::NoFocus, b->picture().isNull());
        shown += b->isVisible();
    }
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
        QVERIFY(i->state().invisible);
        QVERIFY(!i->state().focusable);
        ++zones;
    }
    QCOMPARE(zones, 40);
    // The checks that name the pupils are still there for the reader.
    QAccessibleInterface *check = QAccessible::queryAccessibleInterface(f3.Check1[0]);
    QVERIFY(check && !check->state().invisible);
}

// The 簡易ナビ tip changes as the teacher goes: a screen reader gets each new tip.
void TestAccessibility::hintIsSpoken()
{
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto &f1 = static_cast<Form1 &>(bench.form1());
    const QString first = f1.Label2->text();
    QVERIFY(!first.isEmpty());
    QCOMPARE(f1.Label2->accessibleDescription(), first);
    f1.Image1[0]->click();
    QVERIFY(f1.Label2->text() != first);
    QCOMPARE(f1.Label2->accessibleDescription(), f1.Label2->text());
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
