// The library search's one background thread: every index build and every search runs there,
// one after another. The thread is kept for as long as the program runs, and with it what a
// first build fills and later builds find ready: ICU's normaliser and transliterator of the
// thread and its folding tables. MeCab's dictionary, its readings of the teacher's texts and
// the shipped readings are kept by the process. warmUp() pays all of that while the teacher
// has not searched yet, so that the first search is as quick as the later ones.
#pragma once

#include <QString>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace kotopal {

class SearchThread {
public:
    SearchThread();
    // Waits for the job under way; the jobs not started are dropped.
    ~SearchThread();
    SearchThread(const SearchThread &) = delete;
    SearchThread &operator=(const SearchThread &) = delete;

    // Runs `job` on the thread once the jobs before it are done.
    void start(std::function<void()> job);
    // Drops the jobs not started yet, waits for the one under way and ends the thread (a job
    // started later gets a new one): for a window that goes, and for the end.
    void stop();
    // Waits until every job is done; the thread stays (QThreadPool::waitForDone would end it,
    // and its tables with it).
    void waitForIdle();

    // When nothing has run on the thread yet: reads the library of `appFolder` and builds
    // its index there (then lets it go), as the search window's first build would. Returns
    // whether it started; once a search has run, the thread is warm already.
    bool warmUp(const QString &appFolder);
    // A warm-up has run to its end.
    bool isWarm() const { return warm_; }

private:
    QThreadPool pool_;
    std::mutex mutex_;
    std::condition_variable idle_;
    int queued_ = 0; // jobs started and not yet done or dropped
    std::atomic<bool> used_{false};
    std::atomic<bool> warm_{false};
};

} // namespace kotopal
