// A document's text as its file holds it: the lines joined with the file's line end, handed
// out a few lines at a time so that a long document is never copied whole, and a line longer
// than a slice in slices that never part the halves of a surrogate pair. The window adapts
// its text widget's document to LineCursor; the logic here needs no window.
#pragma once

#include <QString>
#include <QStringView>

namespace kotopal {

// The line end a file uses, judged by its first line break: "\r\n", "\n" or "\r"; empty
// before a text holds one.
QString detectLineEnd(QStringView text);

// Walks the lines of a document, first to last. The document must not change meanwhile.
class LineCursor {
public:
    virtual ~LineCursor() = default;
    virtual bool atEnd() const = 0;
    // The current line's length in UTF-16 units, without its line end.
    virtual qsizetype length() const = 0;
    // `n` units of the current line from `from`.
    virtual QString slice(qsizetype from, qsizetype n) const = 0;
    virtual void next() = 0;
};

class DocumentText {
public:
    // Lines longer than this are read in slices of this many units.
    static constexpr qsizetype kLongLineSlice = 65536;

    // `lines` must be at its first line; a document has at least one (maybe empty) line.
    DocumentText(LineCursor &lines, QString lineEnd) : lines_(lines), lineEnd_(std::move(lineEnd))
    {}

    // The length of the joined text of `lineCount` lines holding `characters` units in all.
    static qsizetype joinedLength(qsizetype characters, qsizetype lineCount, QStringView lineEnd)
    {
        return characters + qMax<qsizetype>(lineCount - 1, 0) * lineEnd.size();
    }

    // Appends at least `atLeast` units to `into`, or what is left; false once nothing is.
    bool read(QString &into, qsizetype atLeast);

private:
    LineCursor &lines_;
    QString lineEnd_;
    qsizetype inLine_ = 0; // how much of a long line was read
};

} // namespace kotopal
