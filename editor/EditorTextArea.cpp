// The editor's text area.
#include "editor/EditorTextArea.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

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
