// How the editor's document holds a file's lines: a few dozen lines to a paragraph, the lines
// of one paragraph parted by U+2028 (LINE SEPARATOR), which the text widget lays out as a line
// break. The widget's document model pays for every paragraph it holds (a 64 MiB class file
// has 700,000 lines); a 64th of them costs a tenth of the time and half the memory, and every
// position in the text stays where it was, since both kinds of break are one character.
//
// A text that holds a U+2028 of its own cannot be grouped so (its character would come back
// as a line end): the window then keeps one line to a paragraph.
#pragma once

#include <QString>
#include <QStringView>

namespace kotopal {

inline constexpr QChar kJoinedLineBreak = QChar::LineSeparator;

class LineGrouper {
public:
    static constexpr int kLinesPerParagraph = 64;

    explicit LineGrouper(int linesPerParagraph = kLinesPerParagraph);

    // Appends `text` to `out` with every line end ("\r\n", a lone "\r" or "\n") as U+2028,
    // except that each `linesPerParagraph`-th one, and every U+2029, ends the paragraph ("\n").
    // A CR LF parted between two calls is one line end.
    void append(QStringView text, QString &out);

private:
    int perParagraph_;
    int inParagraph_ = 0;
    bool afterCr_ = false;
};

// Whether `text` holds a U+2028 of its own.
inline bool holdsLineSeparator(QStringView text)
{
    return text.contains(kJoinedLineBreak);
}

} // namespace kotopal
