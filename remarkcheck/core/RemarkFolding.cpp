// How the check folds a remark, and the date stamps in it.
#include "remarkcheck/core/RemarkFolding.h"

namespace kotopal {

FoldOptions remarkFolding(bool keepLineBreaks)
{
    FoldOptions o;
    o.kana = true;
    o.nameKanji = true;
    o.dropSpaces = true;
    o.dropLineBreaks = !keepLineBreaks;
    return o;
}

FoldedText foldRemark(QStringView text, bool keepLineBreaks)
{
    return TextFolder::forThisThread().foldMapped(text, remarkFolding(keepLineBreaks));
}

QList<TextSpan> findDateStamps(QStringView s)
{
    // "(" d d "/" d d "/" d d ")": ten units; folding made full-width forms ASCII.
    QList<TextSpan> found;
    auto digit = [&](qsizetype k) { return s[k] >= u'0' && s[k] <= u'9'; };
    for (qsizetype i = 0; i + 10 <= s.size(); ++i) {
        if (s[i] != u'(' || s[i + 9] != u')' || s[i + 3] != u'/' || s[i + 6] != u'/')
            continue;
        if (digit(i + 1) && digit(i + 2) && digit(i + 4) && digit(i + 5) && digit(i + 7)
            && digit(i + 8)) {
            found.append({i, 10});
            i += 9;
        }
    }
    return found;
}

} // namespace kotopal
