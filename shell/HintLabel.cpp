// The navigation hint label.
#include "shell/HintLabel.h"

#include <QAccessible>

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kotopal {

namespace {

// Draws a word-wrapped hint in a font shrunk just enough for its box. Painting asks fittedFont for
// a font, which measures the text with the same rectangle and flags that drawing then uses, so the
// two agree on line breaks.
bool fits(const QFont &font, const QRect &area, int flags, const QString &text)
{
    const QRectF needed = QFontMetricsF(font).boundingRect(QRectF(area), flags, text);
    return needed.height() <= area.height() && needed.width() <= area.width();
}

} // namespace

HintLabel::HintLabel(QWidget *parent) : QLabel(parent)
{
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
}

void HintLabel::setText(const QString &text)
{
    // An unchanged text stops here, so a screen reader is not told of it again.
    if (text == QLabel::text())
        return;
    QLabel::setText(text);
    setAccessibleDescription(text);
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

QRect HintLabel::textRect() const
{
    const int m = margin();
    return contentsRect().adjusted(m, m, -m, -m);
}

int HintLabel::textFlags() const
{
    return int(alignment()) | Qt::TextWordWrap;
}

QFont HintLabel::fittedFont() const
{
    QFont f = font();
    const QRect area = textRect();
    const QString t = text();
    if (t.isEmpty() || fits(f, area, textFlags(), t))
        return f;
    // Sizes in half points below the design size, down to the smallest readable one.
    for (double points = std::floor(f.pointSizeF() * 2.0 - 1.0) / 2.0; points >= kSmallestPoints;
         points -= 0.5) {
        // A 9-point font is tried at 8.5, then 8, and so on down to 7.
        f.setPointSizeF(points);
        if (fits(f, area, textFlags(), t))
            return f;
    }
    // Nothing fitted: f has the last size tried, or the label's own size if the loop never ran.
    return f;
}

void HintLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    drawFrame(&p);
    // Worked out at every paint, so a new text, font or box size needs no cached value reset.
    p.setFont(fittedFont());
    p.setPen(palette().color(foregroundRole()));
    p.drawText(textRect(), textFlags(), text());
}

} // namespace kotopal
