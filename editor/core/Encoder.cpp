// Encoding: UTF-16 text to the bytes of a code page, chunk by chunk, noting the characters
// the code page cannot hold and writing a substitute for each.
#include "editor/core/Converter.h"

#include "editor/core/CodePages.h"
#include "editor/core/ConverterInternals.h"
#include "editor/core/EncodeTables.h"
#include "platform/core/Cp932.h"

#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <QHash>
#include <QThreadStorage>

#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

using namespace detail;

// Substitutes for characters a code page cannot hold: the code page 932 look-alike where
// Windows has a well-known one (〜 -> ～), "?" otherwise.

QString substituteFor(char32_t cp)
{
    // Per thread, in Qt's thread storage: with MinGW a thread_local object with a destructor
    // is destroyed after its storage is freed when its thread ends (see TextFolding.cpp).
    static QThreadStorage<QHash<char32_t, QString>> perThread;
    QHash<char32_t, QString> &cache = perThread.localData();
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

// Characters that windows-31j writes although they do not come back: ICU always uses its
// fallbacks for private-use characters (U+F86F is written as №).
bool isPrivateUseFallbackOf932(char32_t cp)
{
    return cp >= 0xE000 && cp <= 0xF8FF && !cp932Holds(cp);
}

struct FromUContext {
    Unmappable *unmappable = nullptr;
    bool replaceWithFffd = false; // Unicode targets: a lone surrogate becomes U+FFFD
};

void fromUCallback(const void *context, UConverterFromUnicodeArgs *args, const UChar *, int32_t,
                   UChar32 codePoint, UConverterCallbackReason reason, UErrorCode *err)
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

// Encodes a run of characters with an ICU converter, noting what it cannot hold.
void icuEncode(UConverter *conv, QStringView text, bool flush, bool unicodeTarget,
               Unmappable *unmappable, QByteArray &out)
{
    FromUContext ctx;
    ctx.unmappable = unmappable;
    ctx.replaceWithFffd = unicodeTarget;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(conv, fromUCallback, &ctx, nullptr, nullptr, &status);
    const qsizetype start = out.size();
    qsizetype produced = 0;
    out.resize(start + text.size() * 4 + 16);
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    const UChar *sourceLimit = source + text.size();
    for (;;) {
        char *base = out.data() + start;
        char *target = base + produced;
        status = U_ZERO_ERROR;
        ucnv_fromUnicode(conv, &target, out.data() + out.size(), &source, sourceLimit, nullptr,
                         flush, &status);
        produced = target - base;
        if (status != U_BUFFER_OVERFLOW_ERROR)
            break;
        out.resize(start + (out.size() - start) * 2);
    }
    out.resize(start + produced);
}

// ICU's table converters drop these without a word: they are treated as unmappable before
// ICU sees them.
bool isDroppedOrUnpaired(char32_t cp)
{
    return isSilentlyDroppedByIcu(cp) || (cp >= 0xD800 && cp <= 0xDFFF);
}

// Where an encoder writes: straight into the caller's buffer when that has room for the
// worst case, into one of its own otherwise. It keeps room for `perUnit` bytes for each code
// unit still to come, plus the slack EncodeTable::store and an escape sequence need, so that
// the tables' bytes go in without a check; only the long way asks for more, and may move
// the bytes written so far into a buffer of its own.
class ByteSink {
public:
    static constexpr qsizetype kSlack = 8;

    ByteSink(char *dst, qsizetype capacity, qsizetype units, int perUnit) : perUnit_(perUnit)
    {
        const qsizetype need = units * perUnit + kSlack;
        if (dst && capacity >= need) {
            base_ = dst;
            capacity_ = capacity;
        } else {
            own_.resize(need);
            base_ = own_.data();
            capacity_ = need;
            inDestination_ = false;
        }
        p = base_;
    }
    // Room for `n` bytes now and for the `unitsLeft` code units after them.
    void reserve(qsizetype n, qsizetype unitsLeft)
    {
        const qsizetype at = p - base_;
        const qsizetype need = at + n + unitsLeft * perUnit_ + kSlack;
        if (need <= capacity_)
            return;
        if (inDestination_) {
            own_.resize(need);
            std::memcpy(own_.data(), base_, size_t(at));
            inDestination_ = false;
        } else {
            own_.resize(need);
        }
        base_ = own_.data();
        capacity_ = need;
        p = base_ + at;
    }
    void append(QByteArrayView bytes, qsizetype unitsLeft)
    {
        reserve(bytes.size(), unitsLeft);
        std::memcpy(p, bytes.data(), size_t(bytes.size()));
        p += bytes.size();
    }
    qsizetype size() const { return p - base_; }
    const char *data() const { return base_; }
    bool inDestination() const { return inDestination_; }

    char *p;

private:
    char *base_ = nullptr;
    qsizetype capacity_ = 0;
    QByteArray own_;
    int perUnit_;
    bool inDestination_ = true;
};

// At most an escape sequence and two bytes for a code unit.
constexpr int kMaxBytesPerUnit = 5;

using T = EncodeTable;

// The characters the tables send the long way: a surrogate, or a character ICU refuses (its
// substitute is chosen by fromUCallback). Each returns the code units it took.

// Code page 932 over windows-31j, with Windows' meaning of the control bytes: what ICU
// would drop silently or write as another character is listed and written as "?"; what it
// refuses is listed and written as encodeCp932 writes it (a look-alike or "?").
qsizetype sjisLongWay(ConverterModePrivate &m, QStringView text, qsizetype i,
                      Unmappable *unmappable, ByteSink &out)
{
    qsizetype len = 1;
    const char32_t cp = codePointAt(text, i, &len);
    const qsizetype left = text.size() - i - len;
    if (cp >= 0xA0 && (isDroppedOrUnpaired(cp) || isPrivateUseFallbackOf932(cp))) {
        noteUnmappable(unmappable, cp);
        out.append("?", left);
    } else {
        QByteArray bytes;
        const char16_t unit = cp < 0xA0 ? windows31jEncodeUnit(char16_t(cp)) : 0;
        icuEncode(m.fromU.get(), cp < 0xA0 ? QStringView(&unit, 1) : text.sliced(i, len), true,
                  false, unmappable, bytes);
        out.append(bytes, left);
    }
    return len;
}

qsizetype eucLongWay(ConverterModePrivate &m, QStringView text, qsizetype i, Unmappable *unmappable,
                     ByteSink &out)
{
    qsizetype len = 1;
    const char32_t cp = codePointAt(text, i, &len);
    const qsizetype left = text.size() - i - len;
    if (isDroppedOrUnpaired(cp)) {
        noteUnmappable(unmappable, cp);
        out.append("?", left);
    } else {
        QByteArray bytes;
        icuEncode(m.fromU.get(), text.sliced(i, len), true, false, unmappable, bytes);
        out.append(bytes, left);
    }
    return len;
}

constexpr char kJisEscapes[4][4] = {"\x1B(B", "\x1B(J", "\x1B(I", "\x1B$B"};

void jisSwitch(JisSet &current, JisSet set, ByteSink &out)
{
    if (current == set)
        return;
    std::memcpy(out.p, kJisEscapes[int(set)], 3);
    out.p += 3;
    current = set;
}

// ISO-2022-JP from the EUC-JP bytes that euc-jp-2007 writes for the character.
qsizetype jisLongWay(ConverterModePrivate &m, JisSet &current, QStringView text, qsizetype i,
                     Unmappable *unmappable, ByteSink &out)
{
    qsizetype len = 1;
    const char32_t cp = codePointAt(text, i, &len);
    const qsizetype left = text.size() - i - len;
    if (isDroppedOrUnpaired(cp)) {
        noteUnmappable(unmappable, cp);
        out.reserve(4, left);
        jisSwitch(current, JisSet::Ascii, out);
        *out.p++ = '?';
        return len;
    }
    QByteArray euc;
    icuEncode(m.fromU.get(), text.sliced(i, len), true, false, unmappable, euc);
    out.reserve(4 * euc.size() + 4, left);
    for (qsizetype j = 0; j < euc.size();) {
        const uchar b = uchar(euc[j]);
        if (b < 0x80) {
            jisSwitch(current, JisSet::Ascii, out);
            *out.p++ = char(b);
            ++j;
        } else if (b == 0x8E && j + 1 < euc.size()) {
            jisSwitch(current, JisSet::Kana, out);
            *out.p++ = char(uchar(euc[j + 1]) & 0x7F);
            j += 2;
        } else if (b == 0x8F) {
            noteUnmappable(unmappable, cp);
            jisSwitch(current, JisSet::Ascii, out);
            *out.p++ = '?';
            j += 3;
        } else if (j + 1 < euc.size()) {
            jisSwitch(current, JisSet::Jis0208, out);
            *out.p++ = char(b & 0x7F);
            *out.p++ = char(uchar(euc[j + 1]) & 0x7F);
            j += 2;
        } else { // a byte of no character set of ISO-2022-JP
            noteUnmappable(unmappable, cp);
            jisSwitch(current, JisSet::Ascii, out);
            *out.p++ = '?';
            ++j;
        }
    }
    return len;
}

// Shift-JIS and EUC-JP: the table's bytes for each code unit.
template <typename LongWay>
void encodeByTable(const EncodeTable &table, QStringView text, Unmappable *unmappable,
                   ByteSink &out, LongWay longWay)
{
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    char *p = out.p;
    for (qsizetype i = 0; i < n;) {
        const char16_t unit = s[i];
        const quint32 e = table[unit];
        if (!(e & (T::kLongWay | T::kUnmappable))) [[likely]] {
            p = T::store(p, e);
            ++i;
        } else if (!(e & T::kLongWay)) {
            p = T::store(p, e);
            noteUnmappable(unmappable, unit);
            ++i;
        } else {
            out.p = p;
            i += longWay(text, i, out);
            p = out.p;
        }
    }
    out.p = p;
}

void encodeJis(ConverterModePrivate &m, QStringView text, bool flush, Unmappable *unmappable,
               ByteSink &out)
{
    const EncodeTable &table = jisTable();
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    JisSet current = m.jisOut;
    for (qsizetype i = 0; i < n;) {
        const char16_t unit = s[i];
        const quint32 e = table[unit];
        if (e & T::kLongWay) {
            i += jisLongWay(m, current, text, i, unmappable, out);
            continue;
        }
        jisSwitch(current, T::set(e), out);
        out.p = T::store(out.p, e);
        if (e & T::kUnmappable)
            noteUnmappable(unmappable, unit);
        ++i;
    }
    if (flush)
        jisSwitch(current, JisSet::Ascii, out);
    m.jisOut = current;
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

    Unmappable found;
    QByteArray icuOut;
    std::optional<ByteSink> sink;
    switch (target) {
    case CodePage::ShiftJis:
        if (!m->ensureFromU(kCp932IcuName))
            return ConvertResult::Unsupported;
        sink.emplace(dst, dstCount, k, 2);
        encodeByTable(shiftJisTable(), text, &found, *sink,
                      [&](QStringView t, qsizetype i, ByteSink &o) {
                          return sjisLongWay(*m, t, i, &found, o);
                      });
        break;
    case CodePage::Euc:
        if (!m->ensureFromU(kEucIcuName))
            return ConvertResult::Unsupported;
        sink.emplace(dst, dstCount, k, 3);
        encodeByTable(eucTable(), text, &found, *sink,
                      [&](QStringView t, qsizetype i, ByteSink &o) {
                          return eucLongWay(*m, t, i, &found, o);
                      });
        break;
    case CodePage::Jis:
        if (!m->ensureFromU(kEucIcuName))
            return ConvertResult::Unsupported;
        sink.emplace(dst, dstCount, k, kMaxBytesPerUnit);
        encodeJis(*m, text, flush, &found, *sink);
        break;
    default:
        if (!m->ensureFromU(icuNameFor(target)))
            return ConvertResult::Unsupported;
        icuEncode(m->fromU.get(), text, flush, true, &found, icuOut);
        break;
    }

    const qsizetype produced = sink ? sink->size() : icuOut.size();
    if (produced > dstCount) {
        if (saved)
            mode.d = std::move(saved);
        dstCount = produced;
        return ConvertResult::DestinationTooSmall;
    }
    if (produced > 0 && !(sink && sink->inDestination()))
        std::memcpy(dst, sink ? sink->data() : icuOut.constData(), size_t(produced));
    dstCount = produced;
    srcCount = k;
    if (unmappable && !found.list.isEmpty()) {
        // The encoders note the characters as they meet them: in the order of the text.
        const QSet<char32_t> known(unmappable->cbegin(), unmappable->cend());
        for (char32_t cp : std::as_const(found.list)) {
            if (!known.contains(cp))
                unmappable->append(cp);
        }
    }
    return ConvertResult::Ok;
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
    ConvertResult res =
        convertFromUnicode(mode, codePage, src, srcCount, out.data(), dstCount, &r.unmappable);
    if (res == ConvertResult::DestinationTooSmall) {
        out.resize(dstCount);
        srcCount = text.size();
        res =
            convertFromUnicode(mode, codePage, src, srcCount, out.data(), dstCount, &r.unmappable);
    }
    if (res != ConvertResult::Ok)
        return r;
    out.resize(dstCount);
    r.bytes = std::move(out);
    return r;
}

} // namespace kotopal
