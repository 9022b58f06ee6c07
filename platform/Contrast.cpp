// Contrast of text colours.
#include "platform/Contrast.h"

#include <algorithm>
#include <cmath>

namespace kotopal {

namespace {
// Measures contrast from linearised sRGB channels and moves a text colour's lightness until it is
// readable on every given background. The least favourable background decides.
double channel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double worstRatio(const QColor &text, const QList<QColor> &backgrounds)
{
    // 21 is the largest possible ratio, white on black: 1.05 / 0.05.
    double worst = 21.0;
    for (const QColor &b : backgrounds)
        worst = std::min(worst, contrastRatio(text, b));
    return worst;
}
} // namespace

double relativeLuminance(const QColor &c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor &text, const QList<QColor> &backgrounds, double minimum)
{
    if (backgrounds.isEmpty() || worstRatio(text, backgrounds) >= minimum)
        return text;
    double darkest = 1.0;
    for (const QColor &b : backgrounds)
        darkest = std::min(darkest, relativeLuminance(b));
    // Light backgrounds take darker text, dark ones lighter text.
    const bool darken = darkest > 0.18;
    const QColor hsl = text.toHsl();
    const double hue = hsl.hslHueF();
    const double saturation = hsl.hslSaturationF();
    double lightness = hsl.lightnessF();
    const double step = 0.005;
    // 200 steps of 0.005 span the whole lightness range, so any start can reach its end.
    for (int i = 0; i < 200; ++i) {
        lightness = std::clamp(lightness + (darken ? -step : step), 0.0, 1.0);
        const QColor candidate =
            QColor::fromHslF(float(hue), float(saturation), float(lightness)).toRgb();
        if (worstRatio(candidate, backgrounds) >= minimum)
            return candidate;
        if (lightness <= 0.0 || lightness >= 1.0)
            break;
    }
    // The end of the range is the best this direction offers, even if it stays below the minimum.
    return darken ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace kotopal
