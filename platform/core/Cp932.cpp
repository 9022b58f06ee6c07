// Code page 932 conversion over ICU, with Windows' meaning of every byte.
#include "platform/core/Cp932.h"
#include "platform/core/IcuConverter.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <QHash>
#include <QSet>
#include <QThreadStorage>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// Opens a new converter for each call, so a callback set on one never affects another. Null when
// ICU cannot open it; each caller has its own answer for that.
ConverterPtr openCp932()
{
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr conv(ucnv_open(kCp932IcuName, &status));
    if (U_FAILURE(status))
        return nullptr;
    return conv;
}

// Every illegal or unassigned sequence becomes U+FFFD and is counted.
void countingToUCallback(const void *context, UConverterToUnicodeArgs *args, const char *, int32_t,
                         UConverterCallbackReason reason, UErrorCode *err)
{
    // Reasons above UCNV_IRREGULAR are ICU's reset, close and clone notices, not bad input;
    // counting them would give too high a number.
    if (reason > UCNV_IRREGULAR)
        return;
    // The context is the address of `invalidSequences` in decodeCp932()'s result. ICU hands it
    // over as const, but the object itself is not, so it may be written.
    auto *counter = static_cast<qsizetype *>(const_cast<void *>(context));
    ++*counter;
    *err = U_ZERO_ERROR;
    static const UChar replacement = 0xFFFD;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, err);
}

// What encodeCp932() lends the callback for the length of one conversion: the list keeps the order
// of first appearance, the set keeps repeats out of it.
struct FromUContext {
    QList<char32_t> *unmappable;
    QSet<char32_t> *seen;
};

// Known Windows best-fit codes for characters that Unicode text from other systems carries
// where a Japanese Windows text has the code page 932 character of the same look.
int bestFitCp932(char32_t cp)
{
    // A result from 0x100 up is a two-byte code, a smaller one a single byte, and -1 means there
    // is no substitute.
    switch (cp) {
    case 0x301C: return 0x8160; // WAVE DASH -> ～
    case 0x2212: return 0x817C; // MINUS SIGN -> －
    case 0x2016: return 0x8161; // DOUBLE VERTICAL LINE -> ∥
    case 0x00A2: return 0x8191; // ¢ -> ￠
    case 0x00A3: return 0x8192; // £ -> ￡
    case 0x00AC: return 0x81CA; // ¬ -> ￢
    case 0x2014:
        return 0x815C; // EM DASH -> ―
    // JIS-Roman's yen sign and overline sit where ASCII has \ and ~; Japanese Windows, iconv
    // and nkf write them there.
    case 0x00A5: return 0x5C; // ¥ -> \ (shown as ¥ by a Japanese font)
    case 0x203E: return 0x7E; // ‾ -> ~
    default: return -1;
    }
}

void recordingFromUCallback(const void *context, UConverterFromUnicodeArgs *args, const UChar *,
                            int32_t, UChar32 codePoint, UConverterCallbackReason reason,
                            UErrorCode *err)
{
    if (reason > UCNV_IRREGULAR)
        return;
    const auto *ctx = static_cast<const FromUContext *>(context);
    const char32_t cp = codePoint < 0 ? 0xFFFD : char32_t(codePoint);
    if (!ctx->seen->contains(cp)) {
        ctx->seen->insert(cp);
        ctx->unmappable->append(cp);
    }
    *err = U_ZERO_ERROR;
    // The high byte goes first: WAVE DASH gives 0x8160, written as 0x81 0x60. A character without
    // a substitute becomes one "?".
    const int fit = bestFitCp932(cp);
    if (fit >= 0x100) {
        const char bytes[2] = {char(fit >> 8), char(fit & 0xFF)};
        ucnv_cbFromUWriteBytes(args, bytes, 2, 0, err);
    } else if (fit >= 0) {
        const char byte = char(fit);
        ucnv_cbFromUWriteBytes(args, &byte, 1, 0, err);
    } else {
        ucnv_cbFromUWriteBytes(args, "?", 1, 0, err);
    }
}

} // namespace

