// The editor's encoding converter over ICU.
//
// What each code page goes through, and why:
// - 932: ICU's windows-31j, with platform/core/Cp932's undoing of ICU's control-byte swap.
//   ICU drops some characters silently and writes U+F86F as №; those are reported.
// - 51932: ICU's euc-jp-2007. It reads Windows' EUC-JP (NEC row 13, the NEC-selected IBM rows
//   F9A1-FCFE) and JIS X 0212, but rejects the 0x8FF3F3-0x8FF4FE codes in which eucJP-ms
//   files (written by Japanese Linux tools) keep the IBM extension characters that JIS X 0212
//   lacks (ⅰ, 﨑, 髙 ...), and reads eucJP-ms's ￤ 0x8FA2C3 as U+00A6. Those codes are added
//   here, derived from code page 932's IBM extension rows, and the IBM extension characters
//   are written as eucJP-ms writes them, so an eucJP-ms file comes back byte for byte.
// - 50220: ICU's ISO-2022-JP decoder (the JIS7 variant, which also knows ESC ( I, SO/SI and
//   JIS X 0212) for reading; our own writer over euc-jp-2007 for writing, because ICU's
//   refuses half-width katakana and the NEC-selected IBM rows that Windows writes.
// - 1200, 1201, 65001, 65000: ICU's UTF-16LE, UTF-16BE, UTF-8, UTF-7. ICU keeps a byte
//   order mark as U+FEFF when reading; removing it is the loader's business.
// - 50932: one of the above, recognised in the first bytes of the stream.
#include "editor/core/Converter.h"

#include "editor/core/CodePages.h"
#include "platform/core/Cp932.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/ucsdet.h>

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

constexpr const char *kEucIcuName = "euc-jp-2007";
// 50932 decides on at least this many bytes (unless the stream is shorter).
constexpr qsizetype kRecognitionSample = 1024;
constexpr const char *kJisDecodeIcuName = "ISO_2022,locale=ja,version=3";

struct ConverterCloser {
    void operator()(UConverter *c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr openIcu(const char *name)
{
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr conv(ucnv_open(name, &status));
    if (U_FAILURE(status))
        return nullptr;
    return conv;
}

const char *icuNameFor(int codePage)
{
    switch (codePage) {
    case CodePage::ShiftJis: return kCp932IcuName;
    case CodePage::Euc: return kEucIcuName;
    case CodePage::Jis: return kJisDecodeIcuName;
    case CodePage::Utf16Le: return "UTF-16LE";
    case CodePage::Utf16Be: return "UTF-16BE";
    case CodePage::Utf8: return "UTF-8";
    case CodePage::Utf7: return "UTF-7";
    default: return nullptr;
    }
}

bool isEditorCodePage(int codePage)
{
    return codePage == CodePage::AutoJapanese || icuNameFor(codePage) != nullptr;
}

// ---------------------------------------------------------------------------------------
// eucJP-ms's places of the IBM extension characters (code page 932 rows FA40-FC4B).
//
// eucJP-ms writes such a character at its JIS X 0212 code when it has one and otherwise at
// the next free code of 0x8FF3F3-0x8FF4FE, taking the characters in code page 932 order.
// Characters that JIS X 0208 holds (￢, ∵) get no code there; those of NEC row 13 (Ⅰ-Ⅹ, ㈱,
// №, ℡) get one for reading only, since they are written in row 13. ICU's JIS X 0212 table
// maps 0x8FA2C3 to U+00A6 where eucJP-ms has ￤ U+FFE4, the code page 932 character.

constexpr char16_t kFullwidthBrokenBar = 0xFFE4;
constexpr quint32 kBrokenBarCode = 0x8FA2C3;

struct EucMsTables {
    QHash<quint32, char16_t> decode; // 0x8FF3F3.. -> character
    QHash<char16_t, quint32> encode; // IBM extension character -> eucJP-ms code (3 bytes)
};

const EucMsTables &eucMsTables()
{
    static const EucMsTables tables = [] {
        EucMsTables t;
        ConverterPtr sjis = openIcu(kCp932IcuName);
        ConverterPtr euc = openIcu(kEucIcuName);
        if (!sjis || !euc)
            return t;
        // ICU's JIS X 0212 table, read once (rows 0xA2-0xED; ICU's own IBM area from
        // 0x8FF3A1 on is not JIS X 0212).
        QList<std::pair<quint32, char16_t>> jis0212;
        for (int b1 = 0xA1; b1 <= 0xF2; ++b1) {
            for (int b2 = 0xA1; b2 <= 0xFE; ++b2) {
                const char bytes[3] = {char(0x8F), char(b1), char(b2)};
                UChar out[4];
                UErrorCode status = U_ZERO_ERROR;
                ucnv_resetToUnicode(euc.get());
                ucnv_setToUCallBack(euc.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr,
                                    nullptr, &status);
                const int32_t n = ucnv_toUChars(euc.get(), out, 4, bytes, 3, &status);
                if (U_SUCCESS(status) && n == 1)
                    jis0212.append({0x8F0000 | quint32(b1 << 8) | quint32(b2), out[0]});
            }
        }
        QSet<char16_t> in0212;
        for (const auto &entry : jis0212)
            in0212.insert(entry.second);
        in0212.insert(kFullwidthBrokenBar);

        quint32 next = 0xF3F3;
        auto advance = [](quint32 code) {
            return (code & 0xFF) == 0xFE ? ((code & 0xFF00) + 0x100) | 0xA1 : code + 1;
        };
        for (int lead = 0xFA; lead <= 0xFC; ++lead) {
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F || (lead == 0xFC && trail > 0x4B))
                    continue;
                const char bytes[2] = {char(lead), char(trail)};
                UChar ch[4];
                UErrorCode status = U_ZERO_ERROR;
                ucnv_resetToUnicode(sjis.get());
                ucnv_setToUCallBack(sjis.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr,
                                    nullptr, &status);
                if (ucnv_toUChars(sjis.get(), ch, 4, bytes, 2, &status) != 1
                    || U_FAILURE(status))
                    continue;
                const char16_t c = ch[0];
                // Where code page 932 itself writes the character.
                char back[4];
                status = U_ZERO_ERROR;
                ucnv_resetFromUnicode(sjis.get());
                const int32_t nb = ucnv_fromUChars(sjis.get(), back, 4, ch, 1, &status);
                const int backLead = nb == 2 ? uchar(back[0]) : 0;
                const bool ibmCoded = backLead >= 0xFA && backLead <= 0xFC;
                if (!ibmCoded && backLead != 0x87)
                    continue; // a JIS X 0208 character: no code of its own
                if (ibmCoded && in0212.contains(c)) {
                    if (c == kFullwidthBrokenBar)
                        t.encode.insert(c, kBrokenBarCode);
                    // else: ICU writes and reads its JIS X 0212 code; found below
                    continue;
                }
                if (next > 0xF4FE)
                    break;
                const quint32 code = 0x8F0000 | next;
                t.decode.insert(code, c);
                if (ibmCoded)
                    t.encode.insert(c, code);
                next = advance(next);
            }
        }
        // The IBM extension kanji that JIS X 0212 holds: written at their JIS X 0212 code.
        for (const auto &[code, c] : jis0212) {
            const UChar ch[1] = {c};
            char back[4];
            UErrorCode status = U_ZERO_ERROR;
            ucnv_resetFromUnicode(sjis.get());
            const int32_t nb = ucnv_fromUChars(sjis.get(), back, 4, ch, 1, &status);
            if (nb == 2 && uchar(back[0]) >= 0xFA && uchar(back[0]) <= 0xFC && !t.encode.contains(c))
                t.encode.insert(c, code);
        }
        return t;
    }();
    return tables;
}

