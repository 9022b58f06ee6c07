// Times a program on an X display from its process start to its last repaint: starts the
// command, watches the damage (XDamage) of the root window, which takes in every window's
// drawing, and ends once the screen has been still for a while; then prints when the first
// and the last large repaint came and the command's peak memory, and ends the command.
//
// A rectangle repainted again and again at a steady pace (kate redraws its caret's lines
// every 500 ms) is a blink, not work: once it has come four times at about the same interval
// it counts neither as a change nor for the stillness, from its first time on.
//
//   damagewatch [--quiet MS] [--timeout MS] [--min-area PX] [--log] -- COMMAND ARGS...
//
// --log prints every repaint's rectangle and time on stderr.
//
// A repaint smaller than --min-area pixels (a blinking caret) does not count as a change.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Kilobytes of one line of /proc/PID/status.
long statusKb(pid_t pid, const char *key)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line)) {
        if (line.rfind(key, 0) == 0)
            return std::strtol(line.c_str() + std::strlen(key), nullptr, 10);
    }
    return -1;
}

using Rect = std::tuple<int, int, int, int>;

// Whether the times of one rectangle's repaints show a blink: four or more, the gaps between
// them within a fifth of each other and at least 300 ms (a caret blinks at 500 ms; a progress
// shown every 100 ms is work).
bool steadyPace(const std::vector<double> &times)
{
    if (times.size() < 4)
        return false;
    double low = 1e18, high = 0;
    for (std::size_t i = 1; i < times.size(); ++i) {
        const double gap = times[i] - times[i - 1];
        low = std::min(low, gap);
        high = std::max(high, gap);
    }
    return low >= 300 && high <= low * 1.2;
}

struct Repaint {
    double ms;
    Rect rect;
};

// The first and the last repaint that is not a blink (-1 when there is none).
std::pair<double, double> workSpan(const std::vector<Repaint> &repaints)
{
    std::map<Rect, std::vector<double>> byRect;
    for (const Repaint &r : repaints) {
        std::vector<double> &times = byRect[r.rect];
        // One frame repaints a rectangle several times: count it once per 50 ms.
        if (times.empty() || r.ms - times.back() > 50)
            times.push_back(r.ms);
    }
    double first = -1, last = -1;
    for (const Repaint &r : repaints) {
        if (steadyPace(byRect[r.rect]))
            continue;
        if (first < 0)
            first = r.ms;
        last = r.ms;
    }
    return {first, last};
}

} // namespace

int main(int argc, char **argv)
{
    long quietMs = 2000, timeoutMs = 60000, minArea = 2000;
    bool log = false;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--log") == 0) {
            log = true;
            continue;
        }
        if (i + 1 >= argc)
            break;
        if (std::strcmp(argv[i], "--quiet") == 0)
            quietMs = std::atol(argv[++i]);
        else if (std::strcmp(argv[i], "--timeout") == 0)
            timeoutMs = std::atol(argv[++i]);
        else if (std::strcmp(argv[i], "--min-area") == 0)
            minArea = std::atol(argv[++i]);
    }
    if (i >= argc - 1) {
        std::fprintf(stderr, "usage: damagewatch [--quiet MS] [--timeout MS] [--min-area PX] -- "
                             "COMMAND ARGS...\n");
        return 2;
    }
    char **command = argv + i + 1;

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "damagewatch: no X display\n");
        return 3;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "damagewatch: the X server has no DAMAGE extension\n");
        return 3;
    }
    const Window root = DefaultRootWindow(display);
    XDamageCreate(display, root, XDamageReportRawRectangles);
    XSync(display, False);
    // Whatever was drawn before the start does not count.
    while (XPending(display) > 0) {
        XEvent e;
        XNextEvent(display, &e);
    }

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        execvp(command[0], command);
        std::fprintf(stderr, "damagewatch: cannot start %s: %s\n", command[0],
                     std::strerror(errno));
        _exit(127);
    }
    if (child < 0)
        return 4;
    setpgid(child, child);

    std::vector<Repaint> repaints;
    double first = -1, last = -1, lastLook = 0;
    long peakKb = -1;
    bool exited = false;
    int status = 0;
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display) > 0) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type != damageEvent + XDamageNotify)
                continue;
            const auto *d = reinterpret_cast<XDamageNotifyEvent *>(&e);
            if (log)
                std::fprintf(stderr, "%9.1f ms  %4d,%4d %4dx%4d\n", msSince(start), d->area.x,
                             d->area.y, d->area.width, d->area.height);
            if (long(d->area.width) * long(d->area.height) < minArea)
                continue;
            repaints.push_back(
                {msSince(start), Rect{d->area.x, d->area.y, d->area.width, d->area.height}});
        }
        if (msSince(start) - lastLook > 50) {
            lastLook = msSince(start);
            std::tie(first, last) = workSpan(repaints);
        }
        if (!exited) {
            const long hwm = statusKb(child, "VmHWM:");
            if (hwm > peakKb)
                peakKb = hwm;
            if (waitpid(child, &status, WNOHANG) == child)
                exited = true;
        }
        const double now = msSince(start);
        if (now > timeoutMs || (last >= 0 && now - last > quietMs) || exited)
            break;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 5);
    }
    const bool timedOut = msSince(start) > timeoutMs;
    std::tie(first, last) = workSpan(repaints);
    if (!exited) {
        kill(-child, SIGTERM);
        waitpid(child, &status, 0);
    }
    std::printf("first_repaint_ms=%.1f last_repaint_ms=%.1f repaints=%ld peak_rss_kb=%ld%s%s\n",
                first, last, long(repaints.size()), peakKb, timedOut ? " TIMEOUT" : "",
                exited ? " EXITED" : "");
    XCloseDisplay(display);
    return timedOut || exited ? 1 : 0;
}
