// Which characters a target character set holds, asked of ICU's converters: JIS X 0208
// through ISO-2022-JP, code page 932 through windows-31j.
#pragma once

#include "remarkcheck/core/CheckSettings.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace kotopal {

// The position of `cp` in JIS X 0208 as row * 100 + cell, or -1: rows 1 to 8 (symbols, kana,
// Latin, Greek, Cyrillic, box drawing) and 16 to 84 (level 1 and level 2 kanji), read off
// ICU's ISO-2022-JP converter. ICU gives seven positions the character Windows puts there
// (～ － ∥ ￠ ￡ ￢ ―); the character the standard names (〜 − ‖ ¢ £ ¬ —) is the same
// position. The NEC row 13 (①, ㈱, Ⅰ) that Windows added is not JIS X 0208.
int jisX0208Position(char32_t cp);
bool inJisX0208(char32_t cp);
// How many positions the table holds (6879 when ICU gave them all).
int jisX0208Size();

// Whether a text in `target` can carry `cp`. Line breaks, tabs and other controls are not
// characters a teacher sees and always pass; ASCII passes every target. Code page 932
// carries the standard's forms of the seven positions above too: they are written at the
// position's code (〜 as 0x8160).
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
