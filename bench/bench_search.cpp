// The library search at the size of a well-used installation: the delivered library repeated
// to 15,000 remarks, plus 20 class data sets of 40 pupils, as files on disk.
//
// Printed, each as the median of alternating runs in one process:
// - build: readLibrary (every file read with the screens' readers) and SearchIndex (every
//   remark folded twice); beside it the floor, which reads the same files the same way and
//   only copies the remarks into one buffer, unfolded — what any index must at least do.
// - the library as delivered plus 10 past classes (realSize): the index build beside the
//   copy of the remarks, every kind of query by relevance with the marks of the rows shown
//   and by category, beside the literal scan; the suggestions of a slip; recall and
//   precision of the judged queries (tests/search/judged-queries.tsv), and how many of them
//   have the remark judged best among their first five results. The index build includes
//   the readings (the library's as shipped, the class sets' from MeCab, read once per process
//   and kept). The first search of a process (first build and query), with the program's
//   warm-up and without, is measured in processes of its own (firstBuilds, below).
// - search: SearchIndex::search for one, two and three words, with and without kana folding,
//   and the same with the highlight ranges of the first 200 results, which the window shows;
//   beside it the floor, the same words found in the same remarks by plain QStringView::contains
//   on the unfolded text (no folding can be cheaper than that).
#include "examples/core/ExampleFiles.h"
#include "platform/core/Cp932.h"
#include "platform/core/TextFile.h"
#include "platform/core/TextFolding.h"
#include "search/core/LibraryReader.h"
#include "search/core/SearchIndex.h"
#include "search/core/SearchThread.h"
#include "tests/search/JudgedQueries.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kotopal;

