// eucJP-ms's places of the IBM extension characters (code page 932 rows FA40-FC4B), which
// ICU's euc-jp-2007 does not know.
//
// eucJP-ms writes such a character at its JIS X 0212 code when it has one and otherwise at
// the next free code of 0x8FF3F3-0x8FF4FE, taking the characters in code page 932 order.
// Characters that JIS X 0208 holds (￢, ∵) get no code there; those of NEC row 13 (Ⅰ-Ⅹ, ㈱,
// №, ℡) get one for reading only, since they are written in row 13. ICU's JIS X 0212 table
// maps 0x8FA2C3 to U+00A6 where eucJP-ms has ￤ U+FFE4, the code page 932 character.
//
// Both directions are plain arrays: the encoder asks for every character of a text.
#pragma once

#include <QtGlobal>

#include <array>
#include <memory>

namespace kotopal::detail {

inline constexpr char16_t kFullwidthBrokenBar = 0xFFE4;
inline constexpr quint32 kBrokenBarCode = 0x8FA2C3;

class EucMsTables {
public:
    // The character of a three-byte code 0x8FF3F3-0x8FF4FE, or 0 when it has none.
    char16_t decode(quint32 code) const
    {
        const quint32 row = (code >> 8) & 0xFF, col = code & 0xFF;
        if ((code >> 16) != 0x8F || row < 0xF3 || row > 0xF4 || col < 0xA1 || col > 0xFE)
            return 0;
        return decode_[(row - 0xF3) * 94 + (col - 0xA1)];
    }
    // The eucJP-ms code (0x8Fxxxx) an IBM extension character is written at, or 0 when the
    // character is written as ICU writes it.
    quint32 encode(char16_t c) const { return encode_[c] ? 0x8F0000u | encode_[c] : 0; }

private:
    friend std::unique_ptr<EucMsTables> buildEucMsTables();
    std::array<char16_t, 2 * 94> decode_{};
    std::array<quint16, 65536> encode_{}; // the two bytes after 0x8F
};

// Built from ICU's own tables on first use.
const EucMsTables &eucMsTables();
std::unique_ptr<EucMsTables> buildEucMsTables();

} // namespace kotopal::detail
