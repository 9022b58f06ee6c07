// The editor's text area.
#include "editor/EditorTextArea.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>

namespace kotopal {

namespace {
template <typename E>
void answerDrag(E *e)
{
    // Copy only: the editor never takes data away from the program the drag came from.
    if (EditorTextArea::acceptsDropData(e->mimeData()) && (e->possibleActions() & Qt::CopyAction)) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}
} // namespace

EditorTextArea::EditorTextArea(QWidget *parent) : QPlainTextEdit(parent)
{
    setAcceptDrops(true);
}

bool EditorTextArea::acceptsDropData(const QMimeData *data)
{
    if (!data)
        return false;
    if (data->hasUrls()) {
        for (const QUrl &u : data->urls()) {
            if (u.isLocalFile())
                return true;
        }
    }
    return data->hasText();
}

void EditorTextArea::mouseDoubleClickEvent(QMouseEvent *e)
{
    QPlainTextEdit::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton) {
        doubleClicked_.start();
        doubleClickAt_ = e->position().toPoint();
    }
}

void EditorTextArea::mousePressEvent(QMouseEvent *e)
{
    // The widget takes a press this soon after a double click, this near it, for a triple
    // click and selects the paragraph with the break after it.
    const bool triple = e->button() == Qt::LeftButton && doubleClicked_.isValid()
                        && doubleClicked_.elapsed() < QApplication::doubleClickInterval()
                        && (e->position().toPoint() - doubleClickAt_).manhattanLength()
                               < QApplication::startDragDistance();
    // Where the pointer is before the widget's selection of the paragraph scrolls the view.
    const QTextCursor under = cursorForPosition(e->position().toPoint());
    const int scrolledTo = verticalScrollBar()->value();
    QPlainTextEdit::mousePressEvent(e);
    if (!triple)
        return;
    doubleClicked_.invalidate();
    const QTextBlock block = under.block();
    const QString text = block.text();
    const qsizetype at = under.position() - block.position();
    const qsizetype start = at > 0 ? text.lastIndexOf(QChar::LineSeparator, at - 1) + 1 : 0;
    qsizetype end = text.indexOf(QChar::LineSeparator, at);
    if (end < 0 && !text.contains(QChar::LineSeparator))
        return; // one line: the paragraph is the line
    QTextCursor line(document());
    line.setPosition(block.position() + int(start));
    if (end < 0) // the paragraph's last line, with the paragraph's break when there is one
        line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    else
        line.setPosition(block.position() + int(end), QTextCursor::KeepAnchor);
    line.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    setTextCursor(line);
    verticalScrollBar()->setValue(scrolledTo);
}

void EditorTextArea::keyPressEvent(QKeyEvent *e)
{
    // The clipboard keys work whatever the Edit menu shows, but through the window's
    // commands, so that only plain text is pasted and the program's clipboard is used.
    if (e == QKeySequence::Cut) {
        Q_EMIT cutRequested();
        e->accept();
        return;
    }
    if (e == QKeySequence::Copy) {
        Q_EMIT copyRequested();
        e->accept();
        return;
    }
    if (e == QKeySequence::Paste) {
        Q_EMIT pasteRequested();
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void EditorTextArea::contextMenuEvent(QContextMenuEvent *e)
{
    Q_EMIT contextMenuRequested(e->globalPos());
    e->accept();
}

void EditorTextArea::dragEnterEvent(QDragEnterEvent *e)
{
    answerDrag(e);
}

void EditorTextArea::dragMoveEvent(QDragMoveEvent *e)
{
    answerDrag(e);
}

void EditorTextArea::dropEvent(QDropEvent *e)
{
    if (!acceptsDropData(e->mimeData())) {
        e->ignore();
        return;
    }
    e->setDropAction(Qt::CopyAction);
    e->accept();
    Q_EMIT dropped(e->mimeData());
}

bool EditorTextArea::canInsertFromMimeData(const QMimeData *source) const
{
    return source && source->hasText();
}

void EditorTextArea::insertFromMimeData(const QMimeData *source)
{
    // Whatever reaches the text area from outside arrives as plain text.
    if (source && source->hasText())
        textCursor().insertText(source->text());
}

} // namespace kotopal
