// Background gradient.
#include "examples/GradientBackdrop.h"

#include "examples/core/Gradient.h"
#include "platform/core/Twips.h"

#include <QPaintEvent>
#include <QPainter>

namespace kotopal {

GradientBackdrop::GradientBackdrop(quint32 start, quint32 end, QWidget *parent)
    : QWidget(parent), start_(start), end_(end)
{
    setObjectName(QStringLiteral("Backdrop"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GradientBackdrop::paintEvent(QPaintEvent *e)
{
    // Recomputed on every paint, as the window asks for it: the lines depend on nothing
    // but the width.
    const int n = gradientLineCount(pixelsToTwips(width()));
    if (n <= 0)
        return;
    const QList<GradientLine> lines = gradientLines(start_, end_, n);
    QPainter p(this);
    const double pixelsPerUnit = kScreenTwipsPerUnitX / 15.0;
    const int bottom = height() + 1; // down past the bottom edge
    const QRect dirty = e->rect();
    for (int i = 0; i < n; ++i) {
        const int x = int(i * pixelsPerUnit + 0.5);
        if (x < dirty.left() || x > dirty.right())
            continue;
        const GradientLine &c = lines.at(i);
        p.fillRect(QRect(x, 0, 1, bottom), QColor(c.r, c.g, c.b));
    }
    // Units are a hair narrower than pixels: the last pixel columns get the last colour.
    const int lastX = int((n - 1) * pixelsPerUnit + 0.5);
    if (lastX + 1 < width()) {
        const GradientLine &c = lines.last();
        p.fillRect(QRect(lastX + 1, 0, width() - lastX - 1, bottom), QColor(c.r, c.g, c.b));
    }
}

} // namespace kotopal