// ---------------------------------------------------------------------------------------
// Substitutes for characters a code page cannot hold: the code page 932 look-alike where
// Windows has a well-known one (〜 -> ～), "?" otherwise.

QString substituteFor(char32_t cp)
{
    thread_local QHash<char32_t, QString> cache;
    const auto cached = cache.constFind(cp);
    if (cached != cache.constEnd())
        return cached.value();
    QString sub = u"?"_s;
    if (!isSilentlyDroppedByIcu(cp) && cp < 0x110000 && !(cp >= 0xD800 && cp <= 0xDFFF)) {
        const QString s = QString::fromUcs4(&cp, 1);
        const Cp932Encoded e = encodeCp932(s);
        if (e.bytes != QByteArrayView("?")) {
            const QString back = decodeCp932(e.bytes).text;
            if (!back.isEmpty() && back != s && !back.contains(QChar(0xFFFD)))
                sub = back;
        }
    }
    if (cache.size() < 4096) // text from anywhere can hold many; the look-alikes are few
        cache.insert(cp, sub);
    return sub;
}

// The distinct characters a conversion could not hold, in order of first appearance.
struct Unmappable {
    QList<char32_t> list;
    QSet<char32_t> seen;
    void add(char32_t cp)
    {
        if (!seen.contains(cp)) {
            seen.insert(cp);
            list.append(cp);
        }
    }
};

void noteUnmappable(Unmappable *u, char32_t cp)
{
    if (u)
        u->add(cp);
}

// Characters that windows-31j writes although they do not come back: ICU always uses its
// fallbacks for private-use characters (U+F86F is written as №).
bool isPrivateUseFallbackOf932(char32_t cp)
{
    return cp >= 0xE000 && cp <= 0xF8FF && !cp932Holds(cp);
}

// ---------------------------------------------------------------------------------------
// ICU callbacks. The context is set before every call, so a cloned converter never points
// into a mode that no longer exists.

struct ToUContext {
    qsizetype invalid = 0;
    bool eucMs = false;
};

void toUCallback(const void *context, UConverterToUnicodeArgs *args, const char *codeUnits,
                 int32_t length, UConverterCallbackReason reason, UErrorCode *err)
{
    if (reason > UCNV_IRREGULAR)
        return;
    auto *ctx = static_cast<ToUContext *>(const_cast<void *>(context));
    *err = U_ZERO_ERROR;
    if (ctx->eucMs && length == 3 && uchar(codeUnits[0]) == 0x8F) {
        const quint32 code = 0x8F0000 | quint32(uchar(codeUnits[1]) << 8) | uchar(codeUnits[2]);
        const auto &tables = eucMsTables();
        const auto it = tables.decode.constFind(code);
        if (it != tables.decode.constEnd()) {
            const UChar c = it.value();
            ucnv_cbToUWriteUChars(args, &c, 1, 0, err);
            return;
        }
    }
    ++ctx->invalid;
    static const UChar replacement = 0xFFFD;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, err);
}

struct FromUContext {
    Unmappable *unmappable = nullptr;
    bool replaceWithFffd = false; // Unicode targets: a lone surrogate becomes U+FFFD
};

