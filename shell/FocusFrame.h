// A frame drawn around whichever of a group of boxes has the keyboard focus: for boxes too
// small or too plain to show focus by more than a caret (screen ③'s forty pupil remarks).
#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

namespace kotopal {

class FocusFrame : public QWidget {
    Q_OBJECT
public:
    // The frame stands in the boxes' parent, `width` pixels outside the focused box.
    FocusFrame(const QList<QWidget *> &boxes, const QColor &colour, int width = 2);

    QWidget *framed() const { return framed_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void frame(QWidget *box);

    QList<QWidget *> boxes_;
    QColor colour_;
    int width_;
    QWidget *framed_ = nullptr;
};

} // namespace kotopal
