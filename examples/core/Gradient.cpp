// Background gradient of the example screens.
#include "examples/core/Gradient.h"

#include <cmath>

namespace kotopal {

int roundHalfEven(float v)
{
    const float f = std::floor(v);
    const float d = v - f;
    const int base = int(f);
    if (d > 0.5f)
        return base + 1;
    if (d < 0.5f)
        return base;
    return (base % 2 == 0) ? base : base + 1;
}

int gradientLineCount(double innerWidthTwips, double twipsPerUnit)
{
    // Keeps a zero or negative unit out of the division.
    if (twipsPerUnit <= 0)
        return 0;
    return int(std::lround(innerWidthTwips / twipsPerUnit));
}

QList<GradientLine> gradientLines(quint32 start, quint32 end, int count)
{
    QList<GradientLine> lines;
    if (count <= 0)
        return lines;
    const qint16 r1 = redPart(start), g1 = greenPart(start), b1 = bluePart(start);
    const float stepR = float(redPart(end) - r1) / float(count);
    const float stepG = float(greenPart(end) - g1) / float(count);
    const float stepB = float(bluePart(end) - b1) / float(count);
    lines.reserve(count);
    // The end colour itself is not reached: red 0 to 100 over four lines gives 0, 25, 50, 75.
    for (int i = 0; i < count; ++i) {
        lines.append({roundHalfEven(float(r1) + stepR * float(i)),
                      roundHalfEven(float(g1) + stepG * float(i)),
                      roundHalfEven(float(b1) + stepB * float(i))});
    }
    return lines;
}

} // namespace kotopal
