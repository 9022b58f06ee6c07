// Contrast of text colours.
#include "platform/Contrast.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPalette>
#include <QWidget>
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
    for (int i = 0; i < 200; ++i) {
        lightness = std::clamp(lightness + (darken ? -step : step), 0.0, 1.0);
        // Judged as it is painted: eight bits a channel (QColor keeps sixteen, which can sit
        // just above the line while the painted colour falls just below it).
        const QColor candidate(
            QColor::fromHslF(float(hue), float(saturation), float(lightness)).toRgb().rgb());
        if (worstRatio(candidate, backgrounds) >= minimum)
            return candidate;
        if (lightness <= 0.0 || lightness >= 1.0)
            break;
    }
    return darken ? QColor(Qt::black) : QColor(Qt::white);
}

namespace {
constexpr char kDesignColour[] = "kotopalDesignTextColour";

QColor backgroundBehind(const QWidget *widget)
{
    // A text box writes on its own base colour.
    if (auto *area = qobject_cast<const QAbstractScrollArea *>(widget))
        return area->viewport()->palette().color(area->viewport()->backgroundRole());
    if (widget->backgroundRole() == QPalette::Base)
        return widget->palette().color(QPalette::Base);
    // The nearest widget that paints a background of its own colour, else the window's. A
    // style sheet's palette holds every colour of the palette it was first applied to, so
    // it says nothing of a colour of its own.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const bool ownColour = w->autoFillBackground() && !w->testAttribute(Qt::WA_StyleSheetTarget)
                               && w->palette().isBrushSet(QPalette::Active, w->backgroundRole());
        if (ownColour || w->isWindow())
            return w->palette().color(w->backgroundRole());
    }
    return widget->palette().color(QPalette::Window);
}

void applyReadable(QWidget *widget)
{
    const QColor design = widget->property(kDesignColour).value<QColor>();
    const QColor readable = readableOn(design, {backgroundBehind(widget)});
    if (widget->palette().color(QPalette::WindowText) == readable
        && widget->palette().color(QPalette::Text) == readable)
        return;
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, readable);
    p.setColor(QPalette::Text, readable);
    widget->setPalette(p);
}

class PaletteFollower : public QObject {
public:
    explicit PaletteFollower(QWidget *followed) : QObject(followed), followed_(followed) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A palette change of the widget itself or of its window (which does not always pass
        // it on: not to a widget with a style sheet). Our own change of the text colour comes
        // back as a palette change too, and changes nothing the second time.
        if (event->type() == QEvent::PaletteChange && watched->isWidgetType())
            applyReadable(followed_);
        return false;
    }

private:
    QWidget *followed_;
};

} // namespace

void setReadableTextColour(QWidget *widget, const QColor &design)
{
    const bool following = widget->property(kDesignColour).isValid();
    widget->setProperty(kDesignColour, design);
    applyReadable(widget);
    if (!following) {
        auto *follower = new PaletteFollower(widget);
        widget->installEventFilter(follower);
        if (QWidget *window = widget->window(); window != widget)
            window->installEventFilter(follower);
    }
}

} // namespace kotopal
