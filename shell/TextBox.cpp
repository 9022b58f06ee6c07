// Text boxes of the screens.
#include "shell/TextBox.h"

#include "shell/core/TextShaping.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>

namespace kotopal {

TextBox::TextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setKeepSelectionVisible(true);
    // Tab moves on to the next control: a remark never holds a tab, which would end up in
    // the saved files and the school's system.
    setTabChangesFocus(true);
}

TextBox::~TextBox()
{
    // The document outlives this part of the box.
    if (document()->documentLayout()->paintDevice() == &dpiDevice_)
        document()->documentLayout()->setPaintDevice(nullptr);
}

void TextBox::setKeepSelectionVisible(bool on)
{
    QPalette p = palette();
    const QPalette defaults;
    const QPalette::ColorGroup from = on ? QPalette::Active : QPalette::Inactive;
    p.setColor(QPalette::Inactive, QPalette::Highlight, defaults.color(from, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               defaults.color(from, QPalette::HighlightedText));
    setPalette(p);
}

void TextBox::setText(const QString &text)
{
    setPlainText(text);
    QTextCursor c = textCursor();
    c.movePosition(QTextCursor::Start);
    setTextCursor(c);
}

qsizetype TextBox::selStart() const
{
    return textCursor().selectionStart();
}

qsizetype TextBox::selLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

QString TextBox::selText() const
{
    QString s = textCursor().selectedText();
    // QTextCursor marks line breaks of a selection with U+2029.
    s.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    s.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    return s;
}

void TextBox::setSelection(qsizetype start, qsizetype length)
{
    QTextCursor c = textCursor();
    const qsizetype end = document()->characterCount() - 1;
    c.setPosition(int(qBound<qsizetype>(qsizetype(0), start, end)));
    c.setPosition(int(qBound<qsizetype>(qsizetype(0), start + length, end)),
                  QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void TextBox::collapseSelection()
{
    QTextCursor c = textCursor();
    c.clearSelection();
    setTextCursor(c);
}

void TextBox::insertAtCaret(const QString &text)
{
    QTextCursor c = textCursor();
    c.insertText(text);
    setTextCursor(c);
}

void TextBox::setLightShaping(bool on)
{
    if (lightShaping_ == on)
        return;
    lightShaping_ = on;
    disconnect(contentsWatch_);
    if (on)
        contentsWatch_ =
            connect(document(), &QTextDocument::contentsChange, this, &TextBox::contentsChanged);
    applyShaping(on && !needsShaping(toPlainText()));
    if (on) {
        followViewportDpi();
    } else {
        dpiDevice_ = QImage();
        document()->documentLayout()->setPaintDevice(viewport());
    }
}

void TextBox::followViewportDpi()
{
    const int x = viewport()->logicalDpiX();
    const int y = viewport()->logicalDpiY();
    if (!dpiDevice_.isNull() && dpiDevice_.logicalDpiX() == x && dpiDevice_.logicalDpiY() == y
        && document()->documentLayout()->paintDevice() == &dpiDevice_)
        return;
    dpiDevice_ = QImage(1, 1, QImage::Format_Mono);
    dpiDevice_.setDotsPerMeterX(qRound(x / 0.0254));
    dpiDevice_.setDotsPerMeterY(qRound(y / 0.0254));
    document()->documentLayout()->setPaintDevice(&dpiDevice_);
    // Laid out again for the new resolution.
    document()->markContentsDirty(0, document()->characterCount());
}

QSize TextBox::layoutDpi() const
{
    const QPaintDevice *device = document()->documentLayout()->paintDevice();
    return device ? QSize(device->logicalDpiX(), device->logicalDpiY()) : QSize();
}

bool TextBox::event(QEvent *e)
{
    const bool handled = QPlainTextEdit::event(e);
    if (lightShaping_ && (e->type() == QEvent::ScreenChangeInternal || e->type() == QEvent::Show))
        followViewportDpi();
    return handled;
}

bool TextBox::shapingOff() const
{
    return document()->defaultFont().styleStrategy() & QFont::PreferNoShaping;
}

void TextBox::applyShaping(bool off)
{
    // The widget's font with the shaping rules on or off; the document is what is laid out.
    QFont f = font();
    if (off) {
        f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::PreferNoShaping));
        f.setKerning(false);
    }
    if (document()->defaultFont() != f)
        document()->setDefaultFont(f);
}

void TextBox::contentsChanged(int position, int, int added)
{
    if (shapingOff()) {
        // Only what came in can need shaping.
        const QTextDocument *doc = document();
        for (QTextBlock b = doc->findBlock(position);
             b.isValid() && b.position() <= position + added; b = b.next()) {
            if (needsShaping(b.text())) {
                applyShaping(false);
                return;
            }
        }
    } else if (!needsShaping(toPlainText())) {
        // What needed shaping is gone.
        applyShaping(true);
    }
}

void TextBox::changeEvent(QEvent *e)
{
    QPlainTextEdit::changeEvent(e);
    // The base class has just given the document the widget's new font.
    if (lightShaping_ && e->type() == QEvent::FontChange)
        applyShaping(!needsShaping(toPlainText()));
}

void TextBox::moveCaretToEnd()
{
    QTextCursor c = textCursor();
    c.movePosition(QTextCursor::End);
    setTextCursor(c);
}

void TextBox::keyPressEvent(QKeyEvent *e)
{
    // Ctrl+Tab would type a tab: nowhere in a remark.
    if (e->key() == Qt::Key_Tab && (e->modifiers() & Qt::ControlModifier)) {
        e->accept();
        return;
    }
    // Alt with a letter or a digit is a menu or a shortcut, never typing: a screen's Alt+3
    // pressed on the screen already shown would put "3" into the box with the caret.
    // AltGr (with Ctrl, as some layouts report it) still types.
    const Qt::KeyboardModifiers mods = e->modifiers();
    if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && !e->text().isEmpty()
        && e->text().at(0).isPrint()) {
        e->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TextBox::focusOutEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusOutEvent(e);
    // A context menu or a message box taking the focus for a moment is no leaving.
    if (caretToEnd_ && e->reason() != Qt::PopupFocusReason)
        moveCaretToEnd();
    Q_EMIT focusLost();
}

void TextBox::mousePressEvent(QMouseEvent *e)
{
    QPlainTextEdit::mousePressEvent(e);
    Q_EMIT mousePressed(e->button());
}

void TextBox::mouseReleaseEvent(QMouseEvent *e)
{
    QPlainTextEdit::mouseReleaseEvent(e);
    Q_EMIT mouseReleased(e->button());
}

void TextBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    QPlainTextEdit::mouseDoubleClickEvent(e);
}

} // namespace kotopal
