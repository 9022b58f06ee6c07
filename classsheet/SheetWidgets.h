// Small widgets of the class screen: a button whose caption wraps, the invisible click zone
// of a row number, the class roster box that tells where its lines lie, and the row number
// strip drawn beside it.
#pragma once

#include "shell/TextBox.h"

#include <QAbstractScrollArea>
#include <QPushButton>
#include <QWidget>
#include <functional>

namespace kotopal {

// A push button that wraps a long caption over two lines, as the design's narrow buttons
// show theirs; the caption itself stays one text.
class WrapButton : public QPushButton {
    Q_OBJECT
public:
    WrapButton(const QString &caption, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *e) override;
};

// An invisible area that reports a left click.
class ClickZone : public QWidget {
    Q_OBJECT
public:
    explicit ClickZone(QWidget *parent);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    bool pressed_ = false;
};

// The class roster: one name per line, no wrapping, so line n is always pupil n.
class RosterBox : public TextBox {
    Q_OBJECT
public:
    explicit RosterBox(QWidget *parent);
    // Where line `line` (0-based) lies or would lie, in the box's own coordinates; lines
    // beyond the text continue at the spacing of the last one.
    QRect lineRect(int line) const;
    // Takes the face of `font` at the largest size up to its own at which `lines` lines
    // fit the box, so that a whole class shows without scrolling beside its numbers.
    void fitLines(int lines, const QFont &font);
};

// The row numbers "1." to "9.", "10" to "40" beside the roster lines.
class RowNumberStrip : public QWidget {
    Q_OBJECT
public:
    RowNumberStrip(QWidget *parent, RosterBox *roster, int rows);
    static QString label(int row); // "1." … "9.", "10" … "40"
    // Row `row`'s number area in the coordinates of the strip's parent.
    QRect numberRect(int row) const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    RosterBox *roster_;
    int rows_;
};

// A coloured frame painted over a text box, inside its edges, that follows the box's size
// and lets the mouse through: the remark check's red and amber frames on the pupil boxes.
class MarkFrame : public QWidget {
    Q_OBJECT
public:
    explicit MarkFrame(QWidget *box);
    void setColour(const QColor &colour); // invalid: no frame
    QColor colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitTo(QWidget *box);
    QColor colour_;
};

// A pupil box's count against its limit, in the lower right corner of the box's text area:
// grey at rest, on amber within 10 % of the limit, on red beyond it. It lets the mouse through.
class CountBadge : public QWidget {
    Q_OBJECT
public:
    enum class Level { Within, Near, Over };
    explicit CountBadge(QAbstractScrollArea *box);
    void setCount(const QString &text, Level level);
    QString text() const { return text_; }
    Level level() const { return level_; }
    static QColor fill(Level level); // invalid for Within

protected:
    void paintEvent(QPaintEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    QAbstractScrollArea *box_;
    QWidget *viewport_; // the box's, taken when made
    QString text_;
    Level level_ = Level::Within;
};

} // namespace kotopal
