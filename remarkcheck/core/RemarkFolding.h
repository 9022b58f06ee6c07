// A remark in the form the check compares: folded as platform/core/TextFolding does
// (width and compatibility forms, katakana as hiragana, the variant kanji of names),
// without spaces, each unit mapped back to the original so that what is found can be
// selected there.
#pragma once

#include "platform/core/TextFolding.h"

#include <QList>
#include <QStringView>

namespace kotopal {

// Line breaks are kept as "\n" when `keepLineBreaks`, else dropped like spaces.
FoldOptions remarkFolding(bool keepLineBreaks = true);
// `text` folded as the check compares it.
FoldedText foldRemark(QStringView text, bool keepLineBreaks = true);

// The date stamp of an individual copy, "(yy/mm/dd)", in folded text: where each is.
struct TextSpan {
    qsizetype start = 0;
    qsizetype length = 0;
};
QList<TextSpan> findDateStamps(QStringView folded);

} // namespace kotopal
