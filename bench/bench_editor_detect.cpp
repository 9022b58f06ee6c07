// Recognition of the Japanese encoding by code page 50932 ("自動判別(日本語)"): samples of
// the delivered example sentences of 30-200 bytes and of 4-32 KiB, in Shift-JIS, EUC-JP,
// ISO-2022-JP and UTF-8, each given to the converter as the first block of a file. Prints
// the share recognised correctly beside what `nkf --guess` and ICU's detector alone say of
// the same samples, the samples nkf recognises and we miss (goal: none), and the time one
// recognition takes.
#include "editor/core/CodePages.h"
#include "editor/core/Converter.h"
#include "editor/core/Recognition.h"
#include "platform/core/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <unicode/ucsdet.h>

#include <cstdio>
#include <map>

using namespace Qt::StringLiterals;
using namespace kotopal;

namespace {

QStringList exampleSentences()
{
    QStringList out;
    const QDir dir(QStringLiteral(KOTOPAL_SOURCE_DIR "/data/Data"));
    for (const QString &name : dir.entryList({u"*.dat"_s}, QDir::Files, QDir::Name)) {
        const Result<TextLines> r = readLines(dir.filePath(name));
        if (!r)
            continue;
        for (const QString &line : r->lines) {
            if (!line.trimmed().isEmpty())
                out.append(line);
        }
    }
    return out;
}

// Some sentences of the hint texts, for a checkout without the example library.
QStringList fallbackSentences()
{
    return {
        u"音読はがんばって練習していませんでしたか。すらすら読めなくても努力している子は褒めてあげたいですね。"_s,
        u"漢字は根気強く繰り返し書いていましたか。漢字の宿題はまじめに取り組んだでしょうか。"_s,
        u"インターネットや図書室などで調べ学習を頑張っていませんでしたか。"_s,
        u"こつこつ計算に取り組んだり、宿題をまじめにやったりしていませんでしたか。"_s,
        u"生き物育てに根気強く取り組んでいませんでしたか。水やり水替えなど日常の努力も評価したいです。"_s,
        u"けんばんやリコーダー、ハーモニカなどとてもよく練習して上手になった子はいませんでしたか。"_s,
        u"調理の実習の時、ガスレンジやフライパン、鍋などを上手に扱い、班の中でも友達に教えてあげているような子はいませんでしたか。"_s,
    };
}

// nkf's and ICU's names of the encodings, as code page numbers.
int codePageOfName(QString name)
{
    name = name.trimmed();
    const qsizetype paren = name.indexOf(u" (");
    if (paren >= 0)
        name.truncate(paren);
    name = name.toUpper();
    if (name == u"SHIFT_JIS"_s || name == u"CP932"_s || name == u"WINDOWS-31J"_s)
        return CodePage::ShiftJis;
    if (name == u"EUC-JP"_s || name == u"CP51932"_s || name == u"EUCJP-MS"_s)
        return CodePage::Euc;
    if (name == u"ISO-2022-JP"_s)
        return CodePage::Jis;
    if (name == u"UTF-8"_s)
        return CodePage::Utf8;
    return 0;
}

int nkfGuess(const QString &nkf, const QByteArray &bytes)
{
    QProcess p;
    p.start(nkf, {u"--guess"_s});
    if (!p.waitForStarted())
        return -1;
    p.write(bytes);
    p.closeWriteChannel();
    p.waitForFinished();
    return codePageOfName(QString::fromLatin1(p.readAllStandardOutput()));
}

int icuAlone(const QByteArray &bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector *det = ucsdet_open(&status);
    ucsdet_setText(det, bytes.constData(), int32_t(bytes.size()), &status);
    const UCharsetMatch *m = ucsdet_detect(det, &status);
    int cp = 0;
    if (U_SUCCESS(status) && m) {
        const char *name = ucsdet_getName(m, &status);
        if (U_SUCCESS(status) && name)
            cp = codePageOfName(QString::fromLatin1(name));
    }
    ucsdet_close(det);
    return cp;
}

// Consecutive sentences from a random place (often inside a sentence, as a file cut anywhere
// would be), cut to a number of bytes in one encoding at a character boundary, so the sample
// is valid text of that length or a little less.
QByteArray makeSample(const QStringList &sentences, int codePage, qsizetype targetBytes,
                      QRandomGenerator &rng, QString *text)
{
    qsizetype i = rng.bounded(int(sentences.size()));
    const QString &firstSentence = sentences[i];
    QString s = firstSentence.mid(rng.bounded(int(firstSentence.size()))) + u"\r\n"_s;
    ++i;
    while (encodeAll(codePage, s).bytes.size() < targetBytes) {
        s += sentences[i % sentences.size()] + u"\r\n"_s;
        ++i;
    }
    // Shorten to the target: whole characters only.
    qsizetype lo = 0, hi = s.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (encodeAll(codePage, QStringView(s).first(mid)).bytes.size() <= targetBytes)
            lo = mid;
        else
            hi = mid - 1;
    }
    if (lo > 0 && s[lo - 1].isHighSurrogate())
        --lo;
    *text = s.first(lo);
    return encodeAll(codePage, *text).bytes;
}

