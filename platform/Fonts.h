// The design's font faces mapped to the Japanese families installed here, and text colours.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace kotopal {

// "ＭＳ ゴシック" (fixed pitch) and "ＭＳ Ｐゴシック" (proportional), sizes in points.
QFont gothic(double points, bool bold = false, bool italic = false);
QFont pGothic(double points, bool bold = false, bool italic = false);
// The colour a label or a text box writes its text in.
void setTextColour(QWidget *widget, const QColor &colour);
// The colour a label or a text box fills its background with.
void setBackgroundColour(QWidget *widget, const QColor &colour);

// Any design face name; unknown names fall back to the proportional Gothic.
QFont designFont(const QString &face, double points, bool bold = false, bool italic = false);

} // namespace kotopal
