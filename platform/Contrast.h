// Text a teacher must read meets WCAG AA: a contrast ratio of at least 4.5:1 against what it
// stands on. The design's colours keep their hue and saturation; only their lightness moves,
// just as far as needed.
#pragma once

#include <QColor>
#include <QList>

class QWidget;

namespace kotopal {

inline constexpr double kReadableContrast = 4.5;

// WCAG 2 relative luminance and contrast ratio (1 … 21).
double relativeLuminance(const QColor &c);
double contrastRatio(const QColor &a, const QColor &b);

// `text` with its hue and saturation, darker (on light backgrounds) or lighter (on dark ones)
// until its contrast with every colour of `backgrounds` is at least `minimum`; `text` itself
// when it already is.
QColor readableOn(const QColor &text, const QList<QColor> &backgrounds,
                  double minimum = kReadableContrast);

// Text drawn on the system's background: `widget`'s text takes `design`, moved as far as needed
// to read on the background of the window it stands in, and again whenever the application's
// palette changes (a dark theme chosen while the program runs).
void setReadableTextColour(QWidget *widget, const QColor &design);

} // namespace kotopal
