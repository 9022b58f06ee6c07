// Japanese font families for the design's faces.
#include "platform/Fonts.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
// The faces of Japanese Windows come first (by their Japanese names, as Windows lists them, and
// their English ones), then the families of Linux: on each system the first one installed is
// taken, so Windows draws in the design's own faces and Linux in the nearest it has.
QStringList withWindowsFaces(const QStringList &windows, const QStringList &others)
{
#ifdef Q_OS_WIN
    return windows + others;
#else
    Q_UNUSED(windows);
    return others;
#endif
}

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
    return make(withWindowsFaces({u"ＭＳ ゴシック"_s, u"MS Gothic"_s},
                                 {u"IPAGothic"_s, u"Noto Sans Mono CJK JP"_s, u"Noto Sans CJK JP"_s,
                                  u"IPAexGothic"_s}),
                points, bold, italic);
}

QFont pGothic(double points, bool bold, bool italic)
{
    return make(withWindowsFaces(
                    {u"ＭＳ Ｐゴシック"_s, u"MS PGothic"_s},
                    {u"IPAPGothic"_s, u"Noto Sans CJK JP"_s, u"IPAexGothic"_s, u"IPAGothic"_s}),
                points, bold, italic);
}

QFont mincho(double points, bool bold, bool italic)
{
    QFont f = make(withWindowsFaces({u"ＭＳ 明朝"_s, u"MS Mincho"_s},
                                    {u"IPAMincho"_s, u"Noto Serif CJK JP"_s, u"IPAexMincho"_s}),
                   points, bold, italic);
    f.setStyleHint(QFont::Serif);
    return f;
}

QFont interfaceFont()
{
    // Elsewhere the desktop's own font stays, as the desktop's settings give it.
    QFont f = QApplication::font();
    const QStringList families =
        withWindowsFaces({u"Yu Gothic UI"_s, u"Meiryo UI"_s, u"メイリオ"_s}, {});
    if (!families.isEmpty())
        f.setFamilies(families + f.families() + QStringList{f.family()});
    return f;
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
    if (face == u"ＭＳ ゴシック"_s || face == u"MS Gothic"_s)
        return gothic(points, bold, italic);
    if (face == u"ＭＳ 明朝"_s || face == u"MS Mincho"_s || face == u"ＭＳ Ｐ明朝"_s
        || face == u"MS PMincho"_s)
        return mincho(points, bold, italic);
    return pGothic(points, bold, italic);
}

} // namespace kotopal
