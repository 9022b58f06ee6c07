// The running copy of the program for a test that plays the second start: it holds the
// single-instance lock and answers on its channel from a thread of its own, as it would from
// a process of its own. A second start's ask waits until its request has been taken (on
// Windows a named pipe's write may complete only once the other side reads), so the two
// cannot share one thread.
#pragma once

#include "platform/core/SingleInstance.h"

#include <QMetaObject>
#include <QThread>

#include <atomic>

namespace kotopal::test {

class RunningCopy {
public:
    explicit RunningCopy(const QString &lockPath) : instance_(new SingleInstance(lockPath))
    {
        instance_->moveToThread(&thread_);
        QObject::connect(instance_, &SingleInstance::showRequested, instance_,
                         [this] { ++requests_; });
        thread_.start();
        QMetaObject::invokeMethod(
            instance_, [this] { acquired_ = instance_->acquire(); }, Qt::BlockingQueuedConnection);
    }
    ~RunningCopy()
    {
        // Deleted on its own thread as the thread ends (a deferred delete still runs then).
        instance_->deleteLater();
        thread_.quit();
        thread_.wait();
    }
    RunningCopy(const RunningCopy &) = delete;
    RunningCopy &operator=(const RunningCopy &) = delete;

    // True when this copy took the lock (and listens on the channel).
    bool acquired() const { return acquired_; }
    // How many times a later start asked this copy to come forward.
    int requests() const { return requests_.load(); }

private:
    QThread thread_;
    SingleInstance *instance_;
    bool acquired_ = false;
    std::atomic<int> requests_{0};
};

} // namespace kotopal::test
