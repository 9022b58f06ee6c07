// Person counts and box layout.
#include "platform/core/TextMeasure.h"

#include <QTextBoundaryFinder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

bool isHalfWidth(char32_t cp)
{
    return cp == u'\t' || (cp >= 0x20 && cp < 0x7F) || (cp >= 0xFF61 && cp <= 0xFF9F);
}

QString application()
{
    return QString::fromUtf16(kCountSettingsApplication);
}

QString section()
{
    return QString::fromUtf16(kCountSettingsSection);
}

// Half-width voiced marks join the kana before them in a grapheme, yet take a cell of
// their own on paper and in every count a teacher makes (ｶﾞ is two half-width cells).
bool isHalfWidthVoicedMark(char16_t u)
{
    return u == 0xFF9E || u == 0xFF9F;
}

char32_t firstCodePoint(QStringView s)
{
    if (s.size() >= 2 && s[0].isHighSurrogate() && s[1].isLowSurrogate())
        return QChar::surrogateToUcs4(s[0], s[1]);
    return s.isEmpty() ? 0 : s[0].unicode();
}

// Calls `cell(start, length, halves)` for each cell a person sees, in order; line breaks
// are passed with halves 0 and length > 0 so that the layout can start a new line.
template <typename F>
void forEachCell(QStringView text, bool halfWidthIsHalf, F &&cell)
{
    const int half = halfWidthIsHalf ? 1 : 2;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = finder.toNextBoundary();
        if (end < 0 || end <= start)
            end = text.size();
        const QStringView g = text.sliced(start, end - start);
        if (g[0] == u'\n' || g[0] == u'\r') {
            cell(start, end - start, -1);
        } else {
            // A cluster that begins a new cell for each of its half-width voiced marks.
            qsizetype from = 0;
            for (qsizetype i = 1; i <= g.size(); ++i) {
                if (i == g.size() || isHalfWidthVoicedMark(g[i].unicode())) {
                    const char32_t cp = firstCodePoint(g.sliced(from));
                    cell(start + from, i - from, isHalfWidth(cp) ? half : 2);
                    from = i;
                }
            }
        }
        start = end;
    }
}

bool hangsAtLineEnd(QStringView cluster)
{
    static const QString marks = u"、。，．,.」』）)!?！？ー・"_s;
    return cluster.size() == 1 && marks.contains(cluster[0]);
}

} // namespace

CountRules readCountRules(const SettingsStore &store)
{
    CountRules r;
    const std::optional<QString> half = store.value(application(), section(), u"halfWidth"_s);
    if (half && half->trimmed() == u"1"_s)
        r.halfWidthIsHalf = false;
    const std::optional<QString> lineBreak = store.value(application(), section(), u"lineBreak"_s);
    bool ok = false;
    const int n = lineBreak ? lineBreak->trimmed().toInt(&ok) : -1;
    if (ok && n >= 0 && n <= kMaxLineBreakCount)
        r.lineBreak = n;
    return r;
}

bool writeCountRules(SettingsStore &store, const CountRules &r)
{
    const bool half = store.setValue(application(), section(), u"halfWidth"_s,
                                     r.halfWidthIsHalf ? u"0.5"_s : u"1"_s);
    const bool lineBreak =
        store.setValue(application(), section(), u"lineBreak"_s, QString::number(r.lineBreak));
    return half && lineBreak;
}

PersonCount personCount(QStringView text, const CountRules &rules, qint64 limitHalves)
{
    PersonCount c;
    const int lineBreak = std::clamp(rules.lineBreak, 0, kMaxLineBreakCount) * 2;
    forEachCell(text, rules.halfWidthIsHalf, [&](qsizetype start, qsizetype, int halves) {
        if (halves < 0)
            halves = lineBreak;
        if (halves == 0)
            return;
        c.halves += halves;
        if (limitHalves >= 0 && c.overflowAt < 0 && c.halves > limitHalves)
            c.overflowAt = start;
    });
    return c;
}

QString halvesText(qint64 halves)
{
    return halves % 2 == 0 ? QString::number(halves / 2) : QString::number(halves / 2) + u".5"_s;
}

QString countText(QStringView text, const CountRules &rules)
{
    return halvesText(personCount(text, rules).halves);
}

BoxLayout layInBox(QStringView text, int columns, int rows, bool halfWidthIsHalf)
{
    BoxLayout box;
    if (columns <= 0)
        return box;
    const int capacity = columns * 2;
    int used = 0; // halves on the current line
    bool lineOpen = false;
    auto place = [&](qsizetype start, qsizetype length, int halves) {
        if (halves < 0) { // line break
            if (!lineOpen) {
                ++box.lines; // an empty line still takes a line of the box
                if (box.lines > rows && box.firstOutside < 0)
                    box.firstOutside = start;
            }
            lineOpen = false;
            used = 0;
            return;
        }
        if (!lineOpen) {
            ++box.lines;
            lineOpen = true;
            used = 0;
        }
        if (used + halves > capacity) {
            const bool hang = used == capacity && hangsAtLineEnd(text.sliced(start, length));
            if (!hang) {
                ++box.lines;
                used = 0;
            }
        }
        used += halves;
        if (box.lines > rows && box.firstOutside < 0)
            box.firstOutside = start;
    };
    forEachCell(text, halfWidthIsHalf, place);
    return box;
}

} // namespace kotopal
