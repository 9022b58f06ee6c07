// Start-up time to a painted start window, on a real X display.
//
// Each side is a fresh process; the time runs from just before the process is started until
// the first paint of its window has reached the display server: the process prints the
// monotonic clock ("first-paint <ns>") after the paint has been flushed and a round trip to
// the server has completed (KOTOPAL_REPORT_FIRST_PAINT, shell/FirstPaintReport). The exit of
// the process is not timed. The sides:
//   empty     this program with --floor empty: a QApplication showing one empty window of the
//             start window's size and flags (frameless tool window, on top);
//   japanese  this program with --floor japanese: the same window with a Japanese label and
//             an "OK" button in the program's Gothic font, at the start window's places;
//   Kotopal   the program itself: translations, assets, the services, the workbench and the
//             start window with its picture and its bouncing OK button.
// The sides run in turn, run by run (the order rotates), so drift hits all three alike, and
// each round gives its own ratio of Kotopal to the Japanese window (the two ran within a
// tenth of a second of each other): the median of those ratios, with its quartiles and a
// confidence interval, says whether the goal is met or whether the noise is wider than the
// margin. The load average and the share of the benchmark's cores that other processes used
// just before are printed with the figures.
// Without a DISPLAY the benchmark starts its own Xvfb. Without an XDG_RUNTIME_DIR (a shell
// outside a desktop session) it gives the sides one on tmpfs, as a desktop session has: the
// program keeps its single-instance lock there, and Qt syncs that file, which on a disk that
// other work keeps busy costs milliseconds a teacher's session never sees. Prints the
// medians, the floors and the ratios (goal: Kotopal at most 1.1 x the Japanese window).
// Between two runs the benchmark waits a fifth of a second, so that each start finds the
// display server and the cores at rest, as a teacher's start does: started at once after the
// previous one ended, a start waited for the server to finish with the previous client, which
// hid part of what the process itself costs before it first talks to the server.
// Arguments: [path of Kotopal] [runs, 41 unless given] [path of another build of Kotopal, timed
// as a fourth side in the same rounds, to compare two builds].
#include "bench/BenchStats.h"
#include "bench/BenchXvfb.h"
#include "platform/Fonts.h"
#include "platform/core/Twips.h"
#include "shell/FirstPaintReport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace kotopal;