// Turns three control codes round in a ring after ICU has decoded: 1C to 1A, 7F to 1C, 1A to 7F.
// Each unit is changed once at most, in a single step; three replacements over the whole text one
// after another would run into each other.
void fixWindows31jDecoded(char16_t *units, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        switch (units[i]) {
        case 0x001C: units[i] = 0x001A; break;
        case 0x007F: units[i] = 0x001C; break;
        case 0x001A: units[i] = 0x007F; break;
        default: break;
        }
    }
}

// The exact inverse of fixWindows31jDecoded(), applied before ICU encodes: 1A goes to 1C here and
// 1C comes back to 1A there. Change the two together, or these control codes no longer survive a
// round trip.
char16_t windows31jEncodeUnit(char16_t unit)
{
    switch (unit) {
    case 0x001A: return 0x001C;
    case 0x001C: return 0x007F;
    case 0x007F: return 0x001A;
    default: return unit;
    }
}

// Zero-width characters, the soft hyphen, joiners and variation selectors. encodeCp932() writes
// "?" for them and cp932Holds() answers false, so their loss is visible and reported.
bool isSilentlyDroppedByIcu(char32_t cp)
{
    return cp == 0x200B || cp == 0xFEFF || cp == 0x00AD || (cp >= 0xFE00 && cp <= 0xFE0F)
           || cp == 0x200C || cp == 0x200D || cp == 0x2060 || (cp >= 0xE0100 && cp <= 0xE01EF);
}

Cp932Decoded decodeCp932(QByteArrayView bytes)
{
    Cp932Decoded out;
    if (bytes.isEmpty())
        return out;
    ConverterPtr conv = openCp932();
    if (!conv) {
        // Without a converter each byte becomes one U+FFFD and counts as invalid, so the result
        // cannot pass for a good reading.
        out.text = QString(bytes.size(), QChar(0xFFFD));
        out.invalidSequences = bytes.size();
        return out;
    }
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(conv.get(), countingToUCallback, &out.invalidSequences, nullptr, nullptr,
                        &status);
    // Code page 932 never needs more UTF-16 units than it has bytes.
    out.text.resize(bytes.size());
    auto *target = reinterpret_cast<UChar *>(out.text.data());
    // ICU moves `target` forward as it writes; the kept start gives the number of units written,
    // to which the text is then cut.
    UChar *targetStart = target;
    const char *source = bytes.data();
    status = U_ZERO_ERROR;
    ucnv_toUnicode(conv.get(), &target, targetStart + out.text.size(), &source,
                   bytes.data() + bytes.size(), nullptr, true, &status);
    out.text.resize(target - targetStart);
    fixWindows31jDecoded(reinterpret_cast<char16_t *>(out.text.data()), out.text.size());
    return out;
}

// Works in two passes. The first prepares a copy of the text and has ICU turn it into bytes, with
// substitutes where needed; the second goes through the original text and lists what those bytes
// cannot give back.
Cp932Encoded encodeCp932(QStringView text)
{
    Cp932Encoded out;
    if (text.isEmpty())
        return out;
    QSet<char32_t> seen;
    QString source;
    source.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A pair is judged as one character, because some variation selectors lie above U+FFFF:
        // U+E0100 takes two units and must become one "?", not two. A surrogate without its
        // partner goes on to the branches below as a single unit.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t cp = QChar::surrogateToUcs4(c, text.at(i + 1));
            if (isSilentlyDroppedByIcu(cp)) {
                source.append(u'?');
            } else {
                source.append(c);
                source.append(text.at(i + 1));
            }
            ++i;
        } else if (isSilentlyDroppedByIcu(c.unicode())) {
            source.append(u'?');
        } else {
            source.append(QChar(windows31jEncodeUnit(c.unicode())));
        }
    }
    ConverterPtr conv = openCp932();
    if (!conv) {
        out.bytes = source.toLatin1();
        return out;
    }
    FromUContext ctx{&out.unmappable, &seen};
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(conv.get(), recordingFromUCallback, &ctx, nullptr, nullptr, &status);
    // Two bytes for each UTF-16 unit are enough for a double-byte code page, with 16 to spare: 10
    // units get 36 bytes.
    out.bytes.resize(source.size() * 2 + 16);
    char *target = out.bytes.data();
    char *targetStart = target;
    const auto *src = reinterpret_cast<const UChar *>(source.constData());
    status = U_ZERO_ERROR;
    ucnv_fromUnicode(conv.get(), &target, targetStart + out.bytes.size(), &src, src + source.size(),
                     nullptr, true, &status);
    out.bytes.resize(target - targetStart);
    // What the file cannot hold, in the order the text has it. A character counts as held
    // only when its bytes read back as the same character: this also catches what ICU
    // writes silently as something else (its private-use fallbacks, the look-alikes above).
    out.unmappable.clear();
    seen.clear();
    // Reads `text`, not `source`, where dropped characters have already become "?" and would look
    // like plain ASCII.
    for (char32_t cp : text.toUcs4()) {
        if (cp < 0x80 || seen.contains(cp))
            continue;
        seen.insert(cp);
        if (!cp932Holds(cp))
            out.unmappable.append(cp);
    }
    return out;
}

