// eucJP-ms's places of the IBM extension characters, derived from ICU's tables.
#include "editor/core/EucMsTables.h"

#include "editor/core/ConverterInternals.h"
#include "platform/core/Cp932.h"

#include <QList>
#include <QSet>

#include <memory>
#include <utility>

namespace kotopal::detail {

std::unique_ptr<EucMsTables> buildEucMsTables()
{
    auto t = std::make_unique<EucMsTables>();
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
            ucnv_setToUCallBack(euc.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                                &status);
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
            ucnv_setToUCallBack(sjis.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                                &status);
            if (ucnv_toUChars(sjis.get(), ch, 4, bytes, 2, &status) != 1 || U_FAILURE(status))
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
                    t->encode_[c] = quint16(kBrokenBarCode & 0xFFFF);
                // else: ICU writes and reads its JIS X 0212 code; found below
                continue;
            }
            if (next > 0xF4FE)
                break;
            const quint32 code = 0x8F0000 | next;
            t->decode_[((next >> 8) - 0xF3) * 94 + ((next & 0xFF) - 0xA1)] = c;
            if (ibmCoded)
                t->encode_[c] = quint16(code & 0xFFFF);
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
        if (nb == 2 && uchar(back[0]) >= 0xFA && uchar(back[0]) <= 0xFC && !t->encode_[c])
            t->encode_[c] = quint16(code & 0xFFFF);
    }
    return t;
}

const EucMsTables &eucMsTables()
{
    static const std::unique_ptr<EucMsTables> tables = buildEucMsTables();
    return *tables;
}

} // namespace kotopal::detail
