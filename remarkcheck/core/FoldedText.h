// A remark in the form the check compares: NFKC (full-width letters and digits, half-width
// katakana and compatibility forms made one), without spaces, with every unit of the
// folded text remembering which part of the original it came from, so that what is found
// in the folded text can be selected in the original.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace kotopal {

class FoldedText {
public:
    FoldedText() = default;
    // Line breaks are kept as "\n" when `keepLineBreaks`, else dropped like spaces.
    explicit FoldedText(QStringView original, bool keepLineBreaks = true);

    const QString &text() const { return text_; }
    qsizetype size() const { return text_.size(); }
    bool isEmpty() const { return text_.isEmpty(); }

    // The original range [start, end) that folded units [from, from + length) came from.
    qsizetype originalStart(qsizetype from) const;
    qsizetype originalEnd(qsizetype from, qsizetype length) const;

    // Drops folded units [from, from + length), keeping the map of the rest.
    void erase(qsizetype from, qsizetype length);
    // A part of it, with its map.
    FoldedText mid(qsizetype from, qsizetype length) const;
    // Without its line breaks.
    FoldedText withoutLineBreaks() const;

private:
    QString text_;
    QList<qsizetype> start_; // per folded unit: original range it came from
    QList<qsizetype> end_;
    qsizetype originalSize_ = 0;
};

// The date stamp of an individual copy, "(yy/mm/dd)", in folded text: where each is.
struct TextSpan {
    qsizetype start = 0;
    qsizetype length = 0;
};
QList<TextSpan> findDateStamps(QStringView folded);

} // namespace kotopal