void fromUCallback(const void *context, UConverterFromUnicodeArgs *args, const UChar *,
                   int32_t, UChar32 codePoint, UConverterCallbackReason reason, UErrorCode *err)
{
    if (reason > UCNV_IRREGULAR)
        return;
    const auto *ctx = static_cast<const FromUContext *>(context);
    const char32_t cp = codePoint < 0 ? 0xFFFD : char32_t(codePoint);
    noteUnmappable(ctx->unmappable, cp);
    *err = U_ZERO_ERROR;
    const QString sub = ctx->replaceWithFffd ? QString(QChar(0xFFFD)) : substituteFor(cp);
    const UChar *s = reinterpret_cast<const UChar *>(sub.utf16());
    ucnv_cbFromUWriteUChars(args, &s, s + sub.size(), 0, err);
}

// ---------------------------------------------------------------------------------------
// Where the complete characters of a byte block end. The bytes after that point belong to
// a character that the block cuts and wait for the next block.

// A byte below 0x40 is never the second byte of a Shift-JIS character (nor below 0x80 of an
// EUC-JP one), so a character starts right after it: the walks start at the last such byte
// instead of at the start of the block.
qsizetype syncPoint(const uchar *s, qsizetype n, uchar below)
{
    for (qsizetype j = n - 1; j >= 0; --j) {
        if (s[j] < below)
            return j + 1;
    }
    return 0;
}

qsizetype sjisCompletePrefix(const uchar *s, qsizetype n)
{
    qsizetype i = syncPoint(s, n, 0x40);
    while (i < n) {
        const uchar b = s[i];
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        if (lead) {
            if (i + 1 >= n)
                return i;
            i += 2;
        } else {
            ++i;
        }
    }
    return n;
}

qsizetype eucCompletePrefix(const uchar *s, qsizetype n)
{
    qsizetype i = syncPoint(s, n, 0x80);
    while (i < n) {
        const uchar b = s[i];
        qsizetype len = 1;
        if (b == 0x8E || (b >= 0xA1 && b <= 0xFE))
            len = 2;
        else if (b == 0x8F)
            len = 3;
        if (i + len > n)
            return i;
        i += len;
    }
    return n;
}

qsizetype utf8CompletePrefix(const uchar *s, qsizetype n)
{
    for (qsizetype j = n - 1; j >= 0 && j >= n - 4; --j) {
        const uchar b = s[j];
        if (b >= 0x80 && b <= 0xBF)
            continue;
        qsizetype need = 1;
        if (b >= 0xC2 && b <= 0xDF)
            need = 2;
        else if (b >= 0xE0 && b <= 0xEF)
            need = 3;
        else if (b >= 0xF0 && b <= 0xF4)
            need = 4;
        return j + need > n ? j : n;
    }
    return n;
}

qsizetype utf16CompletePrefix(const uchar *s, qsizetype n, bool bigEndian)
{
    qsizetype k = n & ~qsizetype(1);
    if (k >= 2) {
        const char16_t last = bigEndian ? char16_t((s[k - 2] << 8) | s[k - 1])
                                        : char16_t((s[k - 1] << 8) | s[k - 2]);
        if (QChar::isHighSurrogate(last))
            k -= 2;
    }
    return k;
}

// ISO-2022-JP: what the decoder has designated, as far as the cut of a block needs it.
struct JisScanState {
    bool doubleByte = false; // JIS X 0208 or 0212 in G0: printable bytes come in pairs
    bool shiftOut = false;   // SO: single bytes (half-width katakana)
};

qsizetype jisCompletePrefix(const uchar *s, qsizetype n, JisScanState &state)
{
    qsizetype i = 0;
    while (i < n) {
        const uchar b = s[i];
        if (b == 0x1B) {
            qsizetype j = i + 1;
            while (j < n && s[j] >= 0x20 && s[j] <= 0x2F)
                ++j;
            if (j >= n)
                return i; // the escape sequence goes on in the next block
            if (s[j] >= 0x30 && s[j] <= 0x7E) {
                const qsizetype inter = j - (i + 1);
                if (inter >= 1 && s[i + 1] == '$')
                    state.doubleByte = true;
                else if (inter >= 1 && s[i + 1] == '(')
                    state.doubleByte = false;
                if (inter == 0 && (s[j] == 'N' || s[j] == 'O')) {
                    // single shift: the next byte belongs to the sequence
                    if (j + 1 >= n)
                        return i;
                    ++j;
                }
            }
            i = j + 1;
        } else if (b == 0x0E) {
            state.shiftOut = true;
            ++i;
        } else if (b == 0x0F) {
            state.shiftOut = false;
            ++i;
        } else if (b == 0x0A || b == 0x0D) {
            // ICU's decoder returns to ASCII at a line end
            state.doubleByte = false;
            state.shiftOut = false;
            ++i;
        } else if (state.doubleByte && !state.shiftOut && b >= 0x21 && b <= 0x7E) {
            if (i + 1 >= n)
                return i;
            i += 2;
        } else {
            ++i;
        }
    }
    return n;
}

// ISO-2022-JP writer state: the character set in G0.
enum class JisSet : quint8 { Ascii, Roman, Kana, Jis0208 };

} // namespace

// ---------------------------------------------------------------------------------------

class ConverterModePrivate {
public:
    int codePage = 0;  // the code page the stream was started with
    int effective = 0; // what it is converted as (for 50932 after recognition)
    bool endOfInput = false;
    bool passedThrough = false; // 50932 has let ASCII through before deciding
    qsizetype invalid = 0;
    ConverterPtr toU;
    ConverterPtr fromU;
    JisScanState scan;
    JisSet jisOut = JisSet::Ascii;