namespace {

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The floors: what any Qt program must do to put such a window on the screen.
int runFloor(int argc, char **argv, bool japanese)
{
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    w.setFixedSize(twipsToPixels(4590), twipsToPixels(4620));
    if (japanese) {
        auto *label = new QLabel(u"Kotopal 所見作成支援"_s, &w);
        label->setFont(gothic(12));
        label->setGeometry(twipsRect(0, 0, 4575, 3900));
        label->setAlignment(Qt::AlignCenter);
        auto *ok = new QPushButton(u"OK"_s, &w);
        QFont f = gothic(13.5, true);
        ok->setFont(f);
        ok->setGeometry(twipsRect(1680, 4080, 1125, 405));
    }
    reportFirstPaint(w);
    w.show();
    return app.exec();
}

struct Side {
    const char *name;
    QString program;
    QStringList args;
    std::vector<double> ms;
};

// One run: milliseconds from the start of the process to its first paint on the display.
double timeOnce(const Side &side, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 started = monotonicNs();
    p.start(side.program, side.args);
    qint64 painted = -1;
    QByteArray out;
    while (painted < 0 && p.waitForReadyRead(30000)) {
        out += p.readAllStandardOutput();
        const qsizetype at = out.indexOf("first-paint ");
        const qsizetype end = at < 0 ? -1 : out.indexOf('\n', at);
        if (end > at)
            painted = out.mid(at + 12, end - at - 12).trimmed().toLongLong();
    }
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
    if (painted < 0) {
        std::fprintf(stderr, "%s: no first paint reported: %s\n", side.name,
                     p.readAllStandardError().constData());
        return -1;
    }
    return double(painted - started) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--floor") == 0)
        return runFloor(argc, argv, qstrcmp(argv[2], "japanese") == 0);

    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    QString kotopal = QFileInfo(self).absolutePath() + u"/../Kotopal"_s;
    if (argc > 1)
        kotopal = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(3, atoi(argv[2])) : 41;
    const QString other = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (!QFileInfo::exists(kotopal)) {
        std::fprintf(stderr, "Kotopal not found at %s (give its path as the argument)\n",
                     qPrintable(kotopal));
        return 1;
    }

    QString display = qEnvironmentVariable("DISPLAY");
    QProcess *xvfb = nullptr;
    if (display.isEmpty()) {
        xvfb = bench::startXvfb(&display, u"1366x768x24"_s);
        if (!xvfb) {
            std::fprintf(stderr, "no DISPLAY and Xvfb could not be started\n");
            return 1;
        }
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, display);
#ifdef Q_OS_WIN
    // Under Wine: Qt's Windows platform, which Wine draws on the X display.
    env.insert(u"QT_QPA_PLATFORM"_s, u"windows"_s);
#else
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
#endif
    env.insert(QString::fromLatin1(kReportFirstPaintVariable), u"1"_s);
    env.remove(u"QT_IM_MODULE"_s);
    std::optional<QTemporaryDir> runtimeDir;
    if (!env.contains(u"XDG_RUNTIME_DIR"_s) && QFileInfo(u"/dev/shm"_s).isDir()) {
        runtimeDir.emplace(u"/dev/shm/kotopal-bench-XXXXXX"_s);
        if (runtimeDir->isValid()) {
            QFile::setPermissions(runtimeDir->path(), QFileDevice::ReadOwner
                                                          | QFileDevice::WriteOwner
                                                          | QFileDevice::ExeOwner);
            env.insert(u"XDG_RUNTIME_DIR"_s, runtimeDir->path());
        }
    }

    std::vector<Side> sides{{"empty window", self, {u"--floor"_s, u"empty"_s}, {}},
                            {"Japanese window", self, {u"--floor"_s, u"japanese"_s}, {}},
                            {"Kotopal", kotopal, {}, {}}};
    if (!other.isEmpty())
        sides.push_back({"other Kotopal", other, {}, {}});
    const std::vector<int> cores = bench::allowedCores();
    const double othersBefore = bench::othersShareOfCores(cores);
    const QString loadBefore = bench::loadAverage();
    // Warm the file cache and the font cache of every side.
    for (Side &s : sides) {
        for (int i = 0; i < 2; ++i)
            timeOnce(s, env);
    }
    for (int r = 0; r < runs; ++r) {
        for (size_t k = 0; k < sides.size(); ++k) {
            Side &s = sides[(k + size_t(r)) % sides.size()];
            QThread::msleep(200);
            const double ms = timeOnce(s, env);
            if (ms < 0)
                return 1;
            s.ms.push_back(ms);
        }
    }
    const QString loadAfter = bench::loadAverage();
    if (xvfb) {
        xvfb->terminate();
        xvfb->waitForFinished(5000);
        delete xvfb;
    }

    std::printf("start-up to the first paint on the display (%s), %d rounds, sides in turn\n",
                qPrintable(display), runs);
    std::printf("cores %s; load average %s before, %s after; other processes used %.0f %% of "
                "these cores just before\n",
                qPrintable(bench::coreList(cores)), qPrintable(loadBefore), qPrintable(loadAfter),
                othersBefore * 100);
    if (othersBefore > 0.10)
        std::printf("  (the cores were not quiet: the figures carry other work's noise)\n");
    std::printf("  %-16s %7s  %7s %7s  %7s %7s\n", "", "median", "q1", "q3", "min", "max");
    for (const Side &s : sides) {
        const bench::Spread sp = bench::spreadOf(s.ms);
        std::printf("  %-16s %7.1f  %7.1f %7.1f  %7.1f %7.1f ms\n", s.name, sp.median,
                    sp.lowerQuartile, sp.upperQuartile, sp.min, sp.max);
    }
    // Round by round: the sides of one round ran one after the other.
    const auto ratios = [&](const Side &of, const Side &over) {
        std::vector<double> v;
        for (size_t r = 0; r < of.ms.size(); ++r)
            v.push_back(of.ms[r] / over.ms[r]);
        return bench::spreadOf(v);
    };
    const auto medianOf = [](const Side &s) { return bench::spreadOf(s.ms).median; };
    const bench::Spread toEmpty = ratios(sides[2], sides[0]),
                        toJapanese = ratios(sides[2], sides[1]);
    std::printf("  Kotopal / empty window:    %.2f (ratio of the medians %.2f)\n", toEmpty.median,
                medianOf(sides[2]) / medianOf(sides[0]));
    std::printf("  Kotopal / Japanese window: %.2f (ratio of the medians %.2f)\n",
                toJapanese.median, medianOf(sides[2]) / medianOf(sides[1]));
    std::printf("    round by round: quartiles %.2f-%.2f, median within %.2f-%.2f (95 %%)\n",
                toJapanese.lowerQuartile, toJapanese.upperQuartile, toJapanese.lowerBound,
                toJapanese.upperBound);
    if (sides.size() > 3) {
        const bench::Spread otherToJapanese = ratios(sides[3], sides[1]),
                            oursToOther = ratios(sides[2], sides[3]);
        std::printf("  other Kotopal / Japanese window: %.2f, quartiles %.2f-%.2f, median within "
                    "%.2f-%.2f\n",
                    otherToJapanese.median, otherToJapanese.lowerQuartile,
                    otherToJapanese.upperQuartile, otherToJapanese.lowerBound,
                    otherToJapanese.upperBound);
        std::printf("  Kotopal / other Kotopal: %.3f, median within %.3f-%.3f\n",
                    oursToOther.median, oursToOther.lowerBound, oursToOther.upperBound);
    }
    const double goal = 1.10;
    if (toJapanese.upperBound <= goal)
        std::printf("    goal <= %.2f: met\n", goal);
    else if (toJapanese.lowerBound > goal)
        std::printf("    goal <= %.2f: NOT met\n", goal);
    else
        std::printf("    goal <= %.2f: undecided (the interval holds the goal; run more rounds)\n",
                    goal);
    return 0;
}
