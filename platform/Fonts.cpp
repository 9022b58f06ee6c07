// Japanese font families for the design's faces.
#include "platform/Fonts.h"

#include <QStringList>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
// Builds fonts from ordered lists of Japanese families and recolours widgets through their
// palettes. designFont chooses between gothic and pGothic by face name; both pass their own family
// list to make, whose sans-serif hint guides Qt's choice when none of the families is installed.
QFont make(const QStringList &families, double points, bool bold, bool italic)
{
    QFont f;
    f.setFamilies(families);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    f.setStyleHint(QFont::SansSerif);
    return f;
}
} // namespace

QFont gothic(double points, bool bold, bool italic)
{
    return make(
        {u"IPAGothic"_s, u"Noto Sans Mono CJK JP"_s, u"Noto Sans CJK JP"_s, u"IPAexGothic"_s},
        points, bold, italic);
}

QFont pGothic(double points, bool bold, bool italic)
{
    return make({u"IPAPGothic"_s, u"Noto Sans CJK JP"_s, u"IPAexGothic"_s, u"IPAGothic"_s}, points,
                bold, italic);
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette p = widget->palette();
    // Labels draw with WindowText and text boxes with Text, so both roles are set.
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    widget->setPalette(p);
}

void setBackgroundColour(QWidget *widget, const QColor &colour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Base, colour);
    widget->setPalette(p);
    // Without this a plain child widget lets its parent show through, and the Window colour stays
    // invisible.
    widget->setAutoFillBackground(true);
}

QFont designFont(const QString &face, double points, bool bold, bool italic)
{
    // Exact match only: any other spelling gets the proportional font.
    if (face == u"ＭＳ ゴシック"_s || face == u"MS Gothic"_s)
        return gothic(points, bold, italic);
    return pGothic(points, bold, italic);
}

} // namespace kotopal
