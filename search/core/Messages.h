// What the library search says beyond its fixed captions. Kept here so that the wording can
// be read and changed without reading the search's code.
#pragma once

#include <QString>

namespace kotopal::messages::search {

// Result list (ResultView) ----------------------------------------------------------------

// A result's note ("3人に使用中") as it follows the result's category on its line.
QString noteAfterSource(const QString &note);

} // namespace kotopal::messages::search
