// Loads and saves a 64 MiB code page 932 file in the real, shown text editor and prints the
// times beside floors measured on the same text in the same process:
// - load: ICU's bare decode in 32768-byte blocks, and a floor load that reads the file,
//   decodes it so, groups the lines into paragraphs as the editor's document holds them
//   (LineGroups.h) and fills a hidden QPlainTextEdit by one setPlainText, timed whole and
//   for the fill alone (the widget's own cost of holding the text, which the editor cannot
//   avoid; it leaves out the read, the decode and the grouping that a load must do as well);
//   once, for comparison, the same fill with one line a paragraph, as Qt's setPlainText makes
//   it of the decoded text. The editor's
//   load (read and decode on its read-ahead thread while the window fills its document with
//   event passes between the blocks, paint once; the floor does all of it on one thread, with
//   no event pass) and the floor load run alternately,
//   three rounds each, the best of each counted, both replacing the text they hold; the
//   first load, alone, is printed too;
// - save, per code page: a streaming floor that does exactly what a save must and nothing
//   more: walk the editor's document block by block, encode the lines with ICU's converter
//   of the code page into a temporary file, fdatasync it and rename it over the target. The
//   editor's save and the floor run alternately, three rounds each, the best of each counted;
// plus the longest gap between the ticks of a 5 ms timer while the editor works (how long the
// window did not answer), and the peak memory against the text's UTF-16 size.
#include "bench/BenchServices.h"
#include "bench/bench_editor_load_text.h"
#include "editor/WndMain.h"
#include "editor/core/LineGroups.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/Services.h"
#include "platform/core/Clock.h"
#include "platform/core/Cp932.h"
#include "platform/core/Launcher.h"
#include "platform/core/SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <QTextBlock>
#include <QTextDocument>

#include <unicode/ucnv.h>

#include <cstdio>
#include <malloc.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace kotopal;

namespace {

constexpr qsizetype kBlock = 32768;

using bench::NoFileDialogs;
using bench::NoLauncher;
using bench::NoSettings;
using bench::SilentDialogs;

// Kilobytes of a line of /proc/self/status ("VmHWM", "VmRSS").
qint64 statusKb(const char *key)
{
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Lets the peak resident size start again from the current one (Linux 4.0 and later).
bool resetPeak()
{
    QFile f(u"/proc/self/clear_refs"_s);
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// ICU's windows-31j over the file in 32768-byte blocks, state kept between them.
QString icuDecodeBlocks(const QByteArray &bytes)
{
    UErrorCode err = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(kCp932IcuName, &err);
    QString out;
    out.resize(bytes.size() + 16);
    UChar *target = reinterpret_cast<UChar *>(out.data());
    UChar *const limit = target + out.size();
    for (qsizetype at = 0; at < bytes.size(); at += kBlock) {
        const qsizetype n = qMin(kBlock, bytes.size() - at);
        const char *src = bytes.constData() + at;
        err = U_ZERO_ERROR;
        ucnv_toUnicode(cnv, &target, limit, &src, src + n, nullptr, at + n >= bytes.size(), &err);
    }
    out.truncate(target - reinterpret_cast<UChar *>(out.data()));
    ucnv_close(cnv);
    return out;
}

double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

// The streaming floor of a save: the document's lines, CR LF between them (and within its
// paragraphs, between the lines they hold) (and a byte order
// mark where the editor writes one), encoded by ICU in pieces of about 8192 characters into
// a temporary file, synced, renamed over `path`.
double streamingFloorSave(const QTextDocument *doc, const char *icuName, bool bom,
                          const QString &path)
{
    QElapsedTimer t;
    t.start();
    UErrorCode err = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(icuName, &err);
    if (U_FAILURE(err))
        return -1;
    const QString temporary = path + u".floor"_s;
    QFile out(temporary);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return -1;
    QString chunk;
    chunk.reserve(4 * 8192);
    if (bom)
        chunk += QChar(0xFEFF);
    QByteArray bytes;
    auto write = [&](bool last) {
        bytes.resize(chunk.size() * 4 + 64);
        const auto *src = reinterpret_cast<const UChar *>(chunk.constData());
        char *target = bytes.data();
        err = U_ZERO_ERROR;
        ucnv_fromUnicode(cnv, &target, bytes.data() + bytes.size(), &src, src + chunk.size(),
                         nullptr, last, &err);
        out.write(bytes.constData(), target - bytes.data());
        chunk.resize(0);
    };
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // The lines a paragraph holds are parted by U+2028 (LineGroups.h).
        QString lines = b.text();
        lines.replace(kJoinedLineBreak, u"\r\n"_s);
        chunk += lines;
        if (b.next().isValid())
            chunk += u"\r\n"_s;
        if (chunk.size() >= 8192)
            write(false);
    }
    write(true);
    ::fdatasync(out.handle());
    out.close();
    ucnv_close(cnv);
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData())
        != 0)
        return -1;
    return seconds(t);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QByteArray library = bench::libraryBytes();
    if (library.isEmpty()) {
        std::fprintf(stderr, "no example files in %s/data/Data\n", KOTOPAL_SOURCE_DIR);
        return 1;
    }
    QTemporaryDir dir;
    const QString source = dir.filePath(u"class64.txt"_s);
    const QString target = dir.filePath(u"class64-saved.txt"_s);
    qint64 fileSize = 0;
    {
        const QByteArray bytes = bench::sixtyFourMiB(library);
        fileSize = bytes.size();
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
    }
    // The editor runs first, on a heap that no floor has filled: its peak is its own.
    malloc_trim(0);

