// What the library search says beyond its fixed captions.
#include "search/core/Messages.h"

using namespace Qt::StringLiterals;

namespace kotopal::messages::search {

// Result list ------------------------------------------------------------------------------

QString noteAfterSource(const QString &note)
{
    return u"　"_s + note;
}

} // namespace kotopal::messages::search
