// The start window's picture (Image1): drawn from assets/start.svg, and rendered from it when
// the program is built for the usual scale factors, so that a start shows a ready picture
// instead of parsing and drawing the SVG. Other scale factors draw the SVG as before. The
// ready pictures are kept as bare pixels (compressed by the resource compiler): reading an
// image file would first make Qt look through its image format plugins.
#pragma once

#include "platform/core/Twips.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QSvgRenderer>

#include <array>

namespace kotopal {

// The picture's size on the window at a scale factor of 1. The design's picture (4575 twips)
// is a pixel narrower than the window (4590) it fills, which left a column of the window's
// background at the right edge of a window that has no border: it is as wide as the window,
// and as the design has it a pixel taller, the window cutting off its last row.
inline constexpr QSize kStartPictureSize{twipsToPixels(4590), twipsToPixels(4635)};
// The scale factors, in percent, whose pictures are rendered at build time.
inline constexpr std::array<int, 5> kPrerenderedScales{100, 125, 150, 175, 200};

// The resource name of the picture rendered for `percent`: its pixels row by row, 32 bits
// each as QImage::Format_RGB32 holds them, nothing else.
inline QString prerenderedStartPictureName(int percent)
{
    return QStringLiteral(":/kotopal/start-%1.rgb32").arg(percent);
}

// The picture drawn from `svg` for `size` at `dpr` on white, as the window shows it.
inline QImage renderStartPicture(const QString &svg, QSize size, qreal dpr)
{
    QImage image(size * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    QSvgRenderer renderer(svg);
    QPainter p(&image);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

// The picture for `size` at `dpr`: the one rendered at build time where there is one,
// otherwise drawn from the SVG now. `prerendered` tells which it was.
QPixmap startPicture(QSize size, qreal dpr, bool *prerendered = nullptr);

} // namespace kotopal
