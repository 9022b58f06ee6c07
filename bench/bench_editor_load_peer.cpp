// The editor's 64 MiB load against kate's, both from the start of their process to the text
// painted on a real X display (Xvfb, started here when there is no DISPLAY).
//
// Each run is a fresh process, timed by damagewatch (bench/peer/): from just before the
// process starts until its last repaint that is not a caret's blink, after which the screen
// stays still. The sides, on the same 64 MiB code page 932 file:
//   kate     `kate -n -e Shift_JIS FILE` (Debian's kate package; skipped, with the reason,
//            where it is not installed), with a home folder of its own made once for the
//            benchmark and warmed by a first run;
//   WndMain  this program with --window FILE: a QApplication, the editor window shown with
//            code page 932 chosen, and, once the window has been painted, the file opened in
//            it as 開く(&O)... does after its dialog has closed. It also reports, from inside, how
//            long the open took until the first text was painted and until the whole document was
//            ready (the load returned and the window had painted it).
// The sides run in turn, the order changing every round, a first run of each not counted;
// the medians of three rounds (or of the count given) are printed, with the peak memory of
// each process and the ratio.
#include "bench/BenchServices.h"
#include "bench/BenchXvfb.h"
#include "bench/bench_editor_load_text.h"
#include "editor/WndMain.h"
#include "platform/Services.h"
#include "platform/core/Clock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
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

// Notes the first paint of the text area (the window is on the screen: the open starts), and
// its first paint with text.
class Paints : public QObject {
public:
    // The text area is found once, by its design name, before anything is timed.
    explicit Paints(WndMain *w) : w_(w), text_(w->findChild<QPlainTextEdit *>(u"rtfEdit"_s)) {}
    QPlainTextEdit *textArea() const { return text_; }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::Paint)
            return false;
        if (!shown) {
            shown = true;
            QTimer::singleShot(0, w_, onShown);
        }
        if (firstText == 0 && opened != 0 && !text_->document()->isEmpty())
            firstText = monotonicNs();
        return false;
    }
    std::function<void()> onShown;
    bool shown = false;
    qint64 opened = 0, firstText = 0;

private:
    WndMain *w_;
    QPlainTextEdit *text_;
};

// The window side: the editor on `file`, open until it is ended.
int runWindow(int argc, char **argv, const QString &file)
{
    QApplication app(argc, argv);
    bench::SilentDialogs dialogs;
    bench::MemoryClipboard clipboard;
    bench::NoSettings settings;
    bench::NoLauncher launcher;
    SystemClock clock;
    bench::NoFileDialogs fileDialogs;
    Services services{dialogs, clipboard, settings, launcher, clock, fileDialogs, QDir::tempPath()};
    auto *editor = new WndMain(services);
    editor->SetCodePage(932);
    Paints paints(editor);
    paints.textArea()->viewport()->installEventFilter(&paints);
    // As after the file dialog: the window is on the screen when the open starts.
    paints.onShown = [&] {
        paints.opened = monotonicNs();
        const bool ok = editor->OpenTextFile(file, false);
        QApplication::processEvents(); // its paint belongs to the load
        const qint64 ready = monotonicNs();
        std::printf("open ok=%d first-text-ms=%.1f ready-ms=%.1f\n", ok ? 1 : 0,
                    paints.firstText ? double(paints.firstText - paints.opened) / 1e6 : -1.0,
                    double(ready - paints.opened) / 1e6);
        std::fflush(stdout);
    };
    editor->show();
    return app.exec();
}

struct Run {
    double lastRepaintMs = -1;
    double peakMiB = -1;
    double firstTextMs = -1; // WndMain only
    double readyMs = -1;     // WndMain only
};

struct Side {
    const char *name;
    QString program;
    QStringList args;
    QProcessEnvironment env;
    std::vector<Run> runs;
};