    std::unique_ptr<ConverterModePrivate> clone() const
    {
        auto c = std::make_unique<ConverterModePrivate>();
        c->codePage = codePage;
        c->effective = effective;
        c->endOfInput = endOfInput;
        c->passedThrough = passedThrough;
        c->invalid = invalid;
        c->scan = scan;
        c->jisOut = jisOut;
        UErrorCode status = U_ZERO_ERROR;
        if (toU)
            c->toU.reset(ucnv_clone(toU.get(), &status));
        status = U_ZERO_ERROR;
        if (fromU)
            c->fromU.reset(ucnv_clone(fromU.get(), &status));
        return c;
    }

    void restart(int cp)
    {
        const bool end = endOfInput;
        *this = ConverterModePrivate();
        endOfInput = end;
        codePage = cp;
        effective = cp == CodePage::AutoJapanese ? 0 : cp;
    }
};

ConverterMode::ConverterMode() : d(std::make_unique<ConverterModePrivate>()) {}
ConverterMode::~ConverterMode() = default;
ConverterMode::ConverterMode(ConverterMode &&) noexcept = default;
ConverterMode &ConverterMode::operator=(ConverterMode &&) noexcept = default;

void ConverterMode::reset()
{
    d = std::make_unique<ConverterModePrivate>();
}

void ConverterMode::setEndOfInput(bool end)
{
    d->endOfInput = end;
}

bool ConverterMode::endOfInput() const
{
    return d->endOfInput;
}

int ConverterMode::recognisedCodePage() const
{
    return d->effective;
}

qsizetype ConverterMode::invalidSequences() const
{
    return d->invalid;
}

// ---------------------------------------------------------------------------------------
// Recognition for 50932.

namespace {

bool hasJisEscape(const uchar *s, qsizetype n)
{
    for (qsizetype i = 0; i + 2 < n; ++i) {
        if (s[i] != 0x1B)
            continue;
        const uchar a = s[i + 1], b = s[i + 2];
        if ((a == '$' && (b == '@' || b == 'B' || b == '('))
            || (a == '(' && (b == 'I' || b == 'J')))
            return true;
    }
    return false;
}

// Decodes the complete characters of a sample and says whether every one was valid.
bool validAs(int codePage, const char *s, qsizetype n)
{
    const auto *u = reinterpret_cast<const uchar *>(s);
    qsizetype k = n;
    switch (codePage) {
    case CodePage::ShiftJis: k = sjisCompletePrefix(u, n); break;
    case CodePage::Euc: k = eucCompletePrefix(u, n); break;
    case CodePage::Utf8: k = utf8CompletePrefix(u, n); break;
    default: break;
    }
    if (k == 0)
        return false;
    if (codePage == CodePage::ShiftJis)
        return decodeCp932(QByteArrayView(s, k)).invalidSequences == 0;
    return decodeAll(codePage, QByteArrayView(s, k)).invalidSequences == 0;
}

// How much a decoded sample looks like Japanese text: kana, kanji and Japanese punctuation
// count for it, half-width katakana and private-use characters (what EUC-JP read as
// Shift-JIS and the other way round mostly gives) against it.
int japaneseScore(QStringView text)
{
    int score = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x3041 && u <= 0x309F)
            score += 3; // hiragana
        else if (u >= 0x30A0 && u <= 0x30FF)
            score += 2; // katakana
        else if (u >= 0x4E00 && u <= 0x9FFF)
            score += 2; // common kanji
        else if (u >= 0x3000 && u <= 0x303F)
            score += 2; // 、。「」
        else if (u >= 0xFF01 && u <= 0xFF5E)
            score += 1; // full-width ASCII
        else if (u >= 0xFF61 && u <= 0xFF9F)
            score -= 2; // half-width katakana
        else if (u >= 0xE000 && u <= 0xF8FF)
            score -= 4; // private use
        else if (u >= 0x80)
            score -= 1;
    }
    return score;
}

int icuDetectorChoice(const char *s, qsizetype n, const QList<int> &candidates)
{
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector *det = ucsdet_open(&status);
    if (U_FAILURE(status))
        return 0;
    ucsdet_setText(det, s, int32_t(qMin<qsizetype>(n, 65536)), &status);
    int32_t count = 0;
    const UCharsetMatch **matches = ucsdet_detectAll(det, &count, &status);
    int choice = 0;
    if (U_SUCCESS(status)) {
        for (int32_t i = 0; i < count && choice == 0; ++i) {
            UErrorCode st = U_ZERO_ERROR;
            const char *name = ucsdet_getName(matches[i], &st);
            const int32_t confidence = ucsdet_getConfidence(matches[i], &st);
            if (U_FAILURE(st) || !name || confidence <= 10)
                continue;
            int cp = 0;
            if (qstrcmp(name, "Shift_JIS") == 0)
                cp = CodePage::ShiftJis;
            else if (qstrcmp(name, "EUC-JP") == 0)
                cp = CodePage::Euc;
            else if (qstrcmp(name, "UTF-8") == 0)
                cp = CodePage::Utf8;
            else if (qstrcmp(name, "ISO-2022-JP") == 0)
                cp = CodePage::Jis;
            if (candidates.contains(cp))
                choice = cp;
        }
    }
    ucsdet_close(det);
    return choice;
}

} // namespace