    SilentDialogs dialogs;
    bench::MemoryClipboard clipboard;
    NoSettings settings;
    NoLauncher launcher;
    SystemClock clock;
    NoFileDialogs fileDialogs;
    Services services{dialogs, clipboard, settings, launcher, clock, fileDialogs, dir.path()};

    auto *editor = new WndMain(services);
    // The floor saves the editor's own document; its text area is found by its design name.
    const auto *editorText = editor->findChild<QPlainTextEdit *>(u"rtfEdit"_s);
    editor->show();
    QApplication::processEvents();
    editor->SetCodePage(932);

    // A timer that should tick every 10 ms: the longest gap between its ticks is how long
    // the window did not answer (Esc, the progress item, repaints).
    QElapsedTimer tick;
    qint64 lastTick = 0, longestTickGapMs = 0;
    int passesSeen = 0;
    QTimer heartbeat;
    heartbeat.setInterval(5);
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat, [&] {
        const qint64 now = tick.elapsed();
        longestTickGapMs = qMax(longestTickGapMs, now - lastTick);
        lastTick = now;
        ++passesSeen;
    });

    const qint64 baseKb = statusKb("VmRSS:");
    const bool peakReset = resetPeak();
    QElapsedTimer t;
    tick.start();
    heartbeat.start();
    t.start();
    const bool loaded = editor->OpenTextFile(source, false);
    QApplication::processEvents(); // the first paint of the loaded text belongs to the load
    const double loadS = seconds(t);
    heartbeat.stop();
    const qint64 loadGapMs = qMax(longestTickGapMs, tick.elapsed() - lastTick);
    const qint64 loadPassGapMs = editor->longestEventGapMs();
    const int loadTicks = passesSeen;
    const qint64 loadPeakKb = statusKb("VmHWM:");

    longestTickGapMs = 0;
    passesSeen = 0;
    tick.restart();
    lastTick = 0;
    heartbeat.start();
    t.restart();
    const bool saved = editor->SaveTextFile(target, false);
    const double saveS = seconds(t);
    heartbeat.stop();
    const qint64 saveGapMs = qMax(longestTickGapMs, tick.elapsed() - lastTick);
    const qint64 savePassGapMs = editor->longestEventGapMs();
    const qint64 runPeakKb = statusKb("VmHWM:");
    // Counted after the peaks are read: the count copies the whole text.
    const qsizetype loadedUnits = editor->text().size();

    struct SaveRow {
        int codePage;
        const char *name;
        const char *icuName;
        bool bom;
        double editorS = 1e9, floorS = 1e9;
        qint64 tickGapMs = 0;
        bool ok = true;
    };
    SaveRow rows[] = {{932, "Shift-JIS", "windows-31j", false},
                      {51932, "EUC-JP", "euc-jp-2007", false},
                      {50220, "ISO-2022-JP", "ISO_2022,locale=ja,version=0", false},
                      {65001, "UTF-8", "UTF-8", true},
                      {1200, "UTF-16LE", "UTF-16LE", true}};
    const QString editorTarget = dir.filePath(u"editor-save.txt"_s);
    const QString floorTarget = dir.filePath(u"floor-save.txt"_s);
    for (SaveRow &row : rows) {
        editor->SetCodePage(row.codePage);
        for (int round = 0; round < 3; ++round) {
            auto editorSide = [&] {
                longestTickGapMs = 0;
                tick.restart();
                lastTick = 0;
                heartbeat.start();
                QElapsedTimer e;
                e.start();
                row.ok = editor->SaveTextFile(editorTarget, false) && row.ok;
                row.editorS = qMin(row.editorS, seconds(e));
                heartbeat.stop();
                row.tickGapMs =
                    qMax(row.tickGapMs, qMax(longestTickGapMs, tick.elapsed() - lastTick));
            };
            auto floorSide = [&] {
                const double f =
                    streamingFloorSave(editorText->document(), row.icuName, row.bom, floorTarget);
                row.ok = f > 0 && row.ok;
                row.floorS = qMin(row.floorS, f);
            };
            if (round % 2 == 0) {
                editorSide();
                floorSide();
            } else {
                floorSide();
                editorSide();
            }
        }
    }

    QFile a(source), b(target);
    const bool same =
        a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
    a.close();
    b.close();

    // The floors, on the same bytes in the same process. The load is timed again beside its
    // floor, alternately, three rounds each and the best of each counted: the first load
    // above ran alone (on a fresh heap, for its memory and its ticks), and a load timed once
    // against a floor timed once at another moment says more about the machine than about
    // the editor. In every round both sides replace a text they hold already: the editor
    // its document, the floor its widget's.
    qsizetype utf16Units = 0;
    qsizetype widgetUnits = 0; // the same text with "\n" line ends, as the editor holds it
    double icuDecodeS = 0, hiddenFillS = 1e9, floorLoadS = 1e9, reloadS = 1e9;
    double lineParagraphsFillS = 0;
    bool reloaded = true;
    {
        QFile f(source);
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray bytes = f.readAll();

        QElapsedTimer floorTimer;
        floorTimer.start();
        const QString decoded = icuDecodeBlocks(bytes);
        icuDecodeS = seconds(floorTimer);
        utf16Units = decoded.size();
        widgetUnits = decoded.size() - decoded.count(u"\r\n"_s);

        editor->SetCodePage(932);
        QPlainTextEdit hidden;
        {
            QElapsedTimer e;
            e.start();
            hidden.setPlainText(decoded);
            lineParagraphsFillS = seconds(e);
        }
        for (int round = 0; round < 3; ++round) {
            auto editorSide = [&] {
                QElapsedTimer e;
                e.start();
                reloaded = editor->OpenTextFile(source, false) && reloaded;
                QApplication::processEvents();
                reloadS = qMin(reloadS, seconds(e));
            };
            auto floorSide = [&] {
                QElapsedTimer e;
                e.start();
                QFile file(source);
                const QByteArray read = file.open(QIODevice::ReadOnly) ? file.readAll() : bytes;
                QString text;
                {
                    const QString decodedText = icuDecodeBlocks(read);
                    text.reserve(decodedText.size());
                    LineGrouper().append(decodedText, text);
                }
                const double decodedS = seconds(e);
                hidden.setPlainText(text);
                const double allS = seconds(e);
                hiddenFillS = qMin(hiddenFillS, allS - decodedS);
                floorLoadS = qMin(floorLoadS, allS);
            };
            if (round % 2 == 0) {
                editorSide();
                floorSide();
            } else {
                floorSide();
                editorSide();
            }
        }
        reloaded = reloaded && editor->text().size() == widgetUnits;
    }
    editor->close();
    delete editor;
    QApplication::processEvents();

    const double mib = double(fileSize) / (1024.0 * 1024.0);
    const double textMiB = double(utf16Units) * 2 / (1024.0 * 1024.0);
    std::printf("file: %.1f MiB code page 932, %lld UTF-16 units (%.1f MiB as UTF-16)\n", mib,
                qlonglong(utf16Units), textMiB);
    std::printf("floor ICU decode in 32768-byte blocks: %.3f s (%.0f MB/s)\n", icuDecodeS,
                double(fileSize) / 1e6 / icuDecodeS);
    std::printf("floor hidden QPlainTextEdit setPlainText of the grouped lines, best of 3: %.3f "
                "s (one line a paragraph, once: %.3f s)\n",
                hiddenFillS, lineParagraphsFillS);
    std::printf("floor load (read the file, ICU decode, group the lines, setPlainText), best of "
                "3: %.3f s\n",
                floorLoadS);
    std::printf("load in the shown WndMain, best of 3 alternating with the floor: %.3f s, ratio "
                "to the QPlainTextEdit floor %.2f, to the whole floor load %.2f (goal <= 1.10)%s\n",
                reloadS, reloadS / hiddenFillS, reloadS / floorLoadS,
                reloaded ? "" : "  TEXT DIFFERS");
    std::printf(
        "first load in the shown WndMain, alone: %.3f s (%.2f x the QPlainTextEdit floor's best)%s\n",
        loadS, loadS / hiddenFillS, loaded && loadedUnits == widgetUnits ? "" : "  TEXT DIFFERS");
    std::printf(
        "  longest gap between event passes %lld ms, between 5 ms ticks %lld ms, %d ticks (goal <= 100 ms)\n",
        qlonglong(loadPassGapMs), qlonglong(loadGapMs), loadTicks);
    std::printf(
        "first save (Shift-JIS) from the shown WndMain: %.3f s%s; longest gap between event "
        "passes %lld ms, between 5 ms ticks %lld ms\n",
        saveS, saved && same ? ", bytes identical to the source" : "  BYTES DIFFER",
        qlonglong(savePassGapMs), qlonglong(saveGapMs));
    std::printf("\n%-12s %10s %14s %7s %18s\n", "save as", "editor s", "streaming s", "ratio",
                "longest tick gap");
    bool savesOk = true;
    for (const SaveRow &row : rows) {
        std::printf("%-12s %10.3f %14.3f %7.2f %15lld ms%s\n", row.name, row.editorS, row.floorS,
                    row.editorS / row.floorS, qlonglong(row.tickGapMs), row.ok ? "" : "  FAILED");
        savesOk = savesOk && row.ok;
    }
    std::printf("(goals: ratio <= 1.30 to the streaming floor, no tick gap over 50 ms)\n");
    if (peakReset && baseKb > 0) {
        const double loadPeak = double(loadPeakKb - baseKb) / 1024.0;
        const double runPeak = double(runPeakKb - baseKb) / 1024.0;
        std::printf("peak memory above the idle editor: load %.1f MiB (%.2f x the UTF-16 text), "
                    "load and save %.1f MiB (%.2f x) (goal <= 3.00)\n",
                    loadPeak, loadPeak / textMiB, runPeak, runPeak / textMiB);
    } else {
        std::printf("peak memory: not measurable here (no /proc/self/clear_refs)\n");
    }
    return loaded && reloaded && saved && same && savesOk && loadedUnits == widgetUnits ? 0 : 2;
}