namespace {

constexpr int kRemarks = 15000;
constexpr int kSets = 20;

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray cp932Lines(const QStringList &lines)
{
    return encodeCp932(QString(lines.join(u"\r\n"_s) + u"\r\n"_s)).bytes;
}

// Builds the application folder: the delivered library repeated to at least `remarks`
// remarks (once when 0), and `sets` class data sets; returns the library remarks written.
int makeFolder(const QString &app, int remarks = kRemarks, int sets = kSets)
{
    const QString delivered = QStringLiteral(KOTOPAL_SOURCE_DIR "/data/Data");
    const LibraryContent original = readLibrary(QStringLiteral(KOTOPAL_SOURCE_DIR "/data"));
    int count = 0;
    QStringList pool;
    for (const SourceDocument &d : original.documents) {
        count += int(d.remarks.size());
        pool += d.remarks;
    }
    if (count == 0)
        return 0;
    const int times = std::max(1, (remarks + count - 1) / count);
    int written = 0;
    QDir from(delivered);
    QStringList files = from.entryList({u"*.dat"_s}, QDir::Files);
    for (const QString &extra : QDir(delivered + u"/extra"_s).entryList(QDir::Files))
        files.append(u"extra/"_s + extra);
    for (const QString &name : files) {
        const Result<TextLines> r = readLines(from.filePath(name));
        if (!r)
            continue;
        QStringList lines;
        for (int t = 0; t < times; ++t)
            lines += r->lines;
        for (const QString &l : r->lines)
            written += (l.trimmed().isEmpty() || isHeadingLine(l)) ? 0 : times;
        writeBytes(QDir(app).filePath(u"Data/"_s + name), cp932Lines(lines));
    }
    QFile::copy(QStringLiteral(KOTOPAL_SOURCE_DIR "/data/variants.txt"),
                QDir(app).filePath(u"variants.txt"_s));
    // The library's readings lie beside Data/ as the program's folder has them (the remarks
    // repeated are the same remarks).
    QFile::copy(QStringLiteral(KOTOPAL_SOURCE_DIR "/data/readings.txt"),
                QDir(app).filePath(u"readings.txt"_s));
    QRandomGenerator random(1234);
    for (int s = 1; s <= sets; ++s) {
        const QString set = QString::number(s) + u"年組"_s;
        writeBytes(QDir(app).filePath(set + u".dta"_s), cp932Lines({set}));
        for (int row = 0; row < 40; ++row) {
            QString remark;
            for (int k = 0; k < 3; ++k)
                remark += pool[random.bounded(int(pool.size()))];
            writeBytes(QDir(app).filePath(u"syoken/"_s + set + QString::number(row) + u".txt"_s),
                       cp932Lines({remark}));
        }
    }
    return written;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

double msOf(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

// The floor of a search: the same words in the same remarks, unfolded, by QStringView::contains.
int floorSearch(const QStringList &remarks, const QStringList &include, const QStringList &exclude)
{
    int hits = 0;
    for (const QString &r : remarks) {
        bool ok = true;
        for (const QString &w : include)
            ok = ok && QStringView(r).contains(w);
        for (const QString &w : exclude)
            ok = ok && !QStringView(r).contains(w);
        hits += ok ? 1 : 0;
    }
    return hits;
}

// Kept so that the compiler cannot drop the floor's work.
volatile int floorHits = 0;

// The first search of a process, in processes of their own (each its first build once), the
// three sides taking turns in a rotating order, on the search's own thread:
//   program  as the program runs: the warm-up the program starts after its screens are made
//            (SearchWarmUp) has run its course, then the window's first build — readLibrary and
//            SearchIndex — and first query (友達 by relevance, with the marks of the first 200
//            rows), then a later build as every later opening of the window does.
//   cold     the same first build, first query and later build without the warm-up: what the
//            window's first build cost before (ICU's set-up of the thread, the folding tables
//            filled, MeCab opened and reading the 400 pupils' remarks, the shipped readings
//            parsed).
//   floor    the same files read the same way (readLibrary) and the remarks copied into one
//            buffer, unfolded, then the query word found in them by QStringView::contains:
//            what any first search must at least do. Its warm-up is the same reading and copy
//            done once before, so that the file reading is as warm as the program's.
// The warm-ups' own times (on the search thread while the teacher has not searched) are
// printed apart.
struct FirstSearch {
    double warmUp = 0, build = 0, query = 0, later = 0;
};

FirstSearch firstSearchHere(const QString &side, const QString &app)
{
    FirstSearch out;
    SearchThread thread;
    auto onThread = [&thread](const std::function<void()> &work) {
        return msOf([&] {
            thread.start(work);
            thread.waitForIdle();
        });
    };
    const QString word = u"友達"_s;
    if (side == u"floor"_s) {
        QStringList flat;
        auto read = [&] {
            flat.clear();
            const LibraryContent content = readLibrary(app);
            for (const SourceDocument &d : content.documents)
                flat += d.remarks;
        };
        out.warmUp = onThread(read);
        out.build = onThread(read);
        out.query = onThread([&] { floorHits = floorSearch(flat, {word}, {}); });
        out.later = onThread(read);
        return out;
    }
    if (side == u"program"_s) {
        out.warmUp = msOf([&] {
            thread.warmUp(app);
            thread.waitForIdle();
        });
    }
    std::shared_ptr<const SearchIndex> index;
    out.build = onThread([&] { index = std::make_shared<const SearchIndex>(readLibrary(app)); });
    SearchRanking relevance;
    relevance.byRelevance = true;
    out.query = onThread([&] {
        const SearchQuery q = parseQuery(word);
        const QList<int> found = index->search(q, {}, relevance);
        for (int i = 0; i < found.size() && i < 200; ++i)
            (void)index->matchRanges(found[i], q);
    });
    // The index it replaces is let go outside the timing, as the window lets it go.
    std::shared_ptr<const SearchIndex> next;
    out.later = onThread([&] { next = std::make_shared<const SearchIndex>(readLibrary(app)); });
    return out;
}

void firstBuilds(const QString &app)
{
    const QStringList sides{u"program"_s, u"cold"_s, u"floor"_s};
    constexpr int kRuns = 7;
    QList<double> build[3], query[3], later[3], warmUp[3];
    for (int run = 0; run < kRuns; ++run) {
        for (int i = 0; i < 3; ++i) {
            const int side = (run + i) % 3;
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {u"--first-search"_s, sides[side], app});
            if (!child.waitForFinished(60000) || child.exitCode() != 0) {
                std::printf("first search (%s) failed: %s\n", qPrintable(sides[side]),
                            child.readAllStandardError().constData());
                return;
            }
            const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
            if (f.size() != 4)
                return;
            build[side].append(f[1].toDouble());
            query[side].append(f[2].toDouble());
            later[side].append(f[3].toDouble());
            warmUp[side].append(f[0].toDouble());
        }
    }
    std::printf("first search of a process (%d processes a side, medians): build + first query, "
                "then a later build\n",
                kRuns);
    for (int side = 0; side < 3; ++side)
        std::printf("  %-8s first build %6.2f ms + first query %5.2f ms   later build %6.2f ms\n",
                    qPrintable(sides[side]), median(build[side]), median(query[side]),
                    median(later[side]));
    std::printf(
        "  (the warm-ups beforehand, on the search thread: program %.2f ms, floor %.2f ms)\n",
        median(warmUp[0]), median(warmUp[2]));
}

// The library as delivered plus 10 past classes of 40: the index build and every kind of
// query, by relevance (as the window asks) and by category, with the suggestions of a slip,
// against the floor, the literal substring scan of the same texts.
void realSize()
{
    QTemporaryDir dir;
    const int remarks = makeFolder(dir.path(), 0, 10);
    std::printf("\nlibrary as delivered: %d remarks, 10 class sets x 40 pupils\n", remarks);
    QList<double> build, floorBuild;
    SearchIndex index;
    QStringList flat;
    firstBuilds(dir.path());
    const LibraryContent content = readLibrary(dir.path());
    index = SearchIndex(content);
    for (int run = 0; run < 21; ++run) {
        build.append(msOf([&] { index = SearchIndex(content); }));
        floorBuild.append(msOf([&] {
            flat.clear();
            for (const SourceDocument &d : content.documents)
                flat += d.remarks;
        }));
    }
    std::printf("index build %.2f ms (floor: the remarks copied, %.2f ms)\n", median(build),
                median(floorBuild));
    const QList<QString> queries{u"友達"_s,       u"ともだち"_s,  u"取組"_s,
                                 u"話し合う"_s,   u"おんどく"_s,  u"とりくむ"_s,
                                 u"がくしゅう"_s, u"係 責任"_s,   u"音読 工夫 -算数"_s,
                                 u"〜"_s,         u"できました"_s};
    std::printf("%6s %12s %12s %9s  %s\n", "hits", "relevance ms", "category ms", "floor ms",
                "query");
    SearchRanking relevance;
    relevance.byRelevance = true;
    double worst = 0;
    for (const QString &text : queries) {
        const SearchQuery q = parseQuery(text);
        const SearchQuery raw = parseQuery(text, false);
        QList<double> r, c, f;
        qsizetype hits = 0;
        for (int run = 0; run < 31; ++run) {
            // What the window does for one keystroke: the search and the marks of the rows shown.
            r.append(msOf([&] {
                const QList<int> found = index.search(q, {}, relevance);
                hits = found.size();
                for (int i = 0; i < found.size() && i < 200; ++i)
                    (void)index.matchRanges(found[i], q);
            }));
            c.append(msOf([&] { (void)index.search(q); }));
            f.append(msOf([&] { floorHits = floorSearch(flat, raw.include, raw.exclude); }));
        }
        worst = std::max(worst, median(r));
        std::printf("%6lld %12.2f %12.2f %9.2f  %s\n", qlonglong(hits), median(r), median(c),
                    median(f), text.toUtf8().constData());
    }
    {
        // The folding with katakana and hiragana kept apart is made when first asked.
        const SearchIndex fresh(content);
        const double first = msOf([&] { (void)fresh.search(parseQuery(u"音読"_s, false)); });
        std::printf("first query with kana kept apart (its folding made): %.2f ms\n", first);
    }
    {
        // The first suggestions of an index also gather the words they may offer.
        const SearchIndex fresh(content);
        const double first = msOf([&] { (void)fresh.suggestions(parseQuery(u"きょりょく"_s)); });
        std::printf("first suggestions of a new index (its words gathered): %.2f ms\n", first);
    }
    for (const QString &slip : {u"きょりょく"_s, u"協刀"_s}) {
        QList<double> t;
        QStringList offered;
        for (int run = 0; run < 31; ++run)
            t.append(msOf([&] { offered = index.suggestions(parseQuery(slip)); }));
        std::printf("suggestions for %s: %.2f ms (%s)\n", slip.toUtf8().constData(), median(t),
                    offered.join(u"、"_s).toUtf8().constData());
    }
    std::printf("slowest query with its marks: %.2f ms\n", worst);

    const SearchIndex delivered(readLibrary(QStringLiteral(KOTOPAL_SOURCE_DIR "/data")));
    const QList<test::JudgedScore> scores = test::scoreJudgedQueries(
        delivered, test::readJudgedQueries(
                       QStringLiteral(KOTOPAL_SOURCE_DIR "/tests/search/judged-queries.tsv")));
    const auto [recall, precision] = test::overallScore(scores);
    std::printf("judged queries: %lld, recall %.3f, precision %.3f\n", qlonglong(scores.size()),
                recall, precision);
    const QStringList late = test::bestNotFirst(scores);
    std::printf("best remark within the first five: %lld of %lld%s%s\n",
                qlonglong(scores.size() - late.size()), qlonglong(scores.size()),
                late.isEmpty() ? "" : "; not: ", late.join(u", "_s).toUtf8().constData());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == u"--first-search"_s) {
        const FirstSearch f = firstSearchHere(args[2], args[3]);
        std::printf("%.3f %.3f %.3f %.3f\n", f.warmUp, f.build, f.query, f.later);
        return 0;
    }
    // First, while nothing is read yet: its first build is the process's first.
    realSize();
    QTemporaryDir dir;
    const int libraryRemarks = makeFolder(dir.path());
    if (libraryRemarks == 0) {
        std::fprintf(stderr, "no delivered library under %s\n", KOTOPAL_SOURCE_DIR "/data/Data");
        return 1;
    }

    std::printf("library remarks: %d, class sets: %d x 40 pupils\n", libraryRemarks, kSets);
    // ICU's normaliser and transliterator are made once per thread (the window keeps its one
    // background thread for good), then the folding tables fill as characters are first seen.
    const double setup = msOf([&] { (void)TextFolder::forThisThread().isUsable(); });
    const double cold = msOf([&] { SearchIndex index(readLibrary(dir.path())); });
    std::printf("ICU set-up of the thread: %.1f ms, first build (folding tables cold): %.1f ms\n",
                setup, cold);

    QList<double> read, fold, readFloor, copyFloor;
    SearchIndex index;
    QStringList flat;
    for (int run = 0; run < 15; ++run) {
        LibraryContent content;
        read.append(msOf([&] { content = readLibrary(dir.path()); }));
        fold.append(msOf([&] { index = SearchIndex(content); }));
        // The floor: the same reading, then the remarks copied into one buffer.
        LibraryContent again;
        readFloor.append(msOf([&] { again = readLibrary(dir.path()); }));
        copyFloor.append(msOf([&] {
            QString all;
            flat.clear();
            for (const SourceDocument &d : std::as_const(again.documents)) {
                for (const QString &r : d.remarks) {
                    all += r;
                    all += u'\n';
                    flat.append(r);
                }
            }
        }));
    }
    std::printf("entries indexed: %lld, skipped files: %lld\n", qlonglong(index.entries().size()),
                qlonglong(index.skipped().size()));
    std::printf(
        "build: read %.1f ms + index %.1f ms = %.1f ms   (floor: read %.1f ms + copy %.1f ms)\n",
        median(read), median(fold), median(read) + median(fold), median(readFloor),
        median(copyFloor));

    const QList<QString> queries{
        u"音読"_s,   u"係 友達"_s, u"発表 自分 -算数"_s, u"できました"_s, u"取り組む 意欲的 学習"_s,
        u"ノート"_s, u"のーと"_s};
    std::printf("\n%5s %6s %10s %11s %9s  %s\n", "kana", "hits", "search ms", "+ranges ms",
                "floor ms", "query");
    for (const QString &text : queries) {
        for (bool kana : {true, false}) {
            const SearchQuery q = parseQuery(text, kana);
            QList<double> s, withRanges, floor;
            qsizetype hits = 0;
            for (int run = 0; run < 31; ++run) {
                QList<int> found;
                s.append(msOf([&] { found = index.search(q); }));
                hits = found.size();
                withRanges.append(msOf([&] {
                    const QList<int> f = index.search(q);
                    for (int i = 0; i < f.size() && i < 200; ++i)
                        (void)index.matchRanges(f[i], q);
                }));
                // The floor is given the words as typed, so it does no folding at all.
                const SearchQuery raw = parseQuery(text, false);
                floor.append(
                    msOf([&] { floorHits = floorSearch(flat, raw.include, raw.exclude); }));
            }
            std::printf("%5s %6lld %10.2f %11.2f %9.2f  %s (floor hits %d)\n", kana ? "on" : "off",
                        qlonglong(hits), median(s), median(withRanges), median(floor),
                        text.toUtf8().constData(), int(floorHits));
        }
    }
    return 0;
}