namespace {

// `atStart`: the bytes begin the stream, so a byte order mark can decide.
int recognise(QByteArrayView firstBytes, bool atStart)
{
    const char *s = firstBytes.data();
    const qsizetype n = firstBytes.size();
    const auto *u = reinterpret_cast<const uchar *>(s);
    if (atStart && n >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF)
        return CodePage::Utf8;
    if (atStart && n >= 2 && u[0] == 0xFF && u[1] == 0xFE)
        return CodePage::Utf16Le;
    if (atStart && n >= 2 && u[0] == 0xFE && u[1] == 0xFF)
        return CodePage::Utf16Be;

    bool eightBit = false;
    for (qsizetype i = 0; i < n && !eightBit; ++i)
        eightBit = u[i] >= 0x80;
    if (!eightBit)
        return hasJisEscape(u, n) ? CodePage::Jis : CodePage::ShiftJis;

    QList<int> valid;
    for (int cp : {CodePage::Utf8, CodePage::Euc, CodePage::ShiftJis}) {
        if (validAs(cp, s, n))
            valid.append(cp);
    }
    // Valid UTF-8 with 8-bit bytes is next to impossible by chance in the others.
    if (valid.contains(CodePage::Utf8))
        return CodePage::Utf8;
    if (valid.size() == 1)
        return valid.first();
    const QList<int> candidates = valid.isEmpty()
        ? QList<int>{CodePage::ShiftJis, CodePage::Euc, CodePage::Utf8}
        : valid;
    // ICU's detector, asked only about the candidates that read the sample.
    if (const int icu = icuDetectorChoice(s, n, candidates))
        return icu;
    // It has no opinion on short samples (or calls them Latin or Cyrillic). Where both
    // Shift-JIS and EUC-JP read the sample (EUC-JP text nearly always reads as Shift-JIS
    // half-width katakana and kanji), take the one whose text looks Japanese.
    if (candidates.contains(CodePage::ShiftJis) && candidates.contains(CodePage::Euc)) {
        const QByteArrayView sample(s, n);
        const int sjisScore = japaneseScore(decodeAll(CodePage::ShiftJis, sample).text);
        const int eucScore = japaneseScore(decodeAll(CodePage::Euc, sample).text);
        if (sjisScore != eucScore)
            return eucScore > sjisScore ? CodePage::Euc : CodePage::ShiftJis;
    }
    return CodePage::ShiftJis;
}

} // namespace

int recogniseJapanese(QByteArrayView firstBytes)
{
    return recognise(firstBytes, true);
}

// ---------------------------------------------------------------------------------------

bool isConvertAvailable(int codePage)
{
    if (codePage == CodePage::AutoJapanese) {
        for (int cp : {CodePage::ShiftJis, CodePage::Euc, CodePage::Jis, CodePage::Utf8,
                       CodePage::Utf16Le, CodePage::Utf16Be}) {
            if (!isConvertAvailable(cp))
                return false;
        }
        return true;
    }
    const char *name = icuNameFor(codePage);
    if (!name)
        return false;
    if (!openIcu(name))
        return false;
    if ((codePage == CodePage::Jis || codePage == CodePage::Euc) && !openIcu(kEucIcuName))
        return false;
    return true;
}

namespace {

bool ensureToU(ConverterModePrivate &m)
{
    if (!m.toU)
        m.toU = openIcu(icuNameFor(m.effective));
    return bool(m.toU);
}

bool ensureFromU(ConverterModePrivate &m, const char *name)
{
    if (!m.fromU)
        m.fromU = openIcu(name);
    return bool(m.fromU);
}

// Decodes `n` bytes that end on a character boundary (or end the stream) into `out`.
void decodeBytes(ConverterModePrivate &m, const char *src, qsizetype n, bool flush, QString &out)
{
    out.clear();
    if (!ensureToU(m)) {
        out = QString(n, QChar(0xFFFD));
        m.invalid += n;
        return;
    }
    ToUContext ctx;
    ctx.eucMs = m.effective == CodePage::Euc;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(m.toU.get(), toUCallback, &ctx, nullptr, nullptr, &status);
    out.resize(n + 16);
    const char *source = src;
    const char *sourceLimit = src + n;
    qsizetype produced = 0;
    for (;;) {
        auto *base = reinterpret_cast<UChar *>(out.data());
        UChar *target = base + produced;
        status = U_ZERO_ERROR;
        ucnv_toUnicode(m.toU.get(), &target, base + out.size(), &source, sourceLimit, nullptr,
                       flush, &status);
        produced = target - base;
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(out.size() * 2);
            continue;
        }
        break;
    }
    out.resize(produced);
    m.invalid += ctx.invalid;
    if (m.effective == CodePage::ShiftJis)
        fixWindows31jDecoded(reinterpret_cast<char16_t *>(out.data()), out.size());
    if (m.effective == CodePage::Euc) {
        // ICU's JIS X 0212 reads eucJP-ms's ￤ (0x8FA2C3, the only code it reads as U+00A6)
        // as the Latin broken bar; code page 932 and eucJP-ms know it as U+FFE4.
        for (qsizetype i = 0; i < out.size(); ++i) {
            if (out[i] == QChar(0x00A6))
                out[i] = QChar(kFullwidthBrokenBar);
        }
    }
}

} // namespace

