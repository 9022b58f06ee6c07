// Which lines of an example file the class sheet already uses: a line is in use by a
// pupil when the whole line stands in that pupil's remark, compared as the check compares
// (NFKC, spaces, line breaks and date stamps left out). The example panes mark such lines
// "N人に使用中"; the search window shows the same count.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace kotopal {

class SheetUsage {
public:
    SheetUsage() = default;
    // `remarks` indexed by row, as the boxes hold them.
    explicit SheetUsage(const QStringList &remarks);

    // How many pupils' remarks hold `line`; 0 for a heading line (【…】) or a line too
    // short to tell.
    int pupilsUsing(QStringView line) const;
    // The rows whose remarks hold it, in order.
    QList<int> rowsUsing(QStringView line) const;
    // The count for every line of a pane's text ("\n" line breaks), in order.
    QList<int> lineCounts(QStringView paneText) const;

private:
    QString key(QStringView line) const;
    QStringList folded_; // per row
};

} // namespace kotopal
