// The per-user folder of an installed copy, pointed into a test's own folder: through
// XDG_DATA_HOME on Linux, through APPDATA on Windows (%APPDATA%\Kotopal).
#pragma once

#include <QDir>
#include <QString>

namespace kotopal::test {

inline void pointUserFolderAt(const QString &home)
{
#ifdef _WIN32
    qputenv("APPDATA", QDir::toNativeSeparators(home).toUtf8());
#endif
    qputenv("XDG_DATA_HOME", home.toUtf8());
}

// The per-user folder userAppFolder() gives after pointUserFolderAt(home).
inline QString userFolderIn(const QString &home)
{
#ifdef _WIN32
    return QDir::cleanPath(home + QStringLiteral("/Kotopal"));
#else
    return QDir::cleanPath(home + QStringLiteral("/kotopal"));
#endif
}

} // namespace kotopal::test
