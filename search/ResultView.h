// The list of search results: each result a line naming its source (and how many pupils of
// the sheet already use it) above the remark with the matched words marked. It is text, so
// that a drag over part of a remark picks that part, as in the example pane; a double-click
// or Enter picks the whole remark of a row.
#pragma once

#include "search/core/LibraryReader.h"
#include "search/core/SearchIndex.h"

#include <QPlainTextEdit>

namespace kotopal {

struct ResultRow {
    SearchSource source;
    QString text;           // the remark, "\n" line breaks
    QList<TextRange> marks; // matched words in `text`
    QString note;           // "3人に使用中", or empty
};

class ResultView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ResultView(QWidget *parent = nullptr);

    void setRows(const QList<ResultRow> &rows);
    const QList<ResultRow> &rows() const { return rows_; }
    int currentRow() const { return current_; }
    void setCurrentRow(int row);

    // Where row `row`'s remark stands in the document: start and length.
    TextRange remarkSpan(int row) const;
    // The part of a remark that the document range [from, to) covers: clipped to the remark
    // of the row where it starts.
    QString remarkPart(int from, int to) const;

Q_SIGNALS:
    void partDragged(const QString &part);
    void rowActivated(int row);
    void currentRowChanged(int row);

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    int rowAt(int position) const;
    void followCaret();
    void markCurrentRow();

    QList<ResultRow> rows_;
    int current_ = -1;
    bool releaseEndsDoubleClick_ = false;
};

} // namespace kotopal
