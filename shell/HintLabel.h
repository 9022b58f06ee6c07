// The navigation hint of the example screens: a word-wrapped label in a fixed box. The
// longest tips need a line more than the box holds in the installed Japanese font, so a
// text that would not fit is drawn a little smaller, never cut off.
#pragma once

#include <QLabel>

namespace kotopal {

class HintLabel : public QLabel {
    Q_OBJECT
public:
    explicit HintLabel(QWidget *parent = nullptr);

    // Shows the tip and tells a screen reader: the tip is also the label's description, and
    // the change is announced.
    void setText(const QString &text);

    // No text is drawn smaller than this.
    static constexpr double kSmallestPoints = 7.0;

    // The area the text is laid out in: the box less its frame and margin.
    QRect textRect() const;
    // The font the current text is drawn in: the label's own font where the text fits,
    // otherwise the largest size, in half points, at which it does.
    QFont fittedFont() const;
    // The flags the text is laid out with.
    int textFlags() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kotopal
