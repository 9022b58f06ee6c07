// Counting a remark as a person counts it, and laying it into the report card's box. The
// one count of a remark: the remark check, screen ③'s header and the exports' 文字数 column
// all count through personCount with the rules the teacher set.
#pragma once

#include "platform/core/SettingsStore.h"

#include <QString>
#include <QStringView>

namespace kotopal {

// How a remark is counted; school systems differ in both.
struct CountRules {
    bool halfWidthIsHalf = true; // 半角の数え方: ASCII and half-width katakana as 0.5 or 1
    int lineBreak = 1;           // 改行の数え方: a line break as 0, 1 or 2 characters
    bool operator==(const CountRules &) const = default;
};
inline constexpr int kMaxLineBreakCount = 2;

// Where the rules live: the remark check's section of the program's settings, so that the
// check's settings window sets them for every count.
inline constexpr char16_t kCountSettingsApplication[] = u"Sazanami";
inline constexpr char16_t kCountSettingsSection[] = u"remarkcheck";
// Missing or unreadable values read as the defaults.
CountRules readCountRules(const SettingsStore &store);
// False when the store did not take a value.
bool writeCountRules(SettingsStore &store, const CountRules &rules);

// Lengths in half characters, so that 0.5 is exact.
struct PersonCount {
    qint64 halves = 0;
    // Where the count first passes `limitHalves` when asked (UTF-16 index), or -1.
    qsizetype overflowAt = -1;
};

// What a person counts: every character they see once (a character outside the BMP, a
// letter with its combining marks, an emoji sequence), whatever code page could store it;
// ASCII, a tab and half-width katakana as half a character when `halfWidthIsHalf`, else as
// one; a line break (CR LF or LF) as `lineBreak` characters. `limitHalves` >= 0 asks where
// the count first goes beyond it.
PersonCount personCount(QStringView text, const CountRules &rules, qint64 limitHalves = -1);

// "12" or "12.5".
QString halvesText(qint64 halves);
// The count of `text` as screens and exports show it: "12" or "12.5".
QString countText(QStringView text, const CountRules &rules);

// The remark laid out in a box of `columns` characters a line: each line break starts a
// new line, a line that is full goes on in the next, a closing mark (、。」…) that would
// begin a line hangs at the end of the full one instead, as report cards print.
struct BoxLayout {
    int lines = 0;               // lines used
    qsizetype firstOutside = -1; // UTF-16 index of the first character beyond `rows`, or -1
};
BoxLayout layInBox(QStringView text, int columns, int rows, bool halfWidthIsHalf);

} // namespace kotopal
