// Helpers every window uses alike.
#include "platform/Windows.h"

#include "platform/Accessible.h"
#include "platform/Fonts.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QVariant>
#include <QWidget>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace kotopal {

// Sets up windows and labels in one common way. makeToolWindow takes its flags from
// toolWindowFlags, and designLabel colours its text through setTextColour.
Qt::WindowFlags toolWindowFlags(bool onTop)
{
    // CustomizeWindowHint switches off the default title bar buttons, leaving just the hints
    // listed here.
    Qt::WindowFlags flags =
        Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (onTop)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

void makeToolWindow(QWidget *window, const QString &designName, const QString &caption,
                    const QString &spokenName, bool onTop)
{
    window->setObjectName(designName);
    window->setWindowTitle(caption);
    window->setAccessibleName(spokenName);
    // Changing the flags hides a window that is already visible, so do this before bringForward.
    window->setWindowFlags(toolWindowFlags(onTop));
    // The window must live on the heap, and pointers to it dangle once it has closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
}

namespace {
// Once minimised, a window keeps asking to be mapped iconified: the widget may still hold the
// minimised state (nothing restored it), and on X11 Qt leaves the window's initial-state hint
// at "iconic" even after the taskbar has restored it, so the window manager iconifies it again
// at its next show. Going through the minimised state once more while the window is hidden
// makes Qt write the hint back to "normal". Windows keeps no such hint: restoring the widget's
// state is all it needs.
constexpr char kMinimisedOnce[] = "kotopalMinimisedOnce";

bool keepsIconicHint()
{
    return QGuiApplication::platformName() == u"xcb"_s;
}
} // namespace

void showMinimisedToRestore(QWidget &window)
{
    window.setProperty(kMinimisedOnce, true);
    window.showMinimized();
}

void showRestored(QWidget &w)
{
    if (w.windowState() & Qt::WindowMinimized)
        w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
    QWindow *native = w.windowHandle();
    if (native && !w.isVisible() && w.property(kMinimisedOnce).toBool() && keepsIconicHint()) {
        const Qt::WindowStates normal = native->windowStates() & ~Qt::WindowMinimized;
        native->setWindowStates(normal | Qt::WindowMinimized);
        native->setWindowStates(normal);
    }
    w.setProperty(kMinimisedOnce, false);
    w.show();
}

void bringForward(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

QLabel *designLabel(QWidget *parent, const QString &designName, const QString &text,
                    const QFont &font, const QColor &colour)
{
    auto *label = named(new QLabel(text, parent), designName, text);
    label->setFont(font);
    setTextColour(label, colour);
    return label;
}

void fitWrappedLabel(QLabel *label, qreal smallestPoints)
{
    QFont f = label->font();
    while (f.pointSizeF() > smallestPoints
           && label->heightForWidth(label->width()) > label->height()) {
        f.setPointSizeF(f.pointSizeF() - 0.25);
        label->setFont(f);
    }
}

namespace {
// Elides the label's path again whenever its size or font changes.
class PathElider : public QObject {
public:
    PathElider(QLabel *label) : QObject(label) { label->installEventFilter(this); }
    QString path;
    void apply(QLabel *label) const
    {
        const QFontMetrics fm(label->font());
        const int room = qMax(0, label->contentsRect().width() - 2);
        label->setText(fm.elidedText(path, Qt::ElideMiddle, room));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)
            apply(static_cast<QLabel *>(watched));
        return false;
    }
};
} // namespace

void showPathIn(QLabel *label, const QString &path)
{
    auto *elider = label->findChild<PathElider *>(QString(), Qt::FindDirectChildrenOnly);
    if (!elider)
        elider = new PathElider(label);
    elider->path = path;
    label->setToolTip(path);
    label->setAccessibleDescription(path);
    elider->apply(label);
}

} // namespace kotopal
