// The library search's background thread.
#include "search/core/SearchThread.h"

#include "search/core/LibraryReader.h"
#include "search/core/SearchIndex.h"

namespace kotopal {

SearchThread::SearchThread()
{
    pool_.setMaxThreadCount(1);
    // The one thread lives as long as the pool: its ICU objects and folding tables stay.
    pool_.setExpiryTimeout(-1);
}

SearchThread::~SearchThread()
{
    stop();
}

void SearchThread::start(std::function<void()> job)
{
    used_ = true;
    {
        std::lock_guard lock(mutex_);
        ++queued_;
    }
    pool_.start([this, job = std::move(job)] {
        job();
        std::lock_guard lock(mutex_);
        if (--queued_ == 0)
            idle_.notify_all();
    });
}

void SearchThread::stop()
{
    pool_.clear();
    pool_.waitForDone();
    std::lock_guard lock(mutex_);
    queued_ = 0;
    idle_.notify_all();
}

void SearchThread::waitForIdle()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queued_ == 0; });
}

bool SearchThread::warmUp(const QString &appFolder)
{
    if (used_.exchange(true))
        return false;
    start([this, appFolder] {
        const SearchIndex index(readLibrary(appFolder));
        warm_ = true;
    });
    return true;
}

} // namespace kotopal