std::optional<Run> timeOnce(const QString &watcher, const Side &side)
{
    QProcess p;
    p.setProcessEnvironment(side.env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(watcher,
            QStringList{u"--quiet"_s, u"2500"_s, u"--timeout"_s, u"60000"_s, u"--"_s, side.program}
                + side.args);
    if (!p.waitForFinished(90000)) {
        p.kill();
        p.waitForFinished(5000);
        return std::nullopt;
    }
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    auto number = [&out](const QString &key) {
        const QRegularExpressionMatch m = QRegularExpression(key + u"=(-?[0-9.]+)"_s).match(out);
        return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
    };
    Run r;
    r.lastRepaintMs = number(u"last_repaint_ms"_s);
    r.peakMiB = number(u"peak_rss_kb"_s) / 1024.0;
    r.firstTextMs = number(u"first-text-ms"_s);
    r.readyMs = number(u"ready-ms"_s);
    if (r.lastRepaintMs < 0 || out.contains(u"TIMEOUT"_s) || out.contains(u"EXITED"_s)
        || out.contains(u"ok=0"_s)) {
        std::fprintf(stderr, "%s: no complete run: %s%s\n", side.name, qPrintable(out),
                     p.readAllStandardError().right(2000).constData());
        return std::nullopt;
    }
    return r;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

template <typename F>
double medianOf(const std::vector<Run> &runs, F field)
{
    std::vector<double> v;
    for (const Run &r : runs)
        v.push_back(field(r));
    return median(v);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--window") == 0)
        return runWindow(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const QString self = QCoreApplication::applicationFilePath();
    const QString watcher = QFileInfo(self).absolutePath() + u"/damagewatch"_s;
    if (!QFileInfo(watcher).isExecutable()) {
        std::printf("skipped: %s was not built (it needs libxdamage-dev)\n", qPrintable(watcher));
        return 0;
    }
    const QString kate = QStandardPaths::findExecutable(u"kate"_s);
    if (kate.isEmpty()) {
        std::printf("skipped: kate is not installed (apt-get install kate, for this benchmark "
                    "only)\n");
        return 0;
    }
    if (QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty()
        && qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("skipped: no DISPLAY and no Xvfb\n");
        return 0;
    }

    QTemporaryDir dir;
    const QString file = dir.filePath(u"class64.txt"_s);
    {
        const QByteArray library = bench::libraryBytes();
        if (library.isEmpty()) {
            std::fprintf(stderr, "no example files in %s/data/Data\n", KOTOPAL_SOURCE_DIR);
            return 1;
        }
        const QByteArray bytes = bench::sixtyFourMiB(library);
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
    }

    QString display = qEnvironmentVariable("DISPLAY");
    QProcess *xvfb = nullptr;
    if (display.isEmpty()) {
        xvfb = bench::startXvfb(&display, u"1280x1024x24"_s);
        if (!xvfb) {
            std::printf("skipped: Xvfb could not be started\n");
            return 0;
        }
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, display);
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.remove(u"QT_IM_MODULE"_s);
    // kate keeps its settings, sessions and caches in a home of its own.
    QProcessEnvironment kateEnv = env;
    const QString kateHome = dir.filePath(u"kate-home"_s);
    QDir().mkpath(kateHome + u"/run"_s);
    QFile::setPermissions(kateHome + u"/run"_s,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    kateEnv.insert(u"HOME"_s, kateHome);
    kateEnv.insert(u"XDG_RUNTIME_DIR"_s, kateHome + u"/run"_s);
    for (const char *v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        kateEnv.remove(QString::fromLatin1(v));

    std::vector<Side> sides{{"kate", kate, {u"-n"_s, u"-e"_s, u"Shift_JIS"_s, file}, kateEnv, {}},
                            {"WndMain", self, {u"--window"_s, file}, env, {}}};
    for (Side &s : sides) {
        if (!timeOnce(watcher, s)) // warms the caches; not counted
            return 1;
    }
    for (int r = 0; r < rounds; ++r) {
        for (size_t k = 0; k < sides.size(); ++k) {
            Side &s = sides[(k + size_t(r)) % sides.size()];
            const std::optional<Run> run = timeOnce(watcher, s);
            if (!run)
                return 1;
            s.runs.push_back(*run);
        }
    }
    if (xvfb) {
        xvfb->terminate();
        xvfb->waitForFinished(5000);
        delete xvfb;
    }

    std::printf("64 MiB code page 932 file, process start to the text painted (%s), sides in "
                "turn, median of %d rounds:\n",
                qPrintable(display), rounds);
    for (const Side &s : sides) {
        std::printf("  %-8s %8.1f ms, peak memory %6.1f MiB   (runs:", s.name,
                    medianOf(s.runs, [](const Run &r) { return r.lastRepaintMs; }),
                    medianOf(s.runs, [](const Run &r) { return r.peakMiB; }));
        for (const Run &r : s.runs)
            std::printf(" %.0f", r.lastRepaintMs);
        std::printf(")\n");
    }
    const Side &ours = sides[1];
    std::printf("  WndMain from the open: first text painted %.1f ms (goal <= 250), whole document "
                "ready %.1f ms\n",
                medianOf(ours.runs, [](const Run &r) { return r.firstTextMs; }),
                medianOf(ours.runs, [](const Run &r) { return r.readyMs; }));
    const double ratio = medianOf(ours.runs, [](const Run &r) { return r.lastRepaintMs; })
                         / medianOf(sides[0].runs, [](const Run &r) { return r.lastRepaintMs; });
    std::printf("  WndMain / kate: %.2f (goal < 1.00), memory %.2f (goal <= 1.00)\n", ratio,
                medianOf(ours.runs, [](const Run &r) { return r.peakMiB; })
                    / medianOf(sides[0].runs, [](const Run &r) { return r.peakMiB; }));
    return 0;
}
