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
// "ＭＳ 明朝".
QFont mincho(double points, bool bold = false, bool italic = false);
// The font of the menus, message boxes and Qt's own dialogs: the application's font, in the
// interface face of Japanese Windows (Yu Gothic UI, else Meiryo UI) on Windows, the desktop's
// font elsewhere.
QFont interfaceFont();
// The colour a label or a text box writes its text in.
void setTextColour(QWidget *widget, const QColor &colour);
// The colour a label or a text box fills its background with.
void setBackgroundColour(QWidget *widget, const QColor &colour);

// Any design face name; unknown names fall back to the proportional Gothic.
QFont designFont(const QString &face, double points, bool bold = false, bool italic = false);

} // namespace kotopal
