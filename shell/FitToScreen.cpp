// Scroll bars for windows larger than the screen.
#include "shell/FitToScreen.h"

#include "shell/FramePlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace kotopal {

// Decides whether a window fits on its screen and, if not, moves its contents unchanged into a
// scroll area and shrinks the window. Both entry points compare the wanted size with
// availableClientSize and return false, changing nothing, when it fits. Otherwise makeScrollArea
// supplies the container and fittedSize the new window size. One serves main windows with a
// central widget, the other windows whose controls are direct children.
QSize availableClientSize(const QScreen *screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect area = screen->availableGeometry();
    // A work area of 1093×614 leaves 1085×574 for the client area.
    return {area.width() - 8, area.height() - kWindowFrameAllowance};
}

namespace {

QScrollArea *makeScrollArea(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(u"fitScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    // The contents keep their own size; if they were resizable, the area would stretch or squeeze
    // them to its viewport.
    scroll->setWidgetResizable(false);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The scroll area itself is no stop of the keyboard; it follows the focus instead.
    scroll->setFocusPolicy(Qt::NoFocus);
    return scroll;
}

// The window's size: all of `needed` where it fits, else the room there is, with space for
// the scroll bars that then appear.
QSize fittedSize(QSize needed, QSize room, int bar)
{
    // A bar on one side takes room from the other, so a window that is too tall grows in width.
    // With 1000×700 needed, 1085×574 of room and a bar of 16, the result is 1016×574.
    QSize size = needed;
    const bool tooTall = needed.height() > room.height();
    const bool tooWide = needed.width() > room.width();
    if (tooTall)
        size.rwidth() += bar;
    if (tooWide)
        size.rheight() += bar;
    return size.boundedTo(room);
}

void restoreFocus(const QPointer<QWidget> &focus)
{
    if (focus && focus->window()->focusWidget() != focus)
        focus->setFocus(Qt::OtherFocusReason);
}

} // namespace

bool scrollCentralWidgetIfTooLarge(QMainWindow &window)
{
    QWidget *content = window.centralWidget();
    if (!content)
        return false;
    const int menu = window.menuBar() ? window.menuBar()->sizeHint().height() : 0;
    if (auto *scroll = qobject_cast<QScrollArea *>(content)) {
        // Already scrolling: the room again, after the menu bar (a larger font) or the screen
        // changed.
        if (scroll->objectName() != u"fitScroll"_s || !scroll->widget())
            return false;
        const QWidget *inner = scroll->widget();
        const QSize needed = inner->size().expandedTo(inner->minimumSize()) + QSize(0, menu);
        const int bar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        window.setFixedSize(
            fittedSize(needed, availableClientSize(window.screen()), bar).expandedTo({1, 1}));
        return true;
    }
    const QSize needed = content->size().expandedTo(content->minimumSize()) + QSize(0, menu);
    const QSize room = availableClientSize(window.screen());
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return false;
    // Taking the controls out of the window takes the focus from them: the window's focus
    // (the first control of its reading, or where the user was) goes back where it was.
    const QPointer<QWidget> focus = window.focusWidget();
    QWidget *taken = window.takeCentralWidget();
    QScrollArea *scroll = makeScrollArea(&window);
    scroll->setWidget(taken);
    window.setCentralWidget(scroll);
    // Made while the window is being shown: the layout would show it only on the next turn of
    // the event loop, and until then none of the controls counts as visible.
    scroll->show();
    restoreFocus(focus);
    if (window.layout())
        window.layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    const int bar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    window.setFixedSize(fittedSize(needed, room, bar));
    return true;
}

bool scrollContentsIfTooLarge(QWidget &window, QSize clientSize)
{
    const QSize room = availableClientSize(window.screen());
    if (clientSize.width() <= room.width() && clientSize.height() <= room.height())
        return false;
    const QPointer<QWidget> focus = window.focusWidget();
    auto *inner = new QWidget;
    inner->setObjectName(u"fitContents"_s);
    inner->setFixedSize(clientSize);
    inner->setAutoFillBackground(false);
    const QList<QWidget *> children = window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (child->isWindow())
            continue;
        const QRect at = child->geometry();
        const bool hidden = child->isHidden();
        child->setParent(inner);
        child->setGeometry(at);
        child->setVisible(!hidden);
    }
    QScrollArea *scroll = makeScrollArea(&window);
    scroll->setWidget(inner);
    const int bar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize size = fittedSize(clientSize, room, bar);
    scroll->setGeometry(QRect(QPoint(0, 0), size));
    // Made while the window may already be showing: a new child shows only when told.
    scroll->show();
    restoreFocus(focus);
    window.resize(size);
    return true;
}

namespace {
// The frame around the client area: the window manager's where it is known, else what a
// title bar and borders usually take (none on a platform without decorations).
QMargins frameMargins(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    if (frame != client)
        return {client.left() - frame.left(), client.top() - frame.top(),
                frame.right() - client.right(), frame.bottom() - client.bottom()};
    if (QGuiApplication::platformName() == u"offscreen"_s)
        return {};
    return {4, kWindowFrameAllowance - 4, 4, 4};
}

// How far [low, high] must move to lie within [first, last], keeping `low` inside first.
int shiftInto(int low, int high, int first, int last)
{
    int shift = 0;
    if (high > last)
        shift = last - high;
    if (low + shift < first)
        shift = first - low;
    return shift;
}
} // namespace

