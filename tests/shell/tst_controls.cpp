// The tests' way to a window's controls: by the design's name, and by name and index for an
// element of a control array; a miss fails the test with the name instead of crashing it.
#include "tests/support/Controls.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;
using kotopal::test::control;
using kotopal::test::controlArray;

namespace {

// A window as the screens build theirs: controls under a body, an array's elements named
// with their index, a menu action.
struct Window {
    Window()
    {
        window.setObjectName(u"FrmTest"_s);
        auto *body = new QWidget(&window);
        (new QPushButton(body))->setObjectName(u"Command3"_s);
        for (int i = 0; i < 3; ++i)
            (new QCheckBox(body))->setObjectName(u"Check1(%1)"_s.arg(i));
        (new QCheckBox(body))->setObjectName(u"Check1"_s);
        (new QAction(&window))->setObjectName(u"mnuKESU"_s);
        (new QLabel(body))->setObjectName(u"Label1"_s);
        (new QLabel(&window))->setObjectName(u"Label1"_s);
        menu = new QMenu(&window);
        menu->setObjectName(u"mnuFile"_s);
        menu->menuAction()->setObjectName(u"mnuFile"_s);
    }
    QMenu *menu = nullptr;
    QWidget window;
};

} // namespace

class TestControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void found_data();
    void found();
    void menuAndItsAction();
    void wholeArray();
    void missFailsTheTest_data();
    void missFailsTheTest();
};

void TestControls::found_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("objectName");
    QTest::newRow("plain") << u"Command3"_s << -1 << u"Command3"_s;
    QTest::newRow("array element") << u"Check1"_s << 2 << u"Check1(2)"_s;
    QTest::newRow("element 0") << u"Check1"_s << 0 << u"Check1(0)"_s;
    QTest::newRow("same name without index") << u"Check1"_s << -1 << u"Check1"_s;
    QTest::newRow("action") << u"mnuKESU"_s << -1 << u"mnuKESU"_s;
}

void TestControls::found()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QString, objectName);
    Window w;
    QObject *c = control<QObject>(&w.window, name, index);
    QVERIFY(c);
    QCOMPARE(c->objectName(), objectName);
    // Through a reference and by the control's own class, the same object.
    if (objectName.startsWith(u"Check1"))
        QCOMPARE(control<QCheckBox>(w.window, name, index), c);
}

// A menu and the action that opens it share the design's name; the class asked for decides.
void TestControls::menuAndItsAction()
{
    Window w;
    QCOMPARE(control<QMenu>(w.window, u"mnuFile"), w.menu);
    QCOMPARE(control<QAction>(w.window, u"mnuFile"), w.menu->menuAction());
}

// An array's elements in index order, up to the first index that is missing.
void TestControls::wholeArray()
{
    Window w;
    const QList<QCheckBox *> checks = controlArray<QCheckBox>(w.window, u"Check1");
    QCOMPARE(checks.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(checks[i]->objectName(), u"Check1(%1)"_s.arg(i));
    QEXPECT_FAIL("", "no element 0", Continue);
    const QList<QObject *> none = controlArray<QObject>(w.window, u"Command3");
    QVERIFY(none.isEmpty());
    QEXPECT_FAIL("", "the elements are checks, not buttons", Continue);
    const QList<QPushButton *> buttons = controlArray<QPushButton>(w.window, u"Check1");
    QVERIFY(buttons.isEmpty());
}

void TestControls::missFailsTheTest_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("asButton");
    QTest::newRow("no such name") << u"Command9"_s << -1 << false;
    QTest::newRow("index past the array") << u"Check1"_s << 3 << false;
    QTest::newRow("index on a plain control") << u"Command3"_s << 0 << false;
    QTest::newRow("two of the name") << u"Label1"_s << -1 << false;
    QTest::newRow("another class") << u"Check1"_s << 1 << true;
    QTest::newRow("menu and action, either") << u"mnuFile"_s << -1 << false;
}

void TestControls::missFailsTheTest()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(bool, asButton);
    Window w;
    // The lookup reports the failure itself; the test expects exactly that one failure.
    QEXPECT_FAIL("", "the control is looked up wrongly on purpose", Continue);
    QObject *c = asButton ? static_cast<QObject *>(control<QPushButton>(&w.window, name, index))
                          : control<QObject>(&w.window, name, index);
    QVERIFY(!c);
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
