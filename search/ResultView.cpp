// Search result list.
#include "search/ResultView.h"

#include "platform/Contrast.h"
#include "search/core/Messages.h"

#include <QKeyEvent>
#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
// A remark's own line breaks stay inside its block, so that one row is one remark.
constexpr QChar kLineBreakInRow = QChar(0x2028);
} // namespace

// A caret move, by mouse, key or code, leads to followCaret(), so mouseReleaseEvent() need not
// track the row itself. The row arithmetic below rests on setRows() giving each result exactly two
// blocks: 2 * row for the source, 2 * row + 1 for the remark.
ResultView::ResultView(QWidget *parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    // Comes after setReadOnly(), which sets interaction flags of its own; the keyboard flag keeps
    // a caret for followCaret() to follow.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { followCaret(); });
}

void ResultView::setRows(const QList<ResultRow> &rows)
{
    rows_ = rows;
    current_ = -1;
    clear();
    // The category and the note stand on the system's background (light or dark); the
    // marked words on their own yellow, in dark text whatever the theme.
    const QColor base = palette().color(QPalette::Base);
    QTextCharFormat sourceFormat;
    sourceFormat.setForeground(readableOn(QColor(90, 90, 90), {base}));
    sourceFormat.setFontPointSize(font().pointSizeF() * 0.85);
    QTextCharFormat noteFormat = sourceFormat;
    noteFormat.setForeground(readableOn(QColor(190, 90, 0), {base}));
    const QTextCharFormat plain;
    QTextCharFormat mark;
    mark.setBackground(QColor(255, 230, 120));
    mark.setForeground(Qt::black);
    mark.setFontWeight(QFont::Bold);

    QTextCursor c(document());
    c.beginEditBlock();
    for (int i = 0; i < rows_.size(); ++i) {
        const ResultRow &r = rows_[i];
        if (i > 0)
            c.insertBlock();
        c.insertText(r.source.label, sourceFormat);
        if (!r.note.isEmpty())
            c.insertText(messages::search::noteAfterSource(r.note), noteFormat);
        c.insertBlock();
        QString shown = r.text;
        // One character replaces one, so the marks' offsets into the text still hold.
        shown.replace(u'\n', kLineBreakInRow);
        // The marks must be in ascending order and must not overlap: `at` is the end of the last
        // one. A mark {2, 3} writes 0 to 2 plain and 2 to 5 marked, then goes on at 5.
        qsizetype at = 0;
        for (const TextRange &m : r.marks) {
            c.insertText(shown.mid(at, m.first - at), plain);
            c.insertText(shown.mid(m.first, m.second), mark);
            at = m.first + m.second;
        }
        c.insertText(shown.mid(at), plain);
    }
    c.endEditBlock();
    // Inserting text can carry the caret along; this brings it back to the first row. An empty
    // list stays at -1.
    setCurrentRow(rows_.isEmpty() ? -1 : 0);
}

TextRange ResultView::remarkSpan(int row) const
{
    // A block's length counts its closing separator, which is not part of the remark. Row 3 has
    // its remark in block 7.
    const QTextBlock b = document()->findBlockByNumber(2 * row + 1);
    return {b.position(), b.length() - 1};
}

int ResultView::rowAt(int position) const
{
    // Blocks 6 and 7 both give row 3, so a position on the source line belongs to the remark
    // beneath it.
    const int block = document()->findBlock(position).blockNumber();
    return rows_.isEmpty() ? -1 : qBound(0, block / 2, int(rows_.size()) - 1);
}

// Cut from the stored text, not from the document, so that line breaks come back as "\n". With a
// remark at 20 of length 10, the range 15 to 25 gives its first five characters; a range within
// the source line gives nothing.
QString ResultView::remarkPart(int from, int to) const
{
    if (rows_.isEmpty() || to <= from)
        return {};
    const int row = rowAt(from);
    const TextRange span = remarkSpan(row);
    const qsizetype start = qMax<qsizetype>(from, span.first);
    const qsizetype end = qMin<qsizetype>(to, span.first + span.second);
    if (end <= start)
        return {};
    return rows_[row].text.mid(start - span.first, end - start);
}

