// Reading a file ahead of the window that shows it.
#include "editor/core/ReadAhead.h"

namespace kotopal {

ReadAhead::ReadAhead(TextLoader &loader, int depth)
    : loader_(loader), depth_(std::size_t(qMax(1, depth)))
{
    invalidSequences_ = loader_.invalidSequences();
    recognisedCodePage_ = loader_.recognisedCodePage();
    error_ = loader_.readError();
    if (loader_.atEnd()) {
        ended_ = true;
        return;
    }
    worker_ = std::thread([this] { run(); });
}

ReadAhead::~ReadAhead()
{
    stopThread();
}

void ReadAhead::run()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(lock_);
            room_.wait(guard, [this] { return stop_ || queue_.size() < depth_; });
            if (stop_)
                return;
        }
        // The read and the decode run unlocked: the window takes what is queued meanwhile.
        Piece piece;
        piece.text = loader_.readBlock();
        piece.invalidSequences = loader_.invalidSequences();
        piece.recognisedCodePage = loader_.recognisedCodePage();
        piece.error = loader_.readError();
        piece.last = loader_.atEnd();
        const bool last = piece.last;
        {
            const std::lock_guard<std::mutex> guard(lock_);
            queue_.push_back(std::move(piece));
        }
        filled_.notify_one();
        if (last)
            return;
    }
}

std::optional<QString> ReadAhead::take(std::chrono::milliseconds wait)
{
    if (ended_)
        return std::nullopt;
    Piece piece;
    bool wake = false;
    {
        std::unique_lock<std::mutex> guard(lock_);
        if (!filled_.wait_for(guard, wait, [this] { return !queue_.empty(); }))
            return std::nullopt;
        piece = std::move(queue_.front());
        queue_.pop_front();
        // The thread is woken when half the queue has gone rather than for every block: it
        // then decodes several blocks in one go instead of switching with the window each time.
        wake = queue_.size() <= depth_ / 2;
    }
    if (wake)
        room_.notify_one();
    ++blocksTaken_;
    invalidSequences_ = piece.invalidSequences;
    recognisedCodePage_ = piece.recognisedCodePage;
    error_ = std::move(piece.error);
    if (piece.last) {
        ended_ = true;
        stopThread(); // it has returned after queueing the last piece
    }
    return std::move(piece.text);
}

void ReadAhead::stopThread()
{
    {
        const std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
        queue_.clear();
    }
    room_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void ReadAhead::cancel()
{
    stopThread();
    // Only now: until the thread has ended the loader is its own.
    loader_.cancel();
    cancelled_ = true;
    ended_ = true;
}

} // namespace kotopal
