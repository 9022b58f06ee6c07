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

// Waits for the first exposure of a window, when its frame is known, and moves the frame
// to its place if the window system put the client area there instead.
class FrameCorrection final : public QObject {
public:
    FrameCorrection(QWidget &window, QPoint target)
        : QObject(&window), window_(&window), target_(target)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_ && event->type() == QEvent::Show) {
            if (QWindow *native = window_->windowHandle(); native && native != native_) {
                native_ = native;
                native->installEventFilter(this);
            }
        } else if (watched == native_ && event->type() == QEvent::Expose && native_->isExposed()) {
            // After the exposure has been handled, so that the frame margins are up to date.
            QTimer::singleShot(0, this, [this] {
                if (window_ && window_->frameGeometry().topLeft() != target_)
                    window_->move(target_);
                deleteLater();
            });
            native_->removeEventFilter(this);
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
    QPointer<QWindow> native_;
    QPoint target_;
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
        window.setProperty(kPending, QVariant::fromValue<QObject *>(new FrameCorrection(window, frameTopLeft)));
    }
}

} // namespace kotopal
