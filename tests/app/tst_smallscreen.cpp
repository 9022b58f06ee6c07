// A school laptop: 1366×768 at 125 % (about 1093×614 for the program), and a 2× screen. Every
// screen and usage window stays on the screen, and every control of it can be reached: where
// the design's layout is larger than the screen, the window scrolls to it.
// Runs as `tst_smallscreen [scale] [screen file]` (default 1.25 on a 1366×768 screen), since the
// scale must be set before the application starts.
#include "app/ProgramWindows.h"
#include "classsheet/FrmHiper.h"
#include "examples/Form1.h"
#include "examples/Form2.h"
#include "shell/FitToScreen.h"
#include "shell/Workbench.h"
#include "tests/support/Doubles.h"
#include "tests/support/Screenshots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;

namespace {
QString scaleName;

// Every control a teacher uses, once the window has scrolled to it, shows inside the window.
void checkReachable(QWidget *window)
{
    const QRect area = window->screen()->availableGeometry();
    QVERIFY2(window->width() <= area.width()
                 && window->height() + kWindowFrameAllowance <= area.height(),
             qPrintable(u"%1: %2×%3 on %4×%5"_s.arg(window->objectName())
                            .arg(window->width())
                            .arg(window->height())
                            .arg(area.width())
                            .arg(area.height())));
    auto *scroll = window->findChild<QScrollArea *>(u"fitScroll"_s);
    int controls = 0;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const bool control =
            qobject_cast<QAbstractButton *>(w) || qobject_cast<QPlainTextEdit *>(w);
        if (!control || !w->isVisible() || w->width() < 4 || w->height() < 4)
            continue;
        ++controls;
        if (scroll) {
            // The whole control into view (ensureWidgetVisible would bring only a text box's
            // caret).
            const QRect r(w->mapTo(scroll->widget(), QPoint(0, 0)), w->size());
            scroll->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 2,
                                  r.height() / 2 + 2);
        }
        QWidget *view = scroll ? scroll->viewport() : window;
        const QRect shown(view->mapTo(window, QPoint(0, 0)), view->size());
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        // A control larger than the view (none should be) shows as much of itself as fits.
        // Where the design puts a control partly outside the window (a few pixels above the
        // top), only its part inside counts.
        QWidget *content = scroll ? scroll->widget() : window;
        const QRect inside =
            at.intersected(QRect(content->mapTo(window, QPoint(0, 0)), content->size()));
        const QRect seen = shown.intersected(inside);
        const QSize wanted = inside.size().boundedTo(shown.size());
        QVERIFY2(seen.width() >= wanted.width() && seen.height() >= wanted.height(),
                 qPrintable(u"%1 in %2 is out of reach: %3,%4 %5×%6 seen in %7,%8 %9×%10"_s
                                .arg(w->objectName(), window->objectName())
                                .arg(at.x())
                                .arg(at.y())
                                .arg(at.width())
                                .arg(at.height())
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())));
    }
    QVERIFY(controls > 0);
    if (scroll) {
        scroll->horizontalScrollBar()->setValue(0);
        scroll->verticalScrollBar()->setValue(0);
    }
}
} // namespace

class TestSmallScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyScreenFitsAndReaches_data();
    void everyScreenFitsAndReaches();
};

void TestSmallScreen::everyScreenFitsAndReaches_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<bool>("usage");
    for (ScreenId id : {ScreenId::Form1, ScreenId::Form2, ScreenId::FrmHiper}) {
        const char *names[] = {"screen ①", "screen ②", "screen ③"};
        const int i = id == ScreenId::Form1 ? 0 : id == ScreenId::Form2 ? 1 : 2;
        QTest::newRow(names[i]) << int(id) << false;
        QTest::newRow(QByteArray(QByteArray(names[i]) + " usage window").constData())
            << int(id) << true;
    }
}

void TestSmallScreen::everyScreenFitsAndReaches()
{
    QFETCH(int, screen);
    QFETCH(bool, usage);
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    WorkScreen &s = bench.screen(ScreenId(screen));
    bench.screen(ScreenId::FrmHiper).hide();
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    QWidget *window = &s;
    if (usage) {
        bench.openUsageWindow(ScreenId(screen));
        window = bench.usageWindow(ScreenId(screen));
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    QApplication::processEvents();
    checkReachable(window);
    const char *files[] = {"form1", "form2", "frmhiper"};
    const int i = ScreenId(screen) == ScreenId::Form1   ? 0
                  : ScreenId(screen) == ScreenId::Form2 ? 1
                                                        : 2;
    test::saveScreenshot(window, u"small-%1-%2%3"_s.arg(scaleName, QString::fromLatin1(files[i]),
                                                        usage ? u"-usage"_s : QString()));
}

int main(int argc, char *argv[])
{
    // The scale and the screen file come first; what follows them (or starts with "-") is
    // Qt Test's.
    int own = 0;
    while (own < 2 && own + 1 < argc && argv[own + 1][0] != '-')
        ++own;
    const QByteArray scale = own > 0 ? QByteArray(argv[1]) : QByteArray("1.25");
    const QByteArray screenFile =
        own > 1 ? QByteArray(argv[2])
                : QByteArray(KOTOPAL_SOURCE_DIR "/tests/support/screens/laptop-1366x768.json");
    qputenv("QT_SCALE_FACTOR", scale);
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screenFile);
    scaleName = QString::fromLatin1(scale) + u'x';
    int appArgc = 1;
    QApplication app(appArgc, argv);
    TestSmallScreen test;
    QList<char *> testArgs{argv[0]};
    for (int i = own + 1; i < argc; ++i)
        testArgs.append(argv[i]);
    return QTest::qExec(&test, int(testArgs.size()), testArgs.data());
}

#include "tst_smallscreen.moc"