void ResultView::setCurrentRow(int row)
{
    if (row < -1 || row >= rows_.size())
        return;
    if (row >= 0 && rowAt(textCursor().position()) != row) {
        QTextCursor c(document());
        c.setPosition(int(remarkSpan(row).first));
        setTextCursor(c);
        ensureCursorVisible();
    }
    // setTextCursor() above may have run followCaret(), which has then already set current_ and
    // told the listeners; this test keeps the signal from going out twice.
    if (row != current_) {
        current_ = row;
        markCurrentRow();
        Q_EMIT currentRowChanged(row);
    }
}

void ResultView::followCaret()
{
    if (rows_.isEmpty())
        return;
    const int row = rowAt(textCursor().position());
    if (row != current_) {
        current_ = row;
        markCurrentRow();
        Q_EMIT currentRowChanged(row);
    }
}

void ResultView::markCurrentRow()
{
    QList<QTextEdit::ExtraSelection> marks;
    if (current_ >= 0) {
        for (int block : {2 * current_, 2 * current_ + 1}) {
            QTextEdit::ExtraSelection s;
            s.format.setBackground(QColor(222, 236, 252));
            // The tint is the design's light blue, so the row's text is dark on it.
            s.format.setForeground(Qt::black);
            s.format.setProperty(QTextFormat::FullWidthSelection, true);
            s.cursor = QTextCursor(document()->findBlockByNumber(block));
            marks.append(s);
        }
        // The row's tint is drawn over the text's own background: the matched words are
        // marked again above it.
        const qsizetype start = remarkSpan(current_).first;
        for (const TextRange &m : rows_[current_].marks) {
            QTextEdit::ExtraSelection s;
            s.format.setBackground(QColor(255, 214, 90));
            s.format.setForeground(Qt::black);
            s.cursor = QTextCursor(document());
            s.cursor.setPosition(int(start + m.first));
            s.cursor.setPosition(int(start + m.first + m.second), QTextCursor::KeepAnchor);
            marks.append(s);
        }
    }
    setExtraSelections(marks);
}

void ResultView::mouseReleaseEvent(QMouseEvent *e)
{
    QPlainTextEdit::mouseReleaseEvent(e);
    // This release belongs to a double-click, which picks the whole remark; it must not pick a
    // part too.
    if (releaseEndsDoubleClick_) {
        releaseEndsDoubleClick_ = false;
        return;
    }
    QTextCursor c = textCursor();
    if (!c.hasSelection())
        return;
    const QString part = remarkPart(c.selectionStart(), c.selectionEnd());
    // Like the example pane, the highlight goes once the part is taken.
    c.clearSelection();
    setTextCursor(c);
    if (!part.isEmpty())
        Q_EMIT partDragged(part);
}

void ResultView::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The whole remark, not the word a text box would select.
    releaseEndsDoubleClick_ = true;
    // The flag is already set, since the release follows on an empty list too.
    if (rows_.isEmpty())
        return;
    const int row = rowAt(cursorForPosition(e->position().toPoint()).position());
    setCurrentRow(row);
    Q_EMIT rowActivated(row);
    e->accept();
}

void ResultView::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current_ >= 0)
            Q_EMIT rowActivated(current_);
        return;
    // The arrows step by result, not by line of text, and stop at either end without wrapping.
    case Qt::Key_Down:
        if (current_ + 1 < rows_.size())
            setCurrentRow(current_ + 1);
        return;
    case Qt::Key_Up:
        if (current_ > 0)
            setCurrentRow(current_ - 1);
        return;
    default: QPlainTextEdit::keyPressEvent(e);
    }
}

} // namespace kotopal
