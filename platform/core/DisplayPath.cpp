// The native spelling of paths in messages.
#include "platform/core/DisplayPath.h"

#include <QDir>

namespace kotopal {

QString displayPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace kotopal
