// Scroll bars for windows larger than the screen.
#include "shell/FitToScreen.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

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

} // namespace

bool scrollCentralWidgetIfTooLarge(QMainWindow &window)
{
    QWidget *content = window.centralWidget();
    // A central widget that is already a scroll area is left alone, so a second call does not nest
    // another one.
    if (!content || qobject_cast<QScrollArea *>(content))
        return false;
    const int menu = window.menuBar() ? window.menuBar()->sizeHint().height() : 0;
    const QSize needed = content->size().expandedTo(content->minimumSize()) + QSize(0, menu);
    const QSize room = availableClientSize(window.screen());
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return false;
    // Taking the widget out keeps it alive; setCentralWidget would delete the one it replaces. The
    // scroll area then becomes its owner.
    QWidget *taken = window.takeCentralWidget();
    QScrollArea *scroll = makeScrollArea(&window);
    scroll->setWidget(taken);
    window.setCentralWidget(scroll);
    // A layout constraint such as SetFixedSize would keep forcing the window to the layout's size
    // hint, against the size set below.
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
    auto *inner = new QWidget;
    inner->setObjectName(u"fitContents"_s);
    inner->setFixedSize(clientSize);
    inner->setAutoFillBackground(false);
    // The list is complete before any child moves, and inner is not in it because it has no parent
    // yet.
    const QList<QWidget *> children = window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (child->isWindow())
            continue;
        const QRect at = child->geometry();
        // Reparenting hides a widget and loses its place, so both are noted first. isHidden tells
        // a deliberate hide from a child that is merely waiting for its window to be shown.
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
    window.resize(size);
    return true;
}

} // namespace kotopal
