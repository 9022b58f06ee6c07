// A school laptop: 1366×768 at 125 % (about 1093×614 for the program), and a 2× screen. Every
// screen and usage window stays on the screen, and every control of it can be reached: where
// the design's layout is larger than the screen, the window scrolls to it.
// Runs as `tst_smallscreen [scale] [screen file]` (default 1.25 on a 1366×768 screen), since the
// scale must be set before the application starts.
#include "app/ProgramWindows.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/SheetWidgets.h"
#include "examples/Form1.h"
#include "examples/Form2.h"
#include "examples/PictureButton.h"
#include "remarkcheck/RemarkCheck.h"
#include "search/LibrarySearchWindow.h"
#include "shell/FitToScreen.h"
#include "shell/HintLabel.h"
#include "shell/Workbench.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"
#include "tests/support/OpenWindows.h"
#include "tests/support/ProgramRig.h"
#include "tests/support/Screenshots.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace kotopal;

namespace {
QString scaleName;

// Every control a teacher uses, once the window has scrolled to it, shows inside the window.
// The scroll area that brings `w` into view: the one the window was put in to fit.
QScrollArea *scrollAreaOf(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(p);
            scroll
            && (scroll->objectName() == u"fitScroll"_s
                || scroll->objectName() == u"contentScroll"_s))
            return scroll;
    }
    return nullptr;
}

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
    // Where it stands, too: not below or beside the work area.
    QVERIFY2(area.contains(window->frameGeometry()),
             qPrintable(u"%1 at %2,%3 %4×%5 runs off %6×%7"_s.arg(window->objectName())
                            .arg(window->frameGeometry().x())
                            .arg(window->frameGeometry().y())
                            .arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())
                            .arg(area.width())
                            .arg(area.height())));
    QList<QScrollArea *> scrolled;
    int controls = 0;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QPlainTextEdit *>(w)
                             || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QComboBox *>(w)
                             || qobject_cast<QLineEdit *>(w)
                             || qobject_cast<QAbstractItemView *>(w);
        if (!control || !w->isVisible() || w->width() < 4 || w->height() < 4)
            continue;
        // The line edit inside a spin box or a combo box is its box's.
        if (qobject_cast<QLineEdit *>(w)
            && (qobject_cast<QAbstractSpinBox *>(w->parentWidget())
                || qobject_cast<QComboBox *>(w->parentWidget())))
            continue;
        ++controls;
        QScrollArea *scroll = scrollAreaOf(w);
        if (scroll && !scrolled.contains(scroll))
            scrolled.append(scroll);
        if (scroll) {
            // The whole control into view (ensureWidgetVisible would bring only a text box's
            // caret).
            const QRect r(w->mapTo(scroll->widget(), QPoint(0, 0)), w->size());
            scroll->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 2,
                                  r.height() / 2 + 2);
            // One larger than the view: as much of it as the view holds, from its top left.
            const QSize view = scroll->viewport()->size();
            if (r.width() >= view.width())
                scroll->horizontalScrollBar()->setValue(r.left());
            if (r.height() >= view.height())
                scroll->verticalScrollBar()->setValue(r.top());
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
    for (QScrollArea *scroll : scrolled) {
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
    void scrolledScreenKeepsItsFocus_data();
    void scrolledScreenKeepsItsFocus();
    void toolWindowsFitAndReach_data();
    void toolWindowsFitAndReach();
    void windowsComeOntoTheWorkArea_data();
    void windowsComeOntoTheWorkArea();
    void menuBarsReachEveryItem_data();
    void menuBarsReachEveryItem();
    void textIsNotCutAtLargerFonts_data();
    void textIsNotCutAtLargerFonts();
    void usageWindowsAtLargerFonts_data();
    void usageWindowsAtLargerFonts();
    void everyWindowAtALargerFont_data();
    void everyWindowAtALargerFont();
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

void TestSmallScreen::scrolledScreenKeepsItsFocus_data()
{
    QTest::addColumn<int>("screen");
    QTest::newRow("screen ①") << int(ScreenId::Form1);
    QTest::newRow("screen ②") << int(ScreenId::Form2);
}

// The screens built without the program's keyboard order, so that nothing but the screen's
// load puts the focus on its first subject: putting the controls into a scroll area at the
// first show (on the laptop) took it from there, and the window then gave it to the first
// box of its focus chain, the selected-remark box, whose caret then went to the end when the
// teacher dragged in the pane. The controls count as shown as soon as the screen is.
void TestSmallScreen::scrolledScreenKeepsItsFocus()
{
    QFETCH(int, screen);
    test::TestEnv env;
    Workbench bench(env.services, test::threeScreens());
    bench.startFromOk();
    bench.runSwitch(ScreenId::FrmHiper, ScreenId(screen) == ScreenId::Form1
                                            ? SwitchControl::Command2
                                            : SwitchControl::Command5);
    auto &s = static_cast<ExampleForm &>(bench.screen(ScreenId(screen)));
    auto *first = test::control<PictureButton>(&s, u"Image1", 0);
    QVERIFY(s.isVisible());
    QVERIFY(first->isVisible());
    QVERIFY(test::control<TextBox>(&s, u"Text3")->isVisible());
    s.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&s));
    QCOMPARE(QApplication::focusWidget(), first);
}