namespace {
void fit(QWidget &window, bool place)
{
    const QScreen *screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins margins = frameMargins(window);
    const bool framed = window.frameGeometry() != window.geometry();
    // The room leaves space for the usual frame, or for the real one where it is larger.
    QSize room = availableClientSize(screen);
    if (framed)
        room = room.boundedTo(QSize(area.width() - margins.left() - margins.right(),
                                    area.height() - margins.top() - margins.bottom()));
    // A window whose content scrolls shows all of it where there is room for that.
    if (auto *content = window.findChild<QScrollArea *>(u"contentScroll"_s)) {
        if (QWidget *inner = content->widget()) {
            const int bar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            QSize wanted = inner->minimumSizeHint() + (window.size() - content->viewport()->size());
            if (wanted.height() > room.height())
                wanted.rwidth() += bar;
            if (wanted.width() > room.width())
                wanted.rheight() += bar;
            const QSize grown = window.size().expandedTo(wanted).boundedTo(room);
            if (grown != window.size())
                window.resize(grown.expandedTo(window.size().boundedTo(room)));
        }
    }
    if (window.width() > room.width() || window.height() > room.height()) {
        auto *scroll = window.findChild<QScrollArea *>(u"fitScroll"_s, Qt::FindDirectChildrenOnly);
        if (window.layout()) {
            window.resize(window.size().boundedTo(room));
        } else if (scroll) {
            window.resize(window.size().boundedTo(room));
            scroll->setGeometry(window.rect());
        } else {
            scrollContentsIfTooLarge(window, window.size());
            window.resize(window.size().boundedTo(room));
            if (auto *made =
                    window.findChild<QScrollArea *>(u"fitScroll"_s, Qt::FindDirectChildrenOnly))
                made->setGeometry(window.rect());
        }
    }
    // Before the window manager has framed a window that waits to be put at its place, the
    // frame's size is only a guess: moving it by that guess would undo the place once the
    // frame is known. It is fitted again then.
    if (!place || (!framed && waitsForFramePlacement(window)))
        return;
    const QRect frame = window.geometry().marginsAdded(margins);
    const QPoint shift(shiftInto(frame.left(), frame.right(), area.left(), area.right()),
                       shiftInto(frame.top(), frame.bottom(), area.top(), area.bottom()));
    if (!shift.isNull())
        window.move(window.pos() + shift);
}
} // namespace

void fitIntoWorkArea(QWidget &window)
{
    fit(window, true);
}

namespace {
class WorkAreaKeeper : public QObject {
public:
    explicit WorkAreaKeeper(QWidget *window) : QObject(window), window_(window) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != window_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            followScreen();
            // Its size now, before it is mapped; where it stands once the window manager (and
            // a placement that waits for the frame) has put it there.
            fit(*window_, false);
            fitLater();
            break;
        case QEvent::Move:
            // The first move once the window manager has framed it (and a placement that
            // waited for the frame has put it in its place): the frame counts from now on.
            if (!framed_ && window_->frameGeometry() != window_->geometry()) {
                framed_ = true;
                fitLater();
            }
            break;
        case QEvent::FontChange:
            if (window_->isVisible())
                fitLater();
            break;
        default: break;
        }
        return false;
    }

private:
    // After what the same event set going has done (a placement that waits for the frame
    // corrects the position on the next turn of the event loop): two turns later.
    void fitLater()
    {
        QPointer<QWidget> w = window_;
        QTimer::singleShot(0, this, [w, this] {
            QTimer::singleShot(0, this, [w] {
                if (w && w->isVisible())
                    fitIntoWorkArea(*w);
            });
        });
    }
    void followScreen()
    {
        QWindow *native = window_->windowHandle();
        if (!native || native == followed_)
            return;
        followed_ = native;
        connect(native, &QWindow::screenChanged, this, [this] { fitLater(); });
    }

    QWidget *window_;
    QWindow *followed_ = nullptr;
    bool framed_ = false;
};
} // namespace

void keepInWorkArea(QWidget *window)
{
    constexpr char kKept[] = "kotopalKeptInWorkArea";
    if (!window || window->property(kKept).toBool())
        return;
    window->setProperty(kKept, true);
    window->installEventFilter(new WorkAreaKeeper(window));
}

namespace {
class UpwardGrower : public QObject {
public:
    explicit UpwardGrower(QWidget *control)
        : QObject(control), control_(control), designHeight_(control->height())
    {
        // The window too: a change of the system's font does not always reach the control
        // as an event of its own.
        control->installEventFilter(this);
        control->window()->installEventFilter(this);
        fit();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // After the control has taken the change in: it keeps its size hint until then.
        if ((watched == control_ || watched == control_->window())
            && event->type() == QEvent::FontChange)
            QMetaObject::invokeMethod(this, &UpwardGrower::fit, Qt::QueuedConnection);
        return false;
    }

private:
    void fit()
    {
        const QRect at = control_->geometry();
        const int height = std::max(designHeight_, control_->sizeHint().height());
        if (height != at.height())
            control_->setGeometry(at.x(), at.bottom() + 1 - height, at.width(), height);
    }
    QWidget *control_;
    int designHeight_;
};
} // namespace

void growUpwardWithFont(QWidget *control)
{
    new UpwardGrower(control);
}

} // namespace kotopal
