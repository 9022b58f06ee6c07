// Lines of the example library in use on the sheet.
#include "remarkcheck/core/SheetUsage.h"

#include "examples/core/ExampleFiles.h"
#include "remarkcheck/core/RemarkFolding.h"

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// A line shorter than this ("。", "はい") would be found in almost any remark.
constexpr qsizetype kMinUsedLine = 5;

// Both the remarks and the lines looked for pass through here, so they fold alike. Without line
// breaks, a line still matches where the remark breaks in its middle.
QString comparable(QStringView text)
{
    FoldedText f = foldRemark(text, false);
    const QList<TextSpan> stamps = findDateStamps(f.text());
    // From the last stamp back, since an erase shifts what follows it: with stamps at 0 and 30,
    // erasing the first would move the second to 20.
    for (qsizetype k = stamps.size() - 1; k >= 0; --k)
        f.erase(stamps[k].start, stamps[k].length);
    return f.text();
}

} // namespace

SheetUsage::SheetUsage(const QStringList &remarks)
{
    folded_.reserve(remarks.size());
    for (const QString &r : remarks)
        folded_.append(comparable(r));
}

QString SheetUsage::key(QStringView line) const
{
    if (isHeadingLine(line))
        return QString();
    // The length counts after folding, so spaces and stamps don't help a line reach five.
    QString k = comparable(line);
    return k.size() >= kMinUsedLine ? k : QString();
}

QList<int> SheetUsage::rowsUsing(QStringView line) const
{
    QList<int> rows;
    const QString k = key(line);
    // Every string contains the empty one, so an empty key must stop here.
    if (k.isEmpty())
        return rows;
    for (qsizetype r = 0; r < folded_.size(); ++r) {
        if (folded_[r].contains(k))
            rows.append(int(r));
    }
    return rows;
}

int SheetUsage::pupilsUsing(QStringView line) const
{
    const QString k = key(line);
    if (k.isEmpty())
        return 0;
    int n = 0;
    for (const QString &f : folded_)
        n += f.contains(k) ? 1 : 0;
    return n;
}

QList<int> SheetUsage::lineCounts(QStringView paneText) const
{
    QList<int> counts;
    // Blank and heading lines add a 0, which keeps counts[i] with line i.
    for (QStringView line : paneText.tokenize(u'\n'))
        counts.append(pupilsUsing(line));
    return counts;
}

} // namespace kotopal
