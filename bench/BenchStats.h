// What the benchmarks print beside their figures so that a reader can tell a change from the
// noise: the order statistics of a set of runs (median, quartiles, a confidence interval of
// the median that assumes nothing about the distribution) and how busy the machine was (the
// load average, and the share of the benchmark's own cores that other processes used).
#pragma once

#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

namespace kotopal::bench {

struct Spread {
    double median = -1, lowerQuartile = -1, upperQuartile = -1;
    // About 95 %: the median of the population lies between these two runs' values.
    double lowerBound = -1, upperBound = -1;
    double min = -1, max = -1;
};

// The order statistics of `values` (empty: every figure -1).
inline Spread spreadOf(std::vector<double> values)
{
    Spread s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    const auto at = [&](double rank) {
        const double r = std::clamp(rank, 0.0, double(n - 1));
        return values[size_t(std::lround(r))];
    };
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.lowerQuartile = at((n - 1) * 0.25);
    s.upperQuartile = at((n - 1) * 0.75);
    // The runs of rank k and n + 1 - k (one-based), with k the largest rank for which fewer
    // than k runs fall below the median with a chance of at most 2.5 % (a binomial count of
    // n trials at one half): a distribution-free interval of about 95 %.
    double below = std::pow(0.5, double(n)), cumulative = below; // P(X <= 0)
    size_t k = 0;
    while (k + 1 < n && cumulative <= 0.025) {
        ++k;
        below *= double(n - k + 1) / double(k);
        cumulative += below; // P(X <= k)
    }
    // Here P(X <= k - 1) <= 2.5 % < P(X <= k): the rank is k (one-based), at least 1.
    const size_t lowerRank = std::max<size_t>(k, 1);
    s.lowerBound = values[lowerRank - 1];
    s.upperBound = values[n - lowerRank];
    s.min = values.front();
    s.max = values.back();
    return s;
}

// The three load averages as /proc/loadavg gives them ("?" where there is none).
inline QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    const QList<QByteArray> parts = f.readLine().split(' ');
    if (parts.size() < 3)
        return QStringLiteral("?");
    return QString::fromLatin1(parts[0] + ' ' + parts[1] + ' ' + parts[2]);
}

// The cores this process may run on, as "12-14" would name them ("?" off Linux).
inline std::vector<int> allowedCores()
{
    std::vector<int> cores;
#ifdef Q_OS_LINUX
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        for (int c = 0; c < CPU_SETSIZE; ++c) {
            if (CPU_ISSET(c, &set))
                cores.push_back(c);
        }
    }
#endif
    return cores;
}

inline QString coreList(const std::vector<int> &cores)
{
    QString out;
    for (size_t i = 0; i < cores.size(); ++i) {
        size_t j = i;
        while (j + 1 < cores.size() && cores[j + 1] == cores[j] + 1)
            ++j;
        if (!out.isEmpty())
            out += u',';
        out +=
            j > i ? QStringLiteral("%1-%2").arg(cores[i]).arg(cores[j]) : QString::number(cores[i]);
        i = j;
    }
    return out.isEmpty() ? QStringLiteral("?") : out;
}

// Busy and total time of each core, from /proc/stat, in the kernel's ticks.
struct CoreTimes {
    std::vector<long long> busy, total;
};

inline CoreTimes coreTimes()
{
    CoreTimes t;
    QFile f(QStringLiteral("/proc/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return t;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.startsWith("cpu") || line.size() < 4 || line[3] == ' ')
            continue;
        const QList<QByteArray> f2 = line.simplified().split(' ');
        const int core = f2[0].mid(3).toInt();
        long long total = 0, idle = 0;
        for (qsizetype i = 1; i < f2.size(); ++i) {
            const long long v = f2[i].toLongLong();
            total += v;
            if (i == 4 || i == 5) // idle, iowait
                idle += v;
        }
        if (size_t(core) >= t.total.size()) {
            t.total.resize(size_t(core) + 1);
            t.busy.resize(size_t(core) + 1);
        }
        t.total[size_t(core)] = total;
        t.busy[size_t(core)] = total - idle;
    }
    return t;
}

// The share (0-1) of `cores` that was busy over `ms` milliseconds while this process waited:
// the work of other processes on the cores the benchmark is about to use. -1 off Linux.
inline double othersShareOfCores(const std::vector<int> &cores, int ms = 1000)
{
    const CoreTimes a = coreTimes();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    const CoreTimes b = coreTimes();
    long long busy = 0, total = 0;
    for (int c : cores) {
        if (size_t(c) >= a.total.size() || size_t(c) >= b.total.size())
            continue;
        busy += b.busy[size_t(c)] - a.busy[size_t(c)];
        total += b.total[size_t(c)] - a.total[size_t(c)];
    }
    return total > 0 ? double(busy) / double(total) : -1;
}

} // namespace kotopal::bench
