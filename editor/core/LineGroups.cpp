// Lines grouped into paragraphs.
#include "editor/core/LineGroups.h"

namespace kotopal {

LineGrouper::LineGrouper(int linesPerParagraph) : perParagraph_(qMax(1, linesPerParagraph)) {}

void LineGrouper::append(QStringView text, QString &out)
{
    const QChar *const begin = text.data();
    const QChar *const end = begin + text.size();
    const QChar *p = begin;
    if (afterCr_ && p < end && *p == u'\n')
        ++p; // the LF of a CR LF already given
    afterCr_ = false;
    const QChar *run = p;
    for (; p < end; ++p) {
        const char16_t c = p->unicode();
        // Anything above CR that is not a paragraph separator goes on as it is.
        if (c > u'\r' && c != QChar::ParagraphSeparator)
            continue;
        if (c != u'\n' && c != u'\r' && c != QChar::ParagraphSeparator)
            continue;
        out.append(QStringView(run, p));
        if (c == u'\r') {
            if (p + 1 < end && p[1] == u'\n')
                ++p;
            else if (p + 1 == end)
                afterCr_ = true;
        }
        if (c == QChar::ParagraphSeparator || ++inParagraph_ >= perParagraph_) {
            out.append(u'\n');
            inParagraph_ = 0;
        } else {
            out.append(kJoinedLineBreak);
        }
        run = p + 1;
    }
    out.append(QStringView(run, end));
}

} // namespace kotopal
