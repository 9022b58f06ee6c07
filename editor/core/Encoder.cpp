// Encoding: UTF-16 text to the bytes of a code page, chunk by chunk, noting the characters
// the code page cannot hold and writing a substitute for each.
#include "editor/core/Converter.h"

#include "editor/core/CodePages.h"
#include "editor/core/ConverterInternals.h"
#include "editor/core/EucMsTables.h"
#include "platform/core/Cp932.h"

#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <QHash>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

using namespace detail;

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
        ucnv_fromUnicode(conv, &target, out.data() + out.size(), &source, sourceLimit, off, flush,
                         &status);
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

// ICU's table converters drop these without a word: they are treated as unmappable before
// ICU sees them.
bool isDroppedOrUnpaired(char32_t cp)
{
    return isSilentlyDroppedByIcu(cp) || (cp >= 0xD800 && cp <= 0xDFFF);
}

// Code page 932 over windows-31j, with Windows' meaning of the control bytes. What ICU would
// drop silently or write as another character is listed and written as "?"; what it refuses
// is listed and written as encodeCp932 writes it (a look-alike or "?").
void encodeSjis(ConverterModePrivate &m, QStringView text, Unmappable *unmappable, QByteArray &out)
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

void encodeEuc(ConverterModePrivate &m, QStringView text, Unmappable *unmappable, QByteArray &out)
{
    const auto &tables = eucMsTables();
    qsizetype runStart = 0;
    auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            icuEncode(m.fromU.get(), text.mid(runStart, end - runStart), true, false, unmappable,
                      out);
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
            if (const quint32 code = tables.encode(char16_t(cp))) {
                flushRun(i);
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
void encodeJis(ConverterModePrivate &m, QStringView text, bool flush, Unmappable *unmappable,
               QByteArray &out)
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
        if (!m->ensureFromU(kCp932IcuName))
            return ConvertResult::Unsupported;
        encodeSjis(*m, text, &found, out);
        break;
    case CodePage::Euc:
        if (!m->ensureFromU(kEucIcuName))
            return ConvertResult::Unsupported;
        encodeEuc(*m, text, &found, out);
        break;
    case CodePage::Jis:
        if (!m->ensureFromU(kEucIcuName))
            return ConvertResult::Unsupported;
        encodeJis(*m, text, flush, &found, out);
        break;
    default:
        if (!m->ensureFromU(icuNameFor(target)))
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
