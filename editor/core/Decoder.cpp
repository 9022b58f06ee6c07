// Decoding: the bytes of a file to UTF-16, block by block, with 50932's recognition made
// on the first bytes that tell the encodings apart.
#include "editor/core/Converter.h"

#include "editor/core/CharacterBoundaries.h"
#include "editor/core/CodePages.h"
#include "editor/core/ConverterInternals.h"
#include "editor/core/EucMsTables.h"
#include "editor/core/Recognition.h"
#include "platform/core/Cp932.h"

#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <cstring>

namespace kotopal {

namespace {

using namespace detail;

// 50932 decides on at least this many bytes (unless the stream is shorter).
constexpr qsizetype kRecognitionSample = 1024;
// Bytes that might still begin JIS text (an ESC, SO or SI before 50932 has decided) wait
// for a telling byte, but no longer than this: then they go through as they are.
constexpr qsizetype kHoldLimit = 65536;

// The context is set before every call, so a cloned converter never points into a mode that
// no longer exists.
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
        if (const UChar c = eucMsTables().decode(code)) {
            ucnv_cbToUWriteUChars(args, &c, 1, 0, err);
            return;
        }
    }
    ++ctx->invalid;
    static const UChar replacement = 0xFFFD;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, err);
}

void decodeBytes(ConverterModePrivate &m, const char *src, qsizetype n, bool flush, QString &out)
{
    out.clear();
    if (!m.ensureToU()) {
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
        // 50932 before it has decided. What reads the same in every candidate (ASCII) goes
        // through while the decision waits for bytes that tell the encodings apart; those
        // wait until there are enough of them to judge (the editor's first block always
        // has) or the stream ends. An ESC, SO or SI waits with them: it may begin JIS text,
        // whose escapes must not show.
        const UndecidedBytes scan = scanUndecided(u, n, !m->passedThrough);
        if (!scan.telling && !m->endOfInput) {
            qsizetype pass = scan.neutralEnd;
            if (n - pass > kHoldLimit)
                pass = scan.cutEscape; // long enough: only a cut escape still waits
            if (pass > dstCount) {
                dstCount = pass;
                return ConvertResult::DestinationTooSmall;
            }
            for (qsizetype i = 0; i < pass; ++i)
                dst[i] = char16_t(u[i]);
            dstCount = pass;
            srcCount = pass;
            m->passedThrough = m->passedThrough || pass > 0;
            return ConvertResult::Ok;
        }
        if (!m->endOfInput && n < kRecognitionSample) {
            srcCount = 0;
            dstCount = 0;
            return ConvertResult::Ok;
        }
        m->effective =
            recogniseSample(QByteArrayView(src, n), !m->passedThrough, m->endOfInput).codePage;
    }

    if (!m->ensureToU())
        return ConvertResult::Unsupported;

    // A snapshot to go back to when the destination proves too small.
    std::unique_ptr<ConverterModePrivate> saved;
    if (dstCount < n + 16)
        saved = m->clone();

    const bool flush = m->endOfInput;
    const qsizetype k = flush ? n : completePrefix(m->effective, u, n, &m->scan);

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

} // namespace kotopal
