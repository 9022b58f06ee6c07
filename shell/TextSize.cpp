// The size of the screens' text.
#include "shell/TextSize.h"

#include <QApplication>
#include <algorithm>
#include <cmath>

namespace kotopal {

// Derives a text scale from the application font and applies scales to design fonts.
double systemTextScale()
{
    const double points = QApplication::font().pointSizeF();
    // A font sized in pixels reports -1 points.
    if (points <= 0)
        return 1.0;
    return std::clamp(points / kDesignInterfacePoints, 1.0, 2.0);
}

QFont scaledFont(QFont design, double scale)
{
    // 9 points at 1.3 is 11.7, rounded to 11.75.
    if (scale != 1.0)
        design.setPointSizeF(std::round(design.pointSizeF() * scale * 4) / 4);
    return design;
}

} // namespace kotopal
