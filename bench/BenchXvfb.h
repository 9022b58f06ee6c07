// An X server of the benchmark's own when the shell has none, for the benchmarks that time a
// real display.
#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QThread>

namespace kotopal::bench {

// Xvfb on the first free display from :90 with one screen of `screen` ("1366x768x24"), its
// display name in `display`; null when none could be started.
inline QProcess *startXvfb(QString *display, const QString &screen)
{
    using namespace Qt::StringLiterals;
    for (int n = 90; n < 120; ++n) {
        if (QFileInfo::exists(u"/tmp/.X11-unix/X%1"_s.arg(n))
            || QFileInfo::exists(u"/tmp/.X%1-lock"_s.arg(n)))
            continue;
        auto *x = new QProcess;
        x->start(u"Xvfb"_s,
                 {u":%1"_s.arg(n), u"-screen"_s, u"0"_s, screen, u"-nolisten"_s, u"tcp"_s});
        if (!x->waitForStarted(5000)) {
            delete x;
            return nullptr;
        }
        for (int i = 0; i < 100 && !QFileInfo::exists(u"/tmp/.X11-unix/X%1"_s.arg(n)); ++i)
            QThread::msleep(50);
        *display = u":%1"_s.arg(n);
        return x;
    }
    return nullptr;
}

} // namespace kotopal::bench
