// A multi-line text box as the screens use it: a plain text edit whose selection stays
// visible without the focus, that can move its caret to the end when it loses the focus,
// and that reports mouse-ups.
#pragma once

#include <QImage>
#include <QPlainTextEdit>

namespace kotopal {

class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr);
    ~TextBox() override;

    QString text() const { return toPlainText(); }
    // Replaces the whole text; the caret goes to the start, as when a program sets a box.
    void setText(const QString &text);
    qsizetype selStart() const;
    qsizetype selLength() const;
    QString selText() const;
    void setSelection(qsizetype start, qsizetype length);
    void collapseSelection();
    // Inserts at the caret, replacing the selection; the caret ends after the text.
    void insertAtCaret(const QString &text);
    void moveCaretToEnd();

    void setCaretToEndOnFocusOut(bool on) { caretToEnd_ = on; }
    // Keeps the text clear of a strip of the box that another control covers.
    void setTextMargins(const QMargins &margins) { setViewportMargins(margins); }
    void setKeepSelectionVisible(bool on);
    // Lays the text out without the font's shaping rules while it holds nothing that needs
    // them (see needsShaping): the same pixels for a Japanese remark, in less than half the
    // time, which counts where forty boxes change at once. The widget's font stays as set.
    void setLightShaping(bool on);
    bool shapingOff() const;
    // The logical resolution the text is laid out for (the viewport's).
    QSize layoutDpi() const;

Q_SIGNALS:
    void mouseReleased(Qt::MouseButton button);
    void mousePressed(Qt::MouseButton button);
    void focusLost();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool event(QEvent *e) override;

private:
    void applyShaping(bool shapingOff);
    void followViewportDpi();
    void contentsChanged(int position, int removed, int added);

    bool caretToEnd_ = false;
    bool lightShaping_ = false;
    QMetaObject::Connection contentsWatch_;
    // Stands in for the viewport as the device the text is laid out for, with the viewport's
    // resolution: Qt asks the layout's device for its resolution for every run of one script
    // in a paragraph, and a widget answers that by looking up its screen each time.
    QImage dpiDevice_;
};

} // namespace kotopal