void TestSmallScreen::toolWindowsFitAndReach_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("所見チェック") << u"所見チェック"_s;
    QTest::newRow("文例検索") << u"文例検索"_s;
}

// The windows opened from the screens: on the screen, and every setting within reach (the
// check's 共通文の人数 was cut in half at 200 %).
void TestSmallScreen::toolWindowsFitAndReach()
{
    QFETCH(QString, window);
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    QWidget *w = nullptr;
    if (window == u"所見チェック"_s) {
        auto *check = bench.frmHiper().findChild<RemarkCheck *>();
        QVERIFY(check);
        check->openWindow();
        w = check->window();
    } else {
        bench.frmHiper().hide();
        bench.form1().show();
        QVERIFY(QTest::qWaitForWindowExposed(&bench.form1()));
        bench.openLibrarySearch(ScreenId::Form1);
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *search = qobject_cast<LibrarySearchWindow *>(top))
                w = search;
        }
    }
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Settled: after the placement that waits for the window manager's frame.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    checkReachable(w);
    // A larger font later (the teacher's choice in the system settings) still fits.
    QFont bigger = w->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.5);
    w->setFont(bigger);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    checkReachable(w);
    test::saveScreenshot(w, u"small-%1-%2"_s.arg(scaleName, window));
}

void TestSmallScreen::windowsComeOntoTheWorkArea_data()
{
    QTest::addColumn<bool>("layout");   // laid out, or controls at fixed places
    QTest::addColumn<QPoint>("offset"); // from the work area's bottom right
    QTest::addColumn<QSize>("size");
    QTest::newRow("laid out, over the bottom right")
        << true << QPoint(-100, -50) << QSize(300, 200);
    QTest::newRow("laid out, above the top left")
        << true << QPoint(INT_MIN, INT_MIN) << QSize(300, 200);
    QTest::newRow("fixed, taller than the screen")
        << false << QPoint(-300, -100) << QSize(280, 2000);
}

// A window that would stand over an edge of the work area, or is larger than it, comes onto it
// when shown; a window of fixed places that is too tall scrolls.
void TestSmallScreen::windowsComeOntoTheWorkArea()
{
    QFETCH(bool, layout);
    QFETCH(QPoint, offset);
    QFETCH(QSize, size);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setObjectName(u"probe"_s);
    auto *button = new QPushButton(u"OK"_s, &window);
    if (layout) {
        auto *box = new QVBoxLayout(&window);
        box->addWidget(button);
    } else {
        button->setGeometry(10, size.height() - 40, 80, 30);
    }
    window.resize(size);
    window.move(offset.x() == INT_MIN ? area.topLeft() - QPoint(200, 200)
                                      : area.bottomRight() + offset);
    keepInWorkArea(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY2(area.contains(window.frameGeometry()),
                 qPrintable(u"%1,%2 %3×%4"_s.arg(window.frameGeometry().x())
                                .arg(window.frameGeometry().y())
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())));
    checkReachable(&window);
}

