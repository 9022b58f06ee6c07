// The design's font faces mapped to the Japanese families installed here.
#pragma once

#include <QFont>
#include <QString>

namespace kotopal {

// "ＭＳ ゴシック" (fixed pitch) and "ＭＳ Ｐゴシック" (proportional), sizes in points.
QFont gothic(double points, bool bold = false, bool italic = false);
QFont pGothic(double points, bool bold = false, bool italic = false);
// Any design face name; unknown names fall back to the proportional Gothic.
QFont designFont(const QString &face, double points, bool bold = false, bool italic = false);

} // namespace kotopal