ConvertResult convertToUnicode(ConverterMode &mode, int codePage, const char *src,
                               qsizetype &srcCount, char16_t *dst, qsizetype &dstCount)
{
    if (srcCount < 0 || dstCount < 0 || (!src && srcCount > 0) || (!dst && dstCount > 0))
        return ConvertResult::InvalidInput;
    if (!isEditorCodePage(codePage))
        return ConvertResult::Unsupported;
    ConverterModePrivate *m = mode.d.get();
    if (m->codePage != codePage)
        m->restart(codePage);

    const qsizetype n = srcCount;
    const auto *u = reinterpret_cast<const uchar *>(src);
    if (m->effective == 0) {
        // 50932 before it has decided. ASCII reads the same in every candidate, so it goes
        // through while the decision waits for bytes that tell the encodings apart; those
        // wait until there are enough of them to judge (the editor's first block always
        // has) or the stream ends.
        bool telling = false;
        for (qsizetype i = 0; i < n && !telling; ++i)
            telling = u[i] >= 0x80 || u[i] == 0x1B;
        if (!telling && !m->endOfInput) {
            if (n > dstCount) {
                dstCount = n;
                return ConvertResult::DestinationTooSmall;
            }
            for (qsizetype i = 0; i < n; ++i)
                dst[i] = char16_t(u[i]);
            dstCount = n;
            m->passedThrough = m->passedThrough || n > 0;
            return ConvertResult::Ok;
        }
        if (!m->endOfInput && n < kRecognitionSample) {
            srcCount = 0;
            dstCount = 0;
            return ConvertResult::Ok;
        }
        m->effective = recognise(QByteArrayView(src, n), !m->passedThrough);
    }

    if (!ensureToU(*m))
        return ConvertResult::Unsupported;

    // A snapshot to go back to when the destination proves too small.
    std::unique_ptr<ConverterModePrivate> saved;
    if (dstCount < n + 16)
        saved = m->clone();

    const bool flush = m->endOfInput;
    qsizetype k = n;
    if (!flush) {
        switch (m->effective) {
        case CodePage::ShiftJis: k = sjisCompletePrefix(u, n); break;
        case CodePage::Euc: k = eucCompletePrefix(u, n); break;
        case CodePage::Utf8: k = utf8CompletePrefix(u, n); break;
        case CodePage::Utf16Le: k = utf16CompletePrefix(u, n, false); break;
        case CodePage::Utf16Be: k = utf16CompletePrefix(u, n, true); break;
        case CodePage::Jis: k = jisCompletePrefix(u, n, m->scan); break;
        default: break; // UTF-7: ICU keeps a cut character in its own state
        }
    }

    QString out;
    decodeBytes(*m, src, k, flush, out);
    if (out.size() > dstCount) {
        if (saved)
            mode.d = std::move(saved);
        dstCount = out.size();
        return ConvertResult::DestinationTooSmall;
    }
    if (!out.isEmpty())
        std::memcpy(dst, out.constData(), size_t(out.size()) * sizeof(char16_t));
    dstCount = out.size();
    srcCount = k;
    return ConvertResult::Ok;
}

// ---------------------------------------------------------------------------------------
// Encoding.

namespace {

// Encodes a run of characters with an ICU converter, noting what it cannot hold.
void icuEncode(UConverter *conv, QStringView text, bool flush, bool unicodeTarget,
               Unmappable *unmappable, QByteArray &out, QList<int32_t> *offsets = nullptr)
{
    FromUContext ctx;
    ctx.unmappable = unmappable;
    ctx.replaceWithFffd = unicodeTarget;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(conv, fromUCallback, &ctx, nullptr, nullptr, &status);
    const qsizetype start = out.size();
    qsizetype produced = 0;
    out.resize(start + text.size() * 4 + 16);
    if (offsets)
        offsets->resize(out.size() - start);
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    const UChar *sourceLimit = source + text.size();
    for (;;) {
        char *base = out.data() + start;
        char *target = base + produced;
        int32_t *off = offsets ? offsets->data() + produced : nullptr;
        status = U_ZERO_ERROR;
        const UChar *before = source;
        ucnv_fromUnicode(conv, &target, out.data() + out.size(), &source, sourceLimit, off,
                         flush, &status);
        if (off) {
            // ICU counts offsets from the source pointer of this call
            const int32_t shift = int32_t(before - reinterpret_cast<const UChar *>(text.utf16()));
            for (int32_t *p = off; p < offsets->data() + (target - base); ++p) {
                if (*p >= 0)
                    *p += shift;
            }
        }
        produced = target - base;
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(start + (out.size() - start) * 2);
            if (offsets)
                offsets->resize(out.size() - start);
            continue;
        }
        break;
    }
    out.resize(start + produced);
    if (offsets)
        offsets->resize(produced);
}

char32_t codePointAt(QStringView text, qsizetype i, qsizetype *len)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        *len = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    *len = 1;
    return c.unicode();
}

// ICU's table converters drop these without a word: they are treated as unmappable before
// ICU sees them.
bool isDroppedOrUnpaired(char32_t cp)
{
    return isSilentlyDroppedByIcu(cp) || (cp >= 0xD800 && cp <= 0xDFFF);
}