void TestSmallScreen::menuBarsReachEveryItem_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<double>("fontScale");
    QTest::addColumn<bool>("whileShown"); // the font changes while the screen is open
    for (double scale : {1.0, 1.25, 1.5}) {
        for (ScreenId id : {ScreenId::Form1, ScreenId::Form2, ScreenId::FrmHiper}) {
            const char *names[] = {"①", "②", "③"};
            const int i = id == ScreenId::Form1 ? 0 : id == ScreenId::Form2 ? 1 : 2;
            for (bool whileShown : {false, true}) {
                if (whileShown && scale == 1.0)
                    continue;
                QTest::newRow(qPrintable(u"screen %1, font ×%2%3"_s.arg(QString::fromUtf8(names[i]))
                                             .arg(scale)
                                             .arg(whileShown ? u", while shown"_s : QString())))
                    << int(id) << scale << whileShown;
            }
        }
    }
}

// Every item of a screen's menu bar can be reached, however large the system's font: on the
// bar within the window, or in the bar's overflow menu (① lost 保存所見を開く and its second
// 終了, ③ its 終了).
void TestSmallScreen::menuBarsReachEveryItem()
{
    QFETCH(int, screen);
    QFETCH(double, fontScale);
    QFETCH(bool, whileShown);
    const QFont saved = QApplication::font();
    QFont larger = saved;
    larger.setPointSizeF(saved.pointSizeF() * fontScale);
    if (!whileShown)
        QApplication::setFont(larger);
    const auto restore = qScopeGuard([&] { QApplication::setFont(saved); });
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    WorkScreen &s = bench.screen(ScreenId(screen));
    bench.screen(ScreenId::FrmHiper).hide();
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    if (whileShown)
        QApplication::setFont(larger);
    QApplication::processEvents();
    QMenuBar *bar = s.menuBar();
    QVERIFY(bar->width() <= s.width());
    // Qt's overflow button, shown when the items do not all fit.
    auto *overflow = bar->findChild<QToolButton *>(u"qt_menubar_ext_button"_s);
    const bool overflows = overflow && overflow->isVisible();
    const int room = overflows ? overflow->x() : bar->width();
    if (overflows) {
        QVERIFY(bar->rect().contains(overflow->geometry()));
        QVERIFY(overflow->menu());
        QCOMPARE(overflow->accessibleName(), u"その他のメニュー"_s);
    }
    int onTheBar = 0;
    for (QAction *a : bar->actions()) {
        if (!a->isVisible())
            continue;
        const QRect r = bar->actionGeometry(a);
        const bool onBar = !r.isEmpty() && r.left() >= 0 && r.right() < room;
        const bool inOverflow = overflows && overflow->menu()->actions().contains(a);
        QVERIFY2(onBar || inOverflow,
                 qPrintable(u"%1 at %2..%3 of %4"_s.arg(a->text()).arg(r.left()).arg(r.right()).arg(
                     room)));
        onTheBar += onBar ? 1 : 0;
    }
    // The first items stay on the bar.
    QVERIFY(onTheBar >= 4);
    test::saveScreenshot(&s, u"menubar-%1-%2"_s.arg(screen).arg(fontScale));
}

