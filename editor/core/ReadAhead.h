// Reading a file ahead of the window that shows it: a thread of its own reads and decodes the
// blocks of a TextLoader while the window puts the blocks already decoded into its document,
// so the window spends its time on the document alone. Between the two lies a queue of a few
// dozen blocks, which keeps the memory of a load about as it was without the thread.
//
// The loader belongs to the thread from the construction until the last block has been taken,
// cancel() or the destruction; its state (invalid characters, the recognised code page, the
// read error) is given here as it stood after the last block taken, which is the text the
// window has: blocks read ahead and never taken do not count.
#pragma once

#include "editor/core/TextLoader.h"
#include "platform/core/Result.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace kotopal {

class ReadAhead {
public:
    // Blocks decoded and waiting at most. The window takes blocks by the dozen between two
    // insertions into its document (a block of Japanese text is about 16,000 characters, an
    // insertion a few hundred thousand); the queue holds two such batches, so the thread goes
    // on decoding while the window inserts. 32 blocks hold at most 2 MiB of text.
    static constexpr int kDefaultDepth = 32;

    // Starts reading `loader`, which open() has made Ready (a loader with nothing to read
    // gives no block and is at its end at once).
    explicit ReadAhead(TextLoader &loader, int depth = kDefaultDepth);
    ~ReadAhead(); // stops the thread and waits for it, without marking the loader cancelled
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // The next block's text in the file's order, waiting up to `wait` for it; nothing when
    // none came in that time, and after the end.
    std::optional<QString> take(std::chrono::milliseconds wait);
    // True once the last block has been taken, or after cancel().
    bool atEnd() const { return ended_; }

    // Stops after the blocks taken: they are the document. Blocks read ahead are dropped, the
    // thread has ended when this returns (a block being read is finished first), and the
    // loader is cancelled (its carried bytes and a CR held back go too).
    void cancel();
    bool cancelled() const { return cancelled_; }

    int blocksTaken() const { return blocksTaken_; }
    qsizetype invalidSequences() const { return invalidSequences_; }
    int recognisedCodePage() const { return recognisedCodePage_; }
    // Set once the block before a failed read has been taken: the text up to it stays.
    const std::optional<Error> &readError() const { return error_; }
    // Whether the reading thread is still there (not yet waited for).
    bool threadRunning() const { return worker_.joinable(); }

private:
    struct Piece {
        QString text;
        qsizetype invalidSequences = 0;
        int recognisedCodePage = 0;
        std::optional<Error> error;
        bool last = false;
    };

    void run();
    void stopThread();

    TextLoader &loader_;
    const std::size_t depth_;

    std::mutex lock_;
    std::condition_variable filled_; // a piece was queued
    std::condition_variable room_;   // the queue has room again, or stop_ was set
    std::deque<Piece> queue_;
    bool stop_ = false;
    std::thread worker_;

    // The window's side, as of the last block taken.
    bool ended_ = false;
    bool cancelled_ = false;
    int blocksTaken_ = 0;
    qsizetype invalidSequences_ = 0;
    int recognisedCodePage_ = 0;
    std::optional<Error> error_;
};

} // namespace kotopal
