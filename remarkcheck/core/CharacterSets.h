// Which characters a target character set holds, asked of ICU's converters: JIS X 0208
// through ISO-2022-JP, code page 932 through windows-31j.
#pragma once

#include "remarkcheck/core/CheckSettings.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace kotopal {

// Whether `cp` is a character of JIS X 0208: it round-trips through ICU's ISO-2022-JP
// converter to a two-byte code of rows 1 to 8 (symbols, kana, Latin, Greek, Cyrillic, box
// drawing) or 16 to 84 (level 1 and level 2 kanji). ICU's table also carries the NEC row 13
// (①, ㈱, Ⅰ) that Windows added; those are not JIS X 0208 and are refused here.
bool inJisX0208(char32_t cp);

// Whether a text in `target` can carry `cp`. Line breaks, tabs and other controls are not
// characters a teacher sees and always pass; ASCII passes every target.
bool targetHolds(CharacterTarget target, char32_t cp);

// The distinct characters of `text` that `target` cannot carry, in order of first
// appearance, each with the position (UTF-16 index) of its first appearance.
struct ForeignCharacter {
    char32_t cp = 0;
    qsizetype position = 0;
    qsizetype length = 1; // 2 outside the BMP
};
QList<ForeignCharacter> foreignCharacters(QStringView text, CharacterTarget target);

// "U+2460".
QString codePointName(char32_t cp);

} // namespace kotopal
