// Start-up time: from process start until the start window is shown and the event loop is
// idle, for Kotopal and for a minimal Qt Widgets program showing one empty window, measured
// in the same run. Prints the medians and their ratio (goal: at most 1.5).
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

int runMinimal(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.resize(306, 308);
    w.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

double medianMs(const QString &program, const QStringList &args, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"KOTOPAL_QUIT_WHEN_IDLE"_s, u"1"_s);
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(program, args);
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
            return -1;
        }
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--minimal") == 0)
        return runMinimal(argc, argv);

    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    QString kotopal = QFileInfo(self).absolutePath() + u"/../Kotopal"_s;
    if (argc > 1)
        kotopal = QString::fromLocal8Bit(argv[1]);
    if (!QFileInfo::exists(kotopal)) {
        std::fprintf(stderr, "Kotopal not found at %s (give its path as the argument)\n", qPrintable(kotopal));
        return 1;
    }
    const int runs = 15;
    // Warm the file cache for both before measuring.
    medianMs(self, {u"--minimal"_s}, 2);
    medianMs(kotopal, {}, 2);
    const double minimal = medianMs(self, {u"--minimal"_s}, runs);
    const double ours = medianMs(kotopal, {}, runs);
    if (minimal <= 0 || ours <= 0)
        return 1;
    std::printf("start-up, median of %d runs (offscreen):\n", runs);
    std::printf("  minimal Qt Widgets program: %8.1f ms\n", minimal);
    std::printf("  Kotopal start window:       %8.1f ms\n", ours);
    std::printf("  ratio: %.2f (goal <= 1.5)\n", ours / minimal);
    return 0;
}