// Code page 932 over windows-31j, with Windows' meaning of the control bytes. What ICU would
// drop silently or write as another character is listed and written as "?"; what it refuses
// is listed and written as encodeCp932 writes it (a look-alike or "?").
void encodeSjis(ConverterModePrivate &m, QStringView text, Unmappable *unmappable,
                QByteArray &out)
{
    QString copy;
    bool copying = false;
    auto startCopy = [&](qsizetype upto) {
        if (!copying) {
            copy.reserve(text.size());
            copy.append(text.first(upto));
            copying = true;
        }
    };
    for (qsizetype i = 0; i < text.size();) {
        const char16_t unit = text[i].unicode();
        if (unit < 0xA0 && unit != 0x1A && unit != 0x1C && unit != 0x7F) {
            if (copying)
                copy.append(QChar(unit));
            ++i;
            continue;
        }
        qsizetype len = 1;
        const char32_t cp = codePointAt(text, i, &len);
        if (cp == 0x1A || cp == 0x1C || cp == 0x7F) {
            startCopy(i);
            copy.append(QChar(windows31jEncodeUnit(char16_t(cp))));
        } else if (isDroppedOrUnpaired(cp) || isPrivateUseFallbackOf932(cp)) {
            startCopy(i);
            noteUnmappable(unmappable, cp);
            copy.append(u'?');
        } else if (copying) {
            copy.append(text.mid(i, len));
        }
        i += len;
    }
    icuEncode(m.fromU.get(), copying ? QStringView(copy) : text, true, false, unmappable, out);
}

void encodeEuc(ConverterModePrivate &m, QStringView text, Unmappable *unmappable,
               QByteArray &out)
{
    const auto &tables = eucMsTables();
    qsizetype runStart = 0;
    auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            icuEncode(m.fromU.get(), text.mid(runStart, end - runStart), true, false,
                      unmappable, out);
    };
    for (qsizetype i = 0; i < text.size();) {
        qsizetype len = 1;
        const char32_t cp = codePointAt(text, i, &len);
        if (isDroppedOrUnpaired(cp)) {
            flushRun(i);
            noteUnmappable(unmappable, cp);
            out.append('?');
            runStart = i + len;
        } else if (cp == 0x00A6) {
            // JIS X 0212's broken bar, which reads back as its look-alike ￤ U+FFE4
            flushRun(i);
            noteUnmappable(unmappable, cp);
            out.append("\x8F\xA2\xC3");
            runStart = i + len;
        } else if (cp < 0x10000) {
            const auto it = tables.encode.constFind(char16_t(cp));
            if (it != tables.encode.constEnd()) {
                flushRun(i);
                const quint32 code = it.value();
                out.append(char(code >> 16));
                out.append(char((code >> 8) & 0xFF));
                out.append(char(code & 0xFF));
                runStart = i + len;
            }
        }
        i += len;
    }
    flushRun(text.size());
}

void jisSwitch(ConverterModePrivate &m, JisSet set, QByteArray &out)
{
    if (m.jisOut == set)
        return;
    switch (set) {
    case JisSet::Ascii: out.append("\x1B(B"); break;
    case JisSet::Roman: out.append("\x1B(J"); break;
    case JisSet::Kana: out.append("\x1B(I"); break;
    case JisSet::Jis0208: out.append("\x1B$B"); break;
    }
    m.jisOut = set;
}

// Writes ISO-2022-JP from the EUC-JP bytes that euc-jp-2007 gives (Windows' rows for the
// IBM extension characters, as Windows' ISO-2022-JP writes them). JIS X 0212 has no place in
// ISO-2022-JP: such characters are unmappable.
void encodeJis(ConverterModePrivate &m, QStringView text, bool flush,
               Unmappable *unmappable, QByteArray &out)
{
    qsizetype runStart = 0;
    QByteArray euc;
    QList<int32_t> offsets;
    auto writeAscii = [&](char c) {
        jisSwitch(m, JisSet::Ascii, out);
        out.append(c);
    };
    auto flushRun = [&](qsizetype end) {
        if (end <= runStart)
            return;
        const QStringView run = text.mid(runStart, end - runStart);
        euc.clear();
        icuEncode(m.fromU.get(), run, true, false, unmappable, euc, &offsets);
        for (qsizetype j = 0; j < euc.size();) {
            const uchar b = uchar(euc[j]);
            if (b < 0x80) {
                writeAscii(char(b));
                ++j;
            } else if (b == 0x8E && j + 1 < euc.size()) {
                jisSwitch(m, JisSet::Kana, out);
                out.append(char(uchar(euc[j + 1]) & 0x7F));
                j += 2;
            } else if (b == 0x8F) {
                const int32_t at = offsets.value(j, -1);
                if (at >= 0 && at < run.size()) {
                    qsizetype len = 1;
                    noteUnmappable(unmappable, codePointAt(run, at, &len));
                }
                writeAscii('?');
                j += 3;
            } else if (j + 1 < euc.size()) {
                jisSwitch(m, JisSet::Jis0208, out);
                out.append(char(b & 0x7F));
                out.append(char(uchar(euc[j + 1]) & 0x7F));
                j += 2;
            } else {
                ++j;
            }
        }
    };
    for (qsizetype i = 0; i < text.size();) {
        qsizetype len = 1;
        const char32_t cp = codePointAt(text, i, &len);
        const bool special = cp < 0x80 || cp == 0x00A5 || cp == 0x203E
            || (cp >= 0xFF61 && cp <= 0xFF9F) || isDroppedOrUnpaired(cp);
        if (special) {
            flushRun(i);
            runStart = i + len;
            if (cp == 0x1B || cp == 0x0E || cp == 0x0F || isDroppedOrUnpaired(cp)) {
                // a raw ESC, SO or SI would change the meaning of what follows
                noteUnmappable(unmappable, cp);
                writeAscii('?');
            } else if (cp < 0x80) {
                writeAscii(char(cp));
            } else if (cp == 0x00A5 || cp == 0x203E) {
                jisSwitch(m, JisSet::Roman, out);
                out.append(cp == 0x00A5 ? '\\' : '~');
            } else {
                jisSwitch(m, JisSet::Kana, out);
                out.append(char(cp - 0xFF61 + 0x21));
            }
        }
        i += len;
    }
    flushRun(text.size());
    if (flush)
        jisSwitch(m, JisSet::Ascii, out);
}

} // namespace

