// Counting a remark as a person counts it, and laying it into the report card's box.
#pragma once

#include <QString>
#include <QStringView>

namespace kotopal {

// Lengths in half characters, so that 0.5 is exact.
struct PersonCount {
    qint64 halves = 0;
    // Where the count first passes `limitHalves` when asked (UTF-16 index), or -1.
    qsizetype overflowAt = -1;
};

// What a person counts: every character they see once (a character outside the BMP, a
// letter with its combining marks, an emoji sequence), line breaks not at all, ASCII and
// half-width katakana as half a character when `halfWidthIsHalf`, else as one.
// `limitHalves` >= 0 asks where the count first goes beyond it.
PersonCount personCount(QStringView text, bool halfWidthIsHalf, qint64 limitHalves = -1);

// "12" or "12.5".
QString halvesText(qint64 halves);

// The remark laid out in a box of `columns` characters a line: each line break starts a
// new line, a line that is full goes on in the next, a closing mark (、。」…) that would
// begin a line hangs at the end of the full one instead, as report cards print.
struct BoxLayout {
    int lines = 0;               // lines used
    qsizetype firstOutside = -1; // UTF-16 index of the first character beyond `rows`, or -1
};
BoxLayout layInBox(QStringView text, int columns, int rows, bool halfWidthIsHalf);

} // namespace kotopal