struct Tally {
    int samples = 0;
    int ours = 0;
    int nkf = 0;
    int icu = 0;
    int missedThatNkfGot = 0;
    double microseconds = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList sentences = exampleSentences();
    const bool delivered = !sentences.isEmpty();
    if (!delivered)
        sentences = fallbackSentences();
    const QString nkf = QStandardPaths::findExecutable(u"nkf"_s);

    std::printf("50932 recognition: %lld sentences from %s; nkf: %s\n",
                static_cast<long long>(sentences.size()),
                delivered ? "data/Data/*.dat" : "the hint texts (no example library found)",
                nkf.isEmpty() ? "not found" : qPrintable(nkf));

    QRandomGenerator rng(20090305);
    const int encodings[] = {CodePage::ShiftJis, CodePage::Euc, CodePage::Jis, CodePage::Utf8};
    const char *names[] = {"Shift-JIS", "EUC-JP", "ISO-2022-JP", "UTF-8"};
    struct SizeClass {
        const char *name;
        qsizetype lo, hi;
        int count;
    };
    const SizeClass classes[] = {
        {"30-200 B", 30, 200, 300}, {"4-32 KiB", 4096, 32768, 40}, {"8-29 B", 8, 29, 300}};

    std::map<std::pair<int, int>, Tally> tallies;
    QList<QString> misses;
    for (int c = 0; c < 3; ++c) {
        for (int e = 0; e < 4; ++e) {
            Tally &t = tallies[{c, e}];
            for (int k = 0; k < classes[c].count; ++k) {
                const qsizetype target =
                    classes[c].lo + rng.bounded(int(classes[c].hi - classes[c].lo + 1));
                QString text;
                const QByteArray bytes = makeSample(sentences, encodings[e], target, rng, &text);
                QElapsedTimer timer;
                timer.start();
                const int ours = recognizeJapaneseEncoding(bytes).codePage;
                t.microseconds += double(timer.nsecsElapsed()) / 1000.0;
                const int theirs = nkf.isEmpty() ? -1 : nkfGuess(nkf, bytes);
                const int icu = icuAlone(bytes);
                ++t.samples;
                t.ours += ours == encodings[e];
                t.nkf += theirs == encodings[e];
                t.icu += icu == encodings[e];
                if (theirs == encodings[e] && ours != encodings[e]) {
                    ++t.missedThatNkfGot;
                    misses.append(u"%1 %2 bytes -> %3: %4"_s.arg(QString::fromLatin1(names[e]))
                                      .arg(bytes.size())
                                      .arg(ours)
                                      .arg(text.left(30)));
                }
            }
        }
    }

    std::printf("\n%-12s %-9s %8s %10s %10s %10s %14s %12s\n", "encoding", "size", "samples",
                "50932", "nkf", "ICU alone", "nkf-only hits", "us/sample");
    int totalMissed = 0;
    for (int c = 0; c < 3; ++c) {
        for (int e = 0; e < 4; ++e) {
            const Tally &t = tallies[{c, e}];
            auto pct = [&](int n) { return 100.0 * n / qMax(1, t.samples); };
            std::printf("%-12s %-9s %8d %9.1f%% %9.1f%% %9.1f%% %14d %12.1f\n", names[e],
                        classes[c].name, t.samples, pct(t.ours), pct(t.nkf), pct(t.icu),
                        t.missedThatNkfGot, t.microseconds / qMax(1, t.samples));
            totalMissed += t.missedThatNkfGot;
        }
    }
    std::printf("\nsamples nkf recognises and 50932 misses: %d (goal: 0)\n", totalMissed);
    for (const QString &m : std::as_const(misses).first(qMin<qsizetype>(misses.size(), 20)))
        std::printf("  %s\n", qPrintable(m));
    return 0;
}
