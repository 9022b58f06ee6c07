// The editor's text area: a plain text edit whose clipboard keys, context menu and drops
// are handed to the window, so that they go through the program's clipboard service and
// follow the window's rules (paste plain text only, drops at the selection, files opened).
#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPoint>

class QMimeData;

namespace kotopal {

class EditorTextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit EditorTextArea(QWidget *parent = nullptr);

    // Whether the data of a drag is something the editor takes: a list of files or text.
    static bool acceptsDropData(const QMimeData *data);

Q_SIGNALS:
    void cutRequested();
    void copyRequested();
    void pasteRequested();
    void contextMenuRequested(const QPoint &globalPos);
    void dropped(const QMimeData *data);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    // A triple click selects the line under the pointer, as the widget selects a paragraph:
    // a paragraph may hold several lines parted by U+2028.
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    QElapsedTimer doubleClicked_;
    QPoint doubleClickAt_;
};

} // namespace kotopal
