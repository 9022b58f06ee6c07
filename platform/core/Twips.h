// Design geometry is in twips (1/1440 inch); at 96 dpi a pixel is 15 twips.
#pragma once

#include <QRect>
#include <cmath>

namespace kotopal {

constexpr int twipsToPixels(double twips)
{
    return int(twips >= 0 ? twips / 15.0 + 0.5 : twips / 15.0 - 0.5);
}
constexpr double pixelsToTwips(int pixels)
{
    return pixels * 15.0;
}
constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}
// A size in a screen's own drawing unit (twips per unit across) in pixels.
constexpr int unitsToPixels(double units, double twipsPerUnit)
{
    return twipsToPixels(units * twipsPerUnit);
}

} // namespace kotopal