// True only when ICU encodes the character without a substitute and decodeCp932() reads the same
// character back. ASCII is answered at once, which also keeps the three rotated control codes out
// of the test below.
bool cp932Holds(char32_t cp)
{
    if (cp < 0x80)
        return true;
    if (isSilentlyDroppedByIcu(cp))
        return false;
    // Per thread, in Qt's thread storage: not a thread_local (see TextFolder::forThisThread).
    static QThreadStorage<QHash<char32_t, bool>> perThread;
    // Each thread has its own table of answers, so no lock is needed, and a character that recurs
    // in long texts opens a converter only once per thread.
    QHash<char32_t, bool> &known = perThread.localData();
    const auto it = known.constFind(cp);
    if (it != known.constEnd())
        return *it;
    ConverterPtr conv = openCp932();
    bool holds = false;
    if (conv) {
        UErrorCode status = U_ZERO_ERROR;
        // Stops with an error at a character that cannot be mapped. With recordingFromUCallback()
        // a "?" would be written and the conversion would count as a success.
        ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                              &status);
        const QString one = QString::fromUcs4(&cp, 1);
        char bytes[8];
        char *target = bytes;
        const auto *src = reinterpret_cast<const UChar *>(one.constData());
        status = U_ZERO_ERROR;
        ucnv_fromUnicode(conv.get(), &target, bytes + sizeof bytes, &src, src + one.size(), nullptr,
                         true, &status);
        // Success alone is not enough, as ICU may write a look-alike: were U+301C written as
        // 0x8160, it would read back as ～, a different character, and so not be held.
        if (U_SUCCESS(status) && target > bytes)
            holds = decodeCp932(QByteArrayView(bytes, target - bytes)).text == one;
    }
    known.insert(cp, holds);
    return holds;
}

// Encodes the whole text and keeps only the list, so a caller that also needs the bytes does
// better to call encodeCp932() once.
QList<char32_t> cp932Unmappable(QStringView text)
{
    return encodeCp932(text).unmappable;
}

QString describeCharacters(const QList<char32_t> &chars, qsizetype maxShown)
{
    QString out;
    // `maxShown` limits only the characters spelled out. U+00A5 is shown as 「¥」(U+00A5), padded to
    // four digits; a longer code such as 20BB7 keeps all five.
    const qsizetype shown = qMin(maxShown, chars.size());
    for (qsizetype i = 0; i < shown; ++i) {
        const char32_t cp = chars.at(i);
        const QString glyph = QString::fromUcs4(&cp, 1);
        out += u"「"_s + glyph + u"」(U+"_s
               + QString::number(uint(cp), 16).toUpper().rightJustified(4, u'0') + u')';
    }
    // The rest is given as a number: 12 characters with 10 shown end in " ほか2文字".
    if (chars.size() > shown)
        out += u" ほか"_s + QString::number(chars.size() - shown) + u"文字"_s;
    return out;
}

} // namespace kotopal
