// Whether a text needs the font's shaping rules to look right.
#pragma once

#include <QStringView>

namespace kotopal {

// True when the text holds something that only the font's shaping rules draw right:
// combining marks (a voiced mark written as U+3099, an accent, a variation selector that
// picks a kanji's form), zero-width joiners, emoji modifiers, flag pairs and tag characters.
// Text without them — the kanji, kana, punctuation, digits and Latin letters of a remark —
// looks the same with shaping off, and is laid out in a fraction of the time.
bool needsShaping(QStringView text);

} // namespace kotopal
