// The remark check against one frame (16 ms): a full check of a filled class (40 remarks of
// about 200 characters, and of about 1,350, 40 names, the delivered wording list and
// spelling variants), a class of three fields of 40 × 200 with the previous term's class of
// 40 × 200 to compare, the re-check after one
// keystroke (one remark changed, the others already read), and the marking of the example
// pane for the largest example file. Each is run alternately with its floor, the work no
// check can do without: folding every text it compares (NFKC through ICU, spaces dropped)
// once, and nothing else. Prints medians in milliseconds and the ratios to the floors.
#include "examples/core/ExampleFiles.h"
#include "platform/core/SpellingVariants.h"
#include "platform/core/TextFile.h"
#include "remarkcheck/core/RemarkChecker.h"
#include "remarkcheck/core/RemarkFolding.h"
#include "remarkcheck/core/SheetUsage.h"
#include "remarkcheck/core/Wording.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;
using namespace kotopal;

namespace {

QString source(const QString &relative)
{
    return QString::fromUtf8(KOTOPAL_SOURCE_DIR) + u'/' + relative;
}

QStringList libraryRemarks()
{
    QStringList all;
    const QDir dir(source(u"data/Data"_s));
    for (const QString &name : dir.entryList({u"*.dat"_s}, QDir::Files, QDir::Name)) {
        const Result<TextLines> r = readLines(dir.filePath(name));
        if (!r)
            continue;
        for (const QString &l : r->lines) {
            if (!l.trimmed().isEmpty() && !isHeadingLine(l))
                all.append(l.trimmed());
        }
    }
    return all;
}

// 40 remarks of about `length` characters made of library sentences, as a class sheet holds
// them: some sentences in several pupils, a few blunders, each pupil's text its own.
QStringList filledClass(const QStringList &library, int length = 200)
{
    QStringList remarks;
    qsizetype next = 0;
    for (int row = 0; row < 40; ++row) {
        QString r;
        while (r.size() < length - 10)
            r += library[(next++ * 7) % library.size()];
        if (row % 9 == 0)
            r += u"〇〇についても調べました。"_s;
        remarks.append(r.left(length + row % 20));
    }
    return remarks;
}

QStringList names()
{
    const QStringList family = {u"山田"_s, u"佐藤"_s, u"鈴木"_s, u"高橋"_s,
                                u"田中"_s, u"伊藤"_s, u"渡辺"_s, u"中村"_s};
    const QStringList given = {u"太郎"_s,   u"花子"_s, u"一郎"_s, u"美咲"_s, u"翔"_s,
                               u"さくら"_s, u"健"_s,   u"陽菜"_s, u"大輝"_s, u"結衣"_s};
    QStringList n;
    for (int i = 0; i < 40; ++i)
        n.append(family[i % family.size()] + u' ' + given[(i / family.size() + i) % given.size()]);
    return n;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename F>
double timeMs(F &&f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList library = libraryRemarks();
    const QStringList remarks = filledClass(library);
    const QStringList roster = names();
    const WordingList wording = readWordingList(source(u"data/wording.txt"_s));
    const QList<QStringList> variants = readVariantEntries(source(u"data/variants.txt"_s)).entries;
    const QStringList longRemarks = filledClass(library, 1350);
    // Three fields, each with other sentences, and the previous term with some of them.
    QList<CheckedField> fields;
    const QStringList fieldNames = {u"総合所見"_s, u"特別の教科　道徳"_s, u"外国語活動"_s};
    for (int k = 0; k < 3; ++k) {
        QStringList texts = remarks;
        for (QString &t : texts)
            t = t.mid(k * 20) + t.left(k * 20);
        fields.append(CheckedField{fieldNames[k], 200 - 50 * k, 0, 0, texts});
    }
    PreviousTermSheet previous{roster,
                               {CheckedField{fieldNames[0], 200, 0, 0, filledClass(library)}}};
    for (int row = 0; row < 40; row += 2)
        previous.fields[0].remarks[row] = remarks[(row + 5) % 40];

    // The largest example file, as the pane holds it.
    QString paneText;
    QString paneFile;
    const QDir dir(source(u"data/Data"_s));
    for (const QString &name : dir.entryList({u"*.dat"_s}, QDir::Files)) {
        const Result<ExampleText> t = readExampleFile(dir.filePath(name));
        if (t && t->text.size() > paneText.size()) {
            paneText = t->text;
            paneFile = name;
        }
    }
    // The sheet uses some of its lines.
    QStringList sheetWithPane = remarks;
    const QStringList paneLines = paneText.split(u'\n');
    for (int row = 0; row < 40; row += 3)
        sheetWithPane[row] = paneLines[(row * 5) % paneLines.size()] + sheetWithPane[row].left(120);

    constexpr int kRuns = 101;
    std::vector<double> full, fullFloor, key, keyFloor, pane, paneFloor, fullLong, fullLongFloor,
        multi, multiFloor;
    RemarkChecker warm;
    warm.setWording(wording);
    warm.setVariants(variants);
    (void)warm.check(remarks, roster);
    QStringList typed = remarks;
    qsizetype findings = 0;
    for (int i = 0; i < kRuns; ++i) {
        // Full check: a checker that has read nothing yet.
        // (Its lists are read before: the program reads them when the check window opens.)
        RemarkChecker cold, coldLong, coldMulti;
        for (RemarkChecker *c : {&cold, &coldLong, &coldMulti}) {
            c->setWording(wording);
            c->setVariants(variants);
        }
        full.push_back(timeMs([&] { findings = cold.check(remarks, roster).size(); }));
        fullLong.push_back(timeMs([&] { findings = coldLong.check(longRemarks, roster).size(); }));
        fullLongFloor.push_back(timeMs([&] {
            qsizetype n = 0;
            for (const QString &r : longRemarks)
                n += foldRemark(r).size();
            for (const QString &nm : roster)
                n += foldRemark(nm, false).size();
            findings += n == 0;
        }));
        // Three fields and the previous term: every text read once.
        multi.push_back(
            timeMs([&] { findings += coldMulti.check(fields, roster, previous).size() == 0; }));
        multiFloor.push_back(timeMs([&] {
            qsizetype n = 0;
            for (const CheckedField &f : fields) {
                for (const QString &r : f.remarks)
                    n += foldRemark(r).size();
            }
            for (const QString &r : previous.fields[0].remarks)
                n += foldRemark(r).size();
            for (const QString &nm : roster)
                n += foldRemark(nm, false).size();
            findings += n == 0;
        }));
        fullFloor.push_back(timeMs([&] {
            qsizetype n = 0;
            for (const QString &r : remarks)
                n += foldRemark(r).size();
            for (const QString &nm : roster)
                n += foldRemark(nm, false).size();
            findings += n == 0; // keep the work
        }));

        // One keystroke in pupil 12's remark: a character added, then taken away again.
        typed[11] = i % 2 ? remarks[11] : remarks[11] + u"あ"_s;
        key.push_back(timeMs([&] { findings += warm.check(typed, roster).isEmpty(); }));
        keyFloor.push_back(timeMs([&] { findings += foldRemark(typed[11]).isEmpty(); }));

        // Pane marking: what the example screen is given after a change of the sheet.
        pane.push_back(timeMs([&] {
            const SheetUsage usage(sheetWithPane);
            findings += usage.lineCounts(paneText).size();
        }));
        paneFloor.push_back(timeMs([&] {
            qsizetype n = 0;
            for (const QString &r : sheetWithPane)
                n += foldRemark(r, false).size();
            for (const QString &l : paneLines)
                n += foldRemark(l, false).size();
            findings += n == 0;
        }));
    }

    const qsizetype chars =
        std::accumulate(remarks.begin(), remarks.end(), qsizetype(0),
                        [](qsizetype s, const QString &r) { return s + r.size(); });
    std::printf(
        "class: 40 remarks, %lld characters, 40 names, %lld wording entries; %lld findings\n",
        (long long)chars, (long long)wording.entries.size(),
        (long long)warm.check(remarks, roster).size());
    std::printf("pane: %s, %lld lines, %lld characters\n", qPrintable(paneFile),
                (long long)paneLines.size(), (long long)paneText.size());
    auto row = [](const char *what, const std::vector<double> &t, const std::vector<double> &f) {
        const double m = median(t), fl = median(f);
        std::printf("%-34s %8.3f ms   floor %8.3f ms   x%.1f   %s\n", what, m, fl, m / fl,
                    m < 16.0 ? "within one frame" : "OVER ONE FRAME");
    };
    row("full check, 40 x 200", full, fullFloor);
    row("full check, 40 x 1350", fullLong, fullLongFloor);
    row("3 fields x 40 x 200, previous term", multi, multiFloor);
    row("re-check after one keystroke", key, keyFloor);
    row("pane marking (largest file)", pane, paneFloor);
    std::printf("(one thread: the program runs the check on a thread of its own, 250 ms after the "
                "last keystroke or at once after a load; bench_remarkcheck_screen times the "
                "screen)\n");
    return findings < 0 ? 1 : 0;
}
