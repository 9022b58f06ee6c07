// Warms the library search's thread a moment after the program's screens are made, while the
// teacher has not searched yet: the thread then reads the library and builds an index as the
// search window's first build would, so that the first search is as quick as the later ones.
// Nothing of it runs on the GUI thread but the timer's tick, which only hands the job over.
#pragma once

#include "search/core/SearchThread.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

namespace kotopal {

class SearchWarmUp : public QObject {
    Q_OBJECT
public:
    // Past the first paint of the screens and their usage window.
    static constexpr int kDelayMs = 1000;

    // Starts the timer; `owner` (the class screen) owns this object.
    SearchWarmUp(QObject *owner, std::shared_ptr<SearchThread> thread, QString appFolder);

    // The timer's tick: the warm-up starts, unless a search has used the thread already.
    void startWarmUp();

    QTimer &timer() { return timer_; }
    SearchThread &thread() const { return *thread_; }

private:
    std::shared_ptr<SearchThread> thread_;
    QString appFolder_;
    QTimer timer_;
};

} // namespace kotopal