namespace {
// The texts of `window` that do not fit the room their widget gives them: a label's or a check
// box's size hint (the height a wrapping label needs at its width), a button's caption inside
// its frame.
QStringList cutTexts(QWidget *window)
{
    QStringList cut;
    const auto report = [&cut](QWidget *w, const QString &text, QSize needed) {
        cut.append(u"%1 「%2」 needs %3×%4 in %5×%6"_s.arg(w->objectName(), text.left(20))
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(w->width())
                       .arg(w->height()));
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || qobject_cast<HintLabel *>(w))
            continue;
        if (auto *l = qobject_cast<QLabel *>(w)) {
            if (l->text().trimmed().isEmpty())
                continue;
            const QSize hint = l->sizeHint();
            const QSize needed(l->wordWrap() ? 0 : hint.width(),
                               l->wordWrap() ? l->heightForWidth(l->width()) : hint.height());
            if (needed.width() > l->width() + 1 || needed.height() > l->height() + 1)
                report(l, l->text(), needed);
        } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            auto *b = static_cast<QAbstractButton *>(w);
            const QSize hint = b->sizeHint();
            if (!b->text().isEmpty()
                && (hint.width() > b->width() + 1 || hint.height() > b->height() + 1))
                report(b, b->text(), hint);
        } else if (auto *b = qobject_cast<QPushButton *>(w)) {
            if (b->text().isEmpty())
                continue;
            // The caption inside the button's one-pixel frame; a button that wraps its caption
            // may use lines.
            const QRect room = b->rect().adjusted(1, 1, -1, -1);
            const int flags = Qt::AlignCenter | Qt::TextShowMnemonic
                              | (qobject_cast<WrapButton *>(b) ? Qt::TextWordWrap : 0);
            const QRect needed = b->fontMetrics().boundingRect(room, flags, b->text());
            if (needed.width() > room.width() + 1 || needed.height() > room.height() + 1)
                report(b, b->text(), needed.size());
        }
    }
    return cut;
}
} // namespace

void TestSmallScreen::textIsNotCutAtLargerFonts_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<double>("fontScale");
    QTest::addColumn<bool>("whileShown"); // the font changes while the screen is open
    for (double scale : {1.0, 1.25, 1.5}) {
        for (ScreenId id : {ScreenId::Form1, ScreenId::Form2, ScreenId::FrmHiper}) {
            const char *names[] = {"①", "②", "③"};
            const int i = id == ScreenId::Form1 ? 0 : id == ScreenId::Form2 ? 1 : 2;
            for (bool whileShown : {false, true}) {
                if (whileShown && scale != 1.5)
                    continue;
                QTest::newRow(qPrintable(u"screen %1, font ×%2%3"_s.arg(QString::fromUtf8(names[i]))
                                             .arg(scale)
                                             .arg(whileShown ? u", while shown"_s : QString())))
                    << int(id) << scale << whileShown;
            }
        }
    }
}

// With the system's font 1, 1.25 and 1.5 times its size, and then with the screen's own
// 文字を大きく on, no text of a screen is cut, and the screen still fits the work area
// (scrolling where it must).
void TestSmallScreen::textIsNotCutAtLargerFonts()
{
    QFETCH(int, screen);
    QFETCH(double, fontScale);
    QFETCH(bool, whileShown);
    const QFont saved = QApplication::font();
    QFont larger = saved;
    larger.setPointSizeF(saved.pointSizeF() * fontScale);
    if (!whileShown)
        QApplication::setFont(larger);
    const auto restore = qScopeGuard([&] { QApplication::setFont(saved); });
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    WorkScreen &s = bench.screen(ScreenId(screen));
    bench.screen(ScreenId::FrmHiper).hide();
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    if (whileShown)
        QApplication::setFont(larger);
    // Settled: the controls that grow with the font do so once they have taken it in.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    const bool sheet = ScreenId(screen) == ScreenId::FrmHiper;
    // The boxes whose text scrolls take the system's size (the composition box: 12 points by
    // design on ① and ②, 10 on ③; the sheet's edit box 10); 文字を大きく a step more.
    const auto points = [&](const char *name) {
        return test::control<QPlainTextEdit>(&s, QString::fromLatin1(name))->font().pointSizeF();
    };
    const double system = saved.pointSizeF() * fontScale / 9.0;
    const auto quarters = [](double p) { return std::round(p * 4) / 4; };
    QCOMPARE(points("Text3"), quarters((sheet ? 10 : 12) * system));
    if (sheet)
        QCOMPARE(points("Text6"), quarters(10 * system));
    for (bool step : {false, true}) {
        if (step) {
            test::control<QPushButton>(&s, sheet ? u"Command7" : u"largerTextButton")->click();
            QApplication::processEvents();
            if (sheet)
                QCOMPARE(points("Text6"), quarters(12 * system));
            else
                QCOMPARE(points("Text1"), quarters(10.5 * system * 1.25));
        }
        const QStringList cut = cutTexts(&s);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        checkReachable(&s);
    }
    test::saveScreenshot(&s, u"textsize-%1-%2-%3"_s.arg(scaleName).arg(screen).arg(fontScale));
}

