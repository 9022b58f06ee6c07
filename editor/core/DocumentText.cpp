// A document's text, read in pieces.
#include "editor/core/DocumentText.h"

#include <QChar>

using namespace Qt::StringLiterals;

namespace kotopal {

QString detectLineEnd(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n')
            return u"\n"_s;
        // A "\r" as the last unit counts as a lone "\r".
        if (text[i] == u'\r')
            return i + 1 < text.size() && text[i + 1] == u'\n' ? u"\r\n"_s : u"\r"_s;
    }
    return QString();
}

bool DocumentText::read(QString &into, qsizetype atLeast)
{
    const qsizetype start = into.size();
    while (!lines_.atEnd() && into.size() - start < atLeast) {
        const qsizetype length = lines_.length();
        if (inLine_ == 0 && length <= kLongLineSlice) {
            into += lines_.slice(0, length);
        } else {
            qsizetype n = qMin(kLongLineSlice, length - inLine_);
            QString piece = lines_.slice(inLine_, n);
            // A slice ending on a high surrogate takes one unit more, 65537 in all; n grows with
            // it so that inLine_ also passes the low half.
            if (inLine_ + n < length && !piece.isEmpty() && piece.back().isHighSurrogate())
                piece += lines_.slice(inLine_ + n++, 1);
            into += piece;
            inLine_ += n;
            // The size test runs again between slices, so a call can return inside a long line;
            // inLine_ lets the next call resume there.
            if (inLine_ < length)
                continue;
        }
        inLine_ = 0;
        lines_.next();
        // Only between lines: "a" and "b" give "a\nb", as joinedLength counts.
        if (!lines_.atEnd())
            into += lineEnd_;
    }
    return into.size() > start;
}

} // namespace kotopal
