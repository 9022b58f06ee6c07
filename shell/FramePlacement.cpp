// Window placement by the frame.
#include "shell/FramePlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace kotopal {

namespace {

// Set on a window while its frame correction waits.
constexpr char kWaiting[] = "kotopalWaitsForFramePlacement";

// Waits, after the window is first shown, until the window manager has decorated it and the
// frame is known, and then moves the frame to its place if the window system put the client
// area there instead. The frame may become known only after the first exposure (the window
// manager reparents the window in its own time), so every move and exposure of the first
// seconds is looked at.
class FrameCorrection final : public QObject {
public:
    FrameCorrection(QWidget &window, QPoint target)
        : QObject(&window), window_(&window), target_(target)
    {
        window.installEventFilter(this);
        window.setProperty(kWaiting, true);
        giveUp_.setSingleShot(true);
        giveUp_.setInterval(3000);
        connect(&giveUp_, &QTimer::timeout, this, &FrameCorrection::finish);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_ && event->type() == QEvent::Show) {
            if (QWindow *native = window_->windowHandle(); native && native != native_) {
                native_ = native;
                native->installEventFilter(this);
            }
            giveUp_.start();
        }
        const bool look = (watched == window_ && event->type() == QEvent::Move)
                          || (watched == native_ && event->type() == QEvent::Expose);
        if (look && !pending_) {
            // After the event has been handled, so that the frame margins are up to date.
            pending_ = true;
            QTimer::singleShot(0, this, [this] { check(); });
        }
        return false;
    }

private:
    void check()
    {
        pending_ = false;
        if (!window_ || !window_->isVisible())
            return;
        const QRect frame = window_->frameGeometry();
        const bool frameKnown = frame != window_->geometry();
        if (frame.topLeft() == target_) {
            if (frameKnown)
                finish();
            return;
        }
        if (frameKnown) {
            window_->move(target_);
            finish();
        }
    }

    void finish()
    {
        if (window_)
            window_->setProperty(kWaiting, false);
        deleteLater();
    }

    QPointer<QWidget> window_;
    QPointer<QWindow> native_;
    QPoint target_;
    QTimer giveUp_;
    bool pending_ = false;
};

} // namespace

QPoint workAreaTopLeft()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().topLeft() : QPoint();
}

void placeFrame(QWidget &window, QPoint frameTopLeft)
{
    // A top-level move() places the frame wherever the frame is already known.
    window.move(frameTopLeft);
    if (!window.isVisible()) {
        constexpr char kPending[] = "kotopalFrameCorrection";
        delete window.property(kPending).value<QObject *>();
        window.setProperty(
            kPending, QVariant::fromValue<QObject *>(new FrameCorrection(window, frameTopLeft)));
    }
}

bool waitsForFramePlacement(const QWidget &window)
{
    return window.property(kWaiting).toBool();
}

} // namespace kotopal
