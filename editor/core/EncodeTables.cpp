// The encoding tables, read off ICU's converters in one call per converter.
#include "editor/core/EncodeTables.h"

#include "editor/core/EucMsTables.h"
#include "platform/core/Cp932.h"

#include <unicode/ucnv_err.h>

#include <QList>

#include <vector>

namespace kotopal::detail {

namespace {

using T = EncodeTable;

bool isPrivateUse(char16_t u)
{
    return u >= 0xE000 && u <= 0xF8FF;
}

// A lone low surrogate is never part of a pair (the high one before it takes both); a high
// one may be.
quint32 surrogateEntry(char16_t u, quint32 unpaired)
{
    return QChar::isHighSurrogate(u) ? T::kLongWay : unpaired;
}

void recordRefusal(const void *context, UConverterFromUnicodeArgs *, const UChar *, int32_t,
                   UChar32 codePoint, UConverterCallbackReason reason, UErrorCode *err)
{
    if (reason > UCNV_IRREGULAR)
        return;
    auto *refused = static_cast<std::vector<bool> *>(const_cast<void *>(context));
    if (codePoint >= 0 && codePoint < 0x10000)
        (*refused)[size_t(codePoint)] = true;
    *err = U_ZERO_ERROR; // nothing written: such a character takes the long way
}

// What ICU's converter `name` writes for each of `units` (distinct, no surrogates) on its
// own, without its fallbacks: an entry each, or kLongWay where ICU refuses the unit or
// writes no byte or more than three for it. Empty when ICU lacks the converter.
QList<quint32> icuEntries(const char *name, const QList<char16_t> &units)
{
    ConverterPtr conv = openIcu(name);
    if (!conv)
        return {};
    std::vector<bool> refused(65536);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(conv.get(), recordRefusal, &refused, nullptr, nullptr, &status);
    QByteArray out(units.size() * 4 + 16, Qt::Uninitialized);
    std::vector<int32_t> offsets(size_t(out.size()));
    const auto *src = reinterpret_cast<const UChar *>(units.constData());
    const UChar *const srcEnd = src + units.size();
    char *target = out.data();
    status = U_ZERO_ERROR;
    ucnv_fromUnicode(conv.get(), &target, out.data() + out.size(), &src, srcEnd, offsets.data(),
                     true, &status);
    if (U_FAILURE(status) || src != srcEnd)
        return {};

    std::vector<quint32> packed(size_t(units.size()), 0);
    std::vector<int> counts(size_t(units.size()), 0);
    for (qsizetype j = 0; j < target - out.data(); ++j) {
        const int32_t at = offsets[size_t(j)];
        if (at < 0 || at >= units.size())
            return {};
        int &n = counts[size_t(at)];
        if (n < 3)
            packed[size_t(at)] |= quint32(uchar(out[j])) << (8 * n);
        ++n;
    }
    QList<quint32> entries(units.size());
    for (qsizetype i = 0; i < units.size(); ++i) {
        const int n = counts[size_t(i)];
        entries[i] = refused[units[i]] || n == 0 || n > 3
                         ? T::kLongWay
                         : packed[size_t(i)] | quint32(n) << T::kCountShift;
    }
    return entries;
}

// Whether windows-31j reads `bytes` back as `unit`, with Windows' meaning of the control
// bytes (as decodeCp932 reads them).
bool readsBackAs(UConverter *sjis, QByteArrayView bytes, char16_t unit)
{
    UChar back[4];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetToUnicode(sjis);
    const int32_t n = ucnv_toUChars(sjis, back, 4, bytes.data(), int32_t(bytes.size()), &status);
    if (U_FAILURE(status) || n != 1)
        return false;
    char16_t c = back[0];
    fixWindows31jDecoded(&c, 1);
    return c == unit;
}

} // namespace

// Code page 932 over windows-31j: the control units ICU swaps are given to it swapped (see
// platform/core/Cp932.h); what ICU drops silently, and the private-use characters it writes
// as a character that reads back as another, are "?" and listed.
std::unique_ptr<EncodeTable> buildShiftJisTable()
{
    auto t = std::make_unique<EncodeTable>();
    const quint32 question = T::entry("?") | T::kUnmappable;
    QList<char16_t> units, given; // the text's unit, and what ICU is given for it
    units.reserve(65536);
    given.reserve(65536);
    for (char32_t c = 0; c < 0x10000; ++c) {
        const char16_t u = char16_t(c);
        if (QChar::isSurrogate(u)) {
            t->set(u, surrogateEntry(u, question));
        } else if (u < 0xA0) {
            units.append(u);
            given.append(windows31jEncodeUnit(u));
        } else if (isSilentlyDroppedByIcu(u)) {
            t->set(u, question);
        } else {
            units.append(u);
            given.append(u);
        }
    }
    const QList<quint32> entries = icuEntries(kCp932IcuName, given);
    ConverterPtr reader = openIcu(kCp932IcuName);
    if (entries.size() != units.size() || !reader)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(reader.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    for (qsizetype i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        quint32 e = entries[i];
        if (T::count(e) > 2) // Shift-JIS has no longer codes; the encoder counts on it
            e = T::kLongWay;
        // ICU always uses its fallbacks for private-use characters (U+F86F is written as №).
        if (isPrivateUse(u) && ((e & T::kLongWay) || !readsBackAs(reader.get(), T::bytes(e), u)))
            e = question;
        t->set(u, e);
    }
    return t;
}

// EUC-JP over euc-jp-2007 with eucJP-ms's codes for the IBM extension characters, and
// ISO-2022-JP written from the same bytes (Windows' rows for the IBM extension characters, as
// Windows' ISO-2022-JP writes them): JIS X 0208 from the two-byte codes, half-width katakana
// in ESC ( I, ¥ and ‾ in JIS-Roman. JIS X 0212 has no place in ISO-2022-JP, nor have the
// C1 controls (U+0080-U+009F) in its 7 bits, and a raw ESC, SO or SI would change the
// meaning of what follows: those are "?" and listed.
std::unique_ptr<EucJisTables> buildEucJisTables()
{
    auto t = std::make_unique<EucJisTables>();
    const quint32 question = T::entry("?") | T::kUnmappable;
    QList<char16_t> units;
    units.reserve(65536);
    for (char32_t c = 0; c < 0x10000; ++c) {
        const char16_t u = char16_t(c);
        if (QChar::isSurrogate(u)) {
            t->euc.set(u, surrogateEntry(u, question));
            t->jis.set(u, surrogateEntry(u, question));
        } else if (isSilentlyDroppedByIcu(u)) {
            t->euc.set(u, question);
            t->jis.set(u, question);
        } else {
            units.append(u);
        }
    }
    const QList<quint32> icu = icuEntries(kEucIcuName, units);
    if (icu.size() != units.size())
        return nullptr;
    const EucMsTables &ms = eucMsTables();
    for (qsizetype i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        const quint32 e = icu[i];

        if (u == 0x00A6) {
            // JIS X 0212's broken bar, which reads back as its look-alike ￤ U+FFE4
            t->euc.set(u, T::entry("\x8F\xA2\xC3") | T::kUnmappable);
        } else if (const quint32 code = ms.encode(u)) {
            const char b[3] = {char(code >> 16), char((code >> 8) & 0xFF), char(code & 0xFF)};
            t->euc.set(u, T::entry(QByteArrayView(b, 3)));
        } else {
            t->euc.set(u, e);
        }

        quint32 j = T::kLongWay;
        const int n = T::count(e);
        const uchar b0 = uchar(e & 0xFF), b1 = uchar((e >> 8) & 0xFF);
        if (u == 0x1B || u == 0x0E || u == 0x0F || (u >= 0x80 && u < 0xA0)) {
            j = question;
        } else if (u < 0x80) {
            const char b = char(u);
            j = T::entry(QByteArrayView(&b, 1));
        } else if (u == 0x00A5 || u == 0x203E) {
            j = T::entry(u == 0x00A5 ? "\\" : "~", JisSet::Roman);
        } else if (u >= 0xFF61 && u <= 0xFF9F) {
            const char b = char(u - 0xFF61 + 0x21);
            j = T::entry(QByteArrayView(&b, 1), JisSet::Kana);
        } else if (e & T::kLongWay) {
            j = T::kLongWay;
        } else if (n == 1 && b0 < 0x80) {
            const char b = char(b0);
            j = T::entry(QByteArrayView(&b, 1));
        } else if (n == 2 && b0 == 0x8E) {
            const char b = char(b1 & 0x7F);
            j = T::entry(QByteArrayView(&b, 1), JisSet::Kana);
        } else if (n == 3 && b0 == 0x8F) {
            j = question;
        } else if (n == 2 && b0 >= 0x80) {
            const char b[2] = {char(b0 & 0x7F), char(b1 & 0x7F)};
            j = T::entry(QByteArrayView(b, 2), JisSet::Jis0208);
        }
        t->jis.set(u, j);
    }
    return t;
}

const EncodeTable &shiftJisTable()
{
    static const std::unique_ptr<EncodeTable> table = [] {
        std::unique_ptr<EncodeTable> built = buildShiftJisTable();
        if (!built) { // no converter: everything the long way, which then fails as before
            built = std::make_unique<EncodeTable>();
            built->fill(T::kLongWay);
        }
        return built;
    }();
    return *table;
}

namespace {

const EucJisTables &eucJisTables()
{
    static const std::unique_ptr<EucJisTables> tables = [] {
        std::unique_ptr<EucJisTables> built = buildEucJisTables();
        if (!built) {
            built = std::make_unique<EucJisTables>();
            built->euc.fill(T::kLongWay);
            built->jis.fill(T::kLongWay);
        }
        return built;
    }();
    return *tables;
}

} // namespace

const EncodeTable &eucTable()
{
    return eucJisTables().euc;
}

const EncodeTable &jisTable()
{
    return eucJisTables().jis;
}

} // namespace kotopal::detail