ConvertResult convertFromUnicode(ConverterMode &mode, int codePage, const char16_t *src,
                                 qsizetype &srcCount, char *dst, qsizetype &dstCount,
                                 QList<char32_t> *unmappable)
{
    if (srcCount < 0 || dstCount < 0 || (!src && srcCount > 0) || (!dst && dstCount > 0))
        return ConvertResult::InvalidInput;
    if (!isEditorCodePage(codePage))
        return ConvertResult::Unsupported;
    ConverterModePrivate *m = mode.d.get();
    if (m->codePage != codePage)
        m->restart(codePage);
    const int target = codePage == CodePage::AutoJapanese ? CodePage::ShiftJis : codePage;
    m->effective = target;

    const bool flush = m->endOfInput;
    qsizetype k = srcCount;
    if (!flush && k > 0 && QChar::isHighSurrogate(src[k - 1]))
        --k; // the low surrogate comes with the next call
    const QStringView text(src, k);

    std::unique_ptr<ConverterModePrivate> saved;
    if (dstCount < 6 * k + 16)
        saved = m->clone();

    QByteArray out;
    Unmappable found;
    switch (target) {
    case CodePage::ShiftJis:
        if (!ensureFromU(*m, kCp932IcuName))
            return ConvertResult::Unsupported;
        encodeSjis(*m, text, &found, out);
        break;
    case CodePage::Euc:
        if (!ensureFromU(*m, kEucIcuName))
            return ConvertResult::Unsupported;
        encodeEuc(*m, text, &found, out);
        break;
    case CodePage::Jis:
        if (!ensureFromU(*m, kEucIcuName))
            return ConvertResult::Unsupported;
        encodeJis(*m, text, flush, &found, out);
        break;
    default:
        if (!ensureFromU(*m, icuNameFor(target)))
            return ConvertResult::Unsupported;
        icuEncode(m->fromU.get(), text, flush, true, &found, out);
        break;
    }

    if (out.size() > dstCount) {
        if (saved)
            mode.d = std::move(saved);
        dstCount = out.size();
        return ConvertResult::DestinationTooSmall;
    }
    if (!out.isEmpty())
        std::memcpy(dst, out.constData(), size_t(out.size()));
    dstCount = out.size();
    srcCount = k;
    if (unmappable && !found.list.isEmpty()) {
        // The writers find some characters before others (what ICU would drop, JIS X 0212
        // in JIS); the caller is promised the order in which they appear in the text.
        if (found.list.size() > 1) {
            QHash<char32_t, qsizetype> first;
            for (qsizetype i = 0; i < text.size();) {
                qsizetype len = 1;
                const char32_t cp = codePointAt(text, i, &len);
                if (!first.contains(cp))
                    first.insert(cp, i);
                i += len;
            }
            std::stable_sort(found.list.begin(), found.list.end(), [&](char32_t a, char32_t b) {
                return first.value(a, text.size()) < first.value(b, text.size());
            });
        }
        const QSet<char32_t> known(unmappable->cbegin(), unmappable->cend());
        for (char32_t cp : std::as_const(found.list)) {
            if (!known.contains(cp))
                unmappable->append(cp);
        }
    }
    return ConvertResult::Ok;
}

// ---------------------------------------------------------------------------------------

DecodedText decodeAll(int codePage, QByteArrayView bytes)
{
    DecodedText r;
    ConverterMode mode;
    mode.setEndOfInput(true);
    QString out(bytes.size() + 16, Qt::Uninitialized);
    qsizetype srcCount = bytes.size();
    qsizetype dstCount = out.size();
    ConvertResult res = convertToUnicode(mode, codePage, bytes.data(), srcCount,
                                         reinterpret_cast<char16_t *>(out.data()), dstCount);
    if (res == ConvertResult::DestinationTooSmall) {
        out.resize(dstCount);
        srcCount = bytes.size();
        res = convertToUnicode(mode, codePage, bytes.data(), srcCount,
                               reinterpret_cast<char16_t *>(out.data()), dstCount);
    }
    if (res != ConvertResult::Ok)
        return r;
    out.resize(dstCount);
    r.text = std::move(out);
    r.invalidSequences = mode.invalidSequences();
    r.recognisedCodePage = mode.recognisedCodePage();
    return r;
}

EncodedText encodeAll(int codePage, QStringView text)
{
    EncodedText r;
    ConverterMode mode;
    mode.setEndOfInput(true);
    QByteArray out(text.size() * 6 + 16, Qt::Uninitialized);
    qsizetype srcCount = text.size();
    qsizetype dstCount = out.size();
    const auto *src = reinterpret_cast<const char16_t *>(text.utf16());
    ConvertResult res = convertFromUnicode(mode, codePage, src, srcCount, out.data(), dstCount,
                                           &r.unmappable);
    if (res == ConvertResult::DestinationTooSmall) {
        out.resize(dstCount);
        srcCount = text.size();
        res = convertFromUnicode(mode, codePage, src, srcCount, out.data(), dstCount,
                                 &r.unmappable);
    }
    if (res != ConvertResult::Ok)
        return r;
    out.resize(dstCount);
    r.bytes = std::move(out);
    return r;
}

} // namespace kotopal
