// Code page 932 (Windows Shift-JIS) conversion over ICU's windows-31j converter.
// ICU agrees with Windows on every double-byte code but swaps three control bytes; the
// functions here undo that swap so that a byte means what it means on Windows.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

namespace kotopal {

// ICU's name of the converter that matches Windows' code page 932.
inline constexpr const char *kCp932IcuName = "windows-31j";

// ICU decodes 0x1A as U+001C, 0x1C as U+007F and 0x7F as U+001A. Map the code units that
// ICU produced to the ones Windows produces, in place.
void fixWindows31jDecoded(char16_t *units, qsizetype count);
// The inverse: map a code unit of the text to the one ICU must see to write the byte
// Windows writes for it. Apply to a copy of the text before giving it to ICU's encoder.
char16_t windows31jEncodeUnit(char16_t unit);

// Characters that ICU's encoders drop silently (zero-width space, BOM, soft hyphen,
// variation selectors): they are not stored by code page 932 and must be reported.
bool isSilentlyDroppedByIcu(char32_t cp);

struct Cp932Decoded {
    QString text;
    qsizetype invalidSequences = 0; // each became U+FFFD
};
// Decodes a whole byte string; invalid or unassigned bytes become U+FFFD.
Cp932Decoded decodeCp932(QByteArrayView bytes);

struct Cp932Encoded {
    QByteArray bytes;
    // Distinct characters that code page 932 cannot hold, in order of first appearance.
    // They were written as a substitute (see encodeCp932).
    QList<char32_t> unmappable;
};
// Encodes a whole text. A character without a code is written as the nearest code page
// 932 character where Windows has a well-known one (〜 U+301C as 0x8160, − U+2212 as
// 0x817C, ¥ U+00A5 as 0x5C, ‾ U+203E as 0x7E and so on) and as "?" otherwise; either way it
// is listed in `unmappable`.
Cp932Encoded encodeCp932(QStringView text);

// Whether code page 932 stores `cp` so that it reads back as the same character.
bool cp932Holds(char32_t cp);

// Only the check: the distinct characters of `text` that code page 932 cannot hold.
QList<char32_t> cp932Unmappable(QStringView text);

// A short Japanese list of characters for a message, e.g. "「😀」「𠮷」".
QString describeCharacters(const QList<char32_t> &chars, qsizetype maxShown = 10);

} // namespace kotopal
