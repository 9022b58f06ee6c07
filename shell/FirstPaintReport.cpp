// First-paint report for the start-up benchmark.
#include "shell/FirstPaintReport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace kotopal {

namespace {

class FirstPaintWatcher final : public QObject {
public:
    explicit FirstPaintWatcher(QWidget &window) : QObject(&window), window_(&window)
    {
        // Any widget of the window may be the one that paints first (a child that covers
        // the whole window gets the paint its parent does not need).
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || reported_)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !window_ || w->window() != window_)
            return false;
        reported_ = true;
        qApp->removeEventFilter(this);
        // The paint and the flush of the backing store finish in the event being handled;
        // this runs after it. sync() waits until the display server has processed them.
        QTimer::singleShot(0, qApp, [] {
            QGuiApplication::sync();
            timespec ts{};
            clock_gettime(CLOCK_MONOTONIC, &ts);
            std::printf("first-paint %lld\n",
                        static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        return false;
    }

private:
    QPointer<QWidget> window_;
    bool reported_ = false;
};

} // namespace

void reportFirstPaint(QWidget &window)
{
    new FirstPaintWatcher(window);
}

} // namespace kotopal
