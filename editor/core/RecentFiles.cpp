// Recently used files of the editor.
#include "editor/core/RecentFiles.h"

#include "platform/core/RecentList.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
const RecentListKey kWhere{u"Kotopal"_s, u"editor"_s, u"recent"_s};

QString cleanPath(const QString &path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}
} // namespace

QStringList withRecentFile(QStringList list, const QString &path)
{
    if (path.isEmpty())
        return list; // an empty path would clean to the current folder
    // The same file by its clean absolute path, however it was written before.
    return withRecentEntry(
        std::move(list), cleanPath(path), kRecentFilesKept,
        [](const QString &a, const QString &b) { return cleanPath(a) == cleanPath(b); });
}

QStringList readRecentFiles(const SettingsStore &settings)
{
    return readRecentList(settings, kWhere, kRecentFilesKept,
                          [](const QString &line) { return QDir::isAbsolutePath(line); });
}

void writeRecentFiles(SettingsStore &settings, const QStringList &list)
{
    writeRecentList(settings, kWhere, list);
}

} // namespace kotopal