void TestSmallScreen::usageWindowsAtLargerFonts_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<double>("fontScale");
    for (double scale : {1.25, 1.5}) {
        for (ScreenId id : {ScreenId::Form1, ScreenId::Form2, ScreenId::FrmHiper}) {
            const char *names[] = {"①", "②", "③"};
            const int i = id == ScreenId::Form1 ? 0 : id == ScreenId::Form2 ? 1 : 2;
            QTest::newRow(
                qPrintable(u"使い方%1, font ×%2"_s.arg(QString::fromUtf8(names[i])).arg(scale)))
                << int(id) << scale;
        }
    }
}

// The usage windows beside the screens: with a larger system font no text of theirs is cut.
void TestSmallScreen::usageWindowsAtLargerFonts()
{
    QFETCH(int, screen);
    QFETCH(double, fontScale);
    const QFont saved = QApplication::font();
    QFont larger = saved;
    larger.setPointSizeF(saved.pointSizeF() * fontScale);
    QApplication::setFont(larger);
    const auto restore = qScopeGuard([&] { QApplication::setFont(saved); });
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    bench.openUsageWindow(ScreenId(screen));
    QWidget *w = bench.usageWindow(ScreenId(screen));
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    const QStringList cut = cutTexts(w);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    checkReachable(w);
}

void TestSmallScreen::everyWindowAtALargerFont_data()
{
    QTest::addColumn<QString>("window");
    for (const QString &w : test::programWindowNames())
        QTest::newRow(qPrintable(w)) << w;
}

// Every window of the program with the system's font half as large again: on the work area,
// every control within reach, no text cut.
void TestSmallScreen::everyWindowAtALargerFont()
{
    QFETCH(QString, window);
    const QFont saved = QApplication::font();
    QFont larger = saved;
    larger.setPointSizeF(saved.pointSizeF() * 1.5);
    QApplication::setFont(larger);
    const auto restore = qScopeGuard([&] { QApplication::setFont(saved); });
    test::TestEnv env;
    std::vector<std::unique_ptr<QObject>> owned;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    QWidget *w = test::openProgramWindow(window, bench, env, owned);
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    const QStringList cut = cutTexts(w);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    checkReachable(w);
}

int main(int argc, char *argv[])
{
    // The scale and the screen file come first; what follows them (or starts with "-") is
    // Qt Test's.
    int own = 0;
    while (own < 2 && own + 1 < argc && argv[own + 1][0] != '-')
        ++own;
    const QByteArray scale = own > 0 ? QByteArray(argv[1]) : QByteArray("1.25");
    // The default relative to the current folder: the platform's arguments are separated by
    // colons, so a drive letter (Z: under Wine) cannot stand in them.
    const QByteArray screenFile =
        own > 1 ? QByteArray(argv[2])
                : QDir::current()
                      .relativeFilePath(QStringLiteral(
                          KOTOPAL_SOURCE_DIR "/tests/support/screens/laptop-1366x768.json"))
                      .toLocal8Bit();
    qputenv("QT_SCALE_FACTOR", scale);
    // KOTOPAL_TEST_PLATFORM=xcb shows the windows on a real display instead (Xvfb at the
    // screen's size, with a window manager), to look at them there.
    if (const QByteArray real = qgetenv("KOTOPAL_TEST_PLATFORM"); !real.isEmpty())
        qputenv("QT_QPA_PLATFORM", real);
    else
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screenFile);
    // The screen's file in the name too, so that two runs at one scale keep their pictures.
    scaleName =
        QString::fromLatin1(scale) + u'x'
        + (argc > 2 ? u'-' + QFileInfo(QString::fromLocal8Bit(argv[2])).baseName() : QString());
    int appArgc = 1;
    QApplication app(appArgc, argv);
    TestSmallScreen test;
    QList<char *> testArgs{argv[0]};
    for (int i = own + 1; i < argc; ++i)
        testArgs.append(argv[i]);
    return QTest::qExec(&test, int(testArgs.size()), testArgs.data());
}

#include "tst_smallscreen.moc"
