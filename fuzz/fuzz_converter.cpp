// Random bytes through the editor's converter in every code page, cut into random blocks.
// Checks: nothing crashes or overruns (the sanitizers), the counts the converter leaves stay
// within what was offered, a refused call (destination too small) changes nothing, decoding
// in blocks gives the text that decoding at once gives, and writing the text again gives
// each character back unless it is reported as one the code page cannot hold.
#include "editor/core/CodePages.h"
#include "editor/core/Converter.h"
#include "editor/core/TextLoader.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace kotopal;

namespace {

[[noreturn]] void fail(const char *what, int codePage)
{
    std::fprintf(stderr, "fuzz_converter: %s (code page %d)\n", what, codePage);
    std::abort();
}

#define CHECK(cond, cp)                                                                            \
    do {                                                                                           \
        if (!(cond))                                                                               \
            fail(#cond, cp);                                                                       \
    } while (0)

struct Random {
    uint32_t state;
    uint32_t next()
    {
        state = state * 1103515245u + 12345u;
        return (state >> 8) & 0xFFFFFF;
    }
    qsizetype below(qsizetype n) { return n <= 1 ? 0 : qsizetype(next() % uint32_t(n)); }
};

QString withoutMark(QString s)
{
    if (s.startsWith(QChar(0xFEFF)))
        s.remove(0, 1);
    return s;
}

// The protocol as the editor's loop uses it, with random block sizes and now and then a
// destination too small for the first call.
QString decodeByCalls(int cp, const QByteArray &bytes, Random &rng, ConverterMode &mode)
{
    QString text;
    QByteArray carry;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype take = qMin<qsizetype>(bytes.size() - pos, 1 + rng.below(80));
        const bool last = pos + take >= bytes.size();
        QByteArray in = carry + bytes.mid(pos, take);
        pos += take;
        mode.setEndOfInput(last);
        qsizetype capacity = rng.below(4) == 0 ? rng.below(6) : in.size() + 16;
        std::vector<char16_t> out(size_t(capacity) + 1);
        qsizetype src = in.size();
        qsizetype dst = capacity;
        ConvertResult r = convertToUnicode(mode, cp, in.constData(), src, out.data(), dst);
        if (r == ConvertResult::DestinationTooSmall) {
            CHECK(src == in.size(), cp);
            CHECK(dst > capacity, cp);
            capacity = dst;
            out.assign(size_t(capacity) + 1, 0);
            r = convertToUnicode(mode, cp, in.constData(), src, out.data(), dst);
        }
        CHECK(r == ConvertResult::Ok, cp);
        CHECK(src >= 0 && src <= in.size(), cp);
        CHECK(dst >= 0 && dst <= capacity, cp);
        if (last)
            CHECK(src == in.size(), cp);
        text += QStringView(out.data(), dst).toString();
        carry = in.mid(src);
        if (last)
            return text;
    }
}

QByteArray encodeByCalls(int cp, const QString &text, Random &rng, QList<char32_t> &unmappable)
{
    QByteArray bytes;
    ConverterMode mode;
    QString carry;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype take = qMin<qsizetype>(text.size() - pos, 1 + rng.below(40));
        const bool last = pos + take >= text.size();
        const QString in = carry + text.mid(pos, take);
        pos += take;
        mode.setEndOfInput(last);
        qsizetype capacity = rng.below(4) == 0 ? rng.below(6) : in.size() * 6 + 16;
        std::vector<char> out(size_t(capacity) + 1);
        qsizetype src = in.size();
        qsizetype dst = capacity;
        const auto *units = reinterpret_cast<const char16_t *>(in.utf16());
        ConvertResult r = convertFromUnicode(mode, cp, units, src, out.data(), dst, &unmappable);
        if (r == ConvertResult::DestinationTooSmall) {
            CHECK(src == in.size(), cp);
            CHECK(dst > capacity, cp);
            capacity = dst;
            out.assign(size_t(capacity) + 1, 0);
            r = convertFromUnicode(mode, cp, units, src, out.data(), dst, &unmappable);
        }
        CHECK(r == ConvertResult::Ok, cp);
        CHECK(src >= 0 && src <= in.size(), cp);
        CHECK(dst >= 0 && dst <= capacity, cp);
        if (last)
            CHECK(src == in.size(), cp);
        bytes.append(out.data(), dst);
        carry = in.mid(src);
        if (last)
            return bytes;
    }
}

QList<char32_t> codePoints(const QString &s)
{
    QList<char32_t> out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            out.append(QChar::surrogateToUcs4(c, s[i + 1]));
            ++i;
        } else {
            out.append(c.unicode());
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    static const int pages[] = {50932, 932, 50220, 51932, 1200, 1201, 65001, 65000};
    const int cp = pages[data[0] % 8];
    Random rng{uint32_t(data[1]) * 2654435761u + 1u};
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));

    // Whole and in blocks through the protocol.
    ConverterMode mode;
    const QString byCalls = decodeByCalls(cp, bytes, rng, mode);
    const int decidedAs = mode.recognisedCodePage();
    CHECK(decidedAs != 0 || bytes.isEmpty(), cp);
    const DecodedText whole = decodeAll(decidedAs ? decidedAs : cp, bytes);
    CHECK(byCalls == whole.text, cp);
    CHECK(mode.invalidSequences() == whole.invalidSequences, cp);

    // Through the block loader with random block sizes.
    TextLoader loader(cp);
    QString loaded;
    qsizetype pos = 0;
    do {
        const qsizetype take = qMin<qsizetype>(bytes.size() - pos, 1 + rng.below(300));
        const bool last = pos + take >= bytes.size();
        loaded += loader.feed(QByteArrayView(bytes).sliced(pos, take), last);
        pos += take;
    } while (pos < bytes.size());
    const int loaderAs = loader.recognisedCodePage();
    const DecodedText reference = decodeAll(loaderAs ? loaderAs : cp, bytes);
    CHECK(loaded == withoutMark(reference.text), cp);
    CHECK(loader.invalidSequences() == reference.invalidSequences, cp);
    CHECK(loader.carry().isEmpty(), cp);

    // Writing the text again: at once and in pieces alike, and every character comes back
    // unless it is listed as one the code page cannot hold.
    const int writeAs = cp == 50932 ? 932 : cp;
    const QString &text = whole.text;
    const EncodedText once = encodeAll(writeAs, text);
    QList<char32_t> pieceList;
    const QByteArray pieces = encodeByCalls(writeAs, text, rng, pieceList);
    CHECK(pieces == once.bytes, cp);
    CHECK(pieceList == once.unmappable, cp);
    const QList<char32_t> before = codePoints(text);
    const QList<char32_t> after = codePoints(decodeAll(writeAs, once.bytes).text);
    CHECK(before.size() == after.size(), cp);
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (before[i] != after[i])
            CHECK(once.unmappable.contains(before[i]), cp);
    }
    return 0;
}
