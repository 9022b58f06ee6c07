// The left-to-right gradient painted behind the controls of screens ① and ②.
#pragma once

#include <QList>
#include <QtGlobal>

namespace kotopal {

// A colour value laid out as 0x00BBGGRR, and its parts.
constexpr quint32 rgbValue(int r, int g, int b)
{
    return quint32(r & 0xFF) | (quint32(g & 0xFF) << 8) | (quint32(b & 0xFF) << 16);
}
constexpr qint16 redPart(quint32 colour)
{
    return qint16(colour & 0xFF);
}
constexpr qint16 greenPart(quint32 colour)
{
    return qint16((colour >> 8) & 0xFF);
}
constexpr qint16 bluePart(quint32 colour)
{
    return qint16((colour >> 16) & 0xFF);
}

// The screens draw in a unit of this many twips across.
inline constexpr double kScreenTwipsPerUnitX = 14.92308;

struct GradientLine {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const GradientLine &, const GradientLine &) = default;
};

// Number of vertical lines for an inner width in twips: the width in drawing units,
// rounded to the nearest whole number.
int gradientLineCount(double innerWidthTwips, double twipsPerUnit = kScreenTwipsPerUnitX);

// Colour of each line i = 0 … count-1: start + step × i per part, step = (end - start) / count
// in single precision, each part rounded to the nearest integer, halves to even.
QList<GradientLine> gradientLines(quint32 start, quint32 end, int count);

// Rounding to nearest with halves to the even neighbour.
int roundHalfEven(float v);

} // namespace kotopal
