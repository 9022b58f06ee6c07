// Warming the library search's thread after start-up.
#include "search/SearchWarmUp.h"

using namespace Qt::StringLiterals;

namespace kotopal {

// Waits kDelayMs on a single-shot timer, then asks the search thread to warm up for the
// application folder; startWarmUp() stops the timer, so calling it early leaves no second tick.
SearchWarmUp::SearchWarmUp(QObject *owner, std::shared_ptr<SearchThread> thread, QString appFolder)
    : QObject(owner), thread_(std::move(thread)), appFolder_(std::move(appFolder))
{
    setObjectName(u"searchWarmUp"_s);
    timer_.setSingleShot(true);
    timer_.setInterval(kDelayMs);
    connect(&timer_, &QTimer::timeout, this, [this] { startWarmUp(); });
    timer_.start();
}

void SearchWarmUp::startWarmUp()
{
    timer_.stop();
    thread_->warmUp(appFolder_);
}

} // namespace kotopal
