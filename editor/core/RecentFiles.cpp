// Recently used files of the editor.
#include "editor/core/RecentFiles.h"

#include "platform/core/SettingsStore.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
const QString kApplication = u"Kotopal"_s;
const QString kSection = u"editor"_s;
const QString kKey = u"recent"_s;

QString cleanPath(const QString &path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}
} // namespace

QStringList withRecentFile(QStringList list, const QString &path)
{
    if (path.isEmpty() || path.contains(u'\n') || path.contains(u'\r'))
        return list;
    const QString clean = cleanPath(path);
    list.removeIf([&clean](const QString &p) { return cleanPath(p) == clean; });
    list.prepend(clean);
    if (list.size() > kRecentFilesKept)
        list.resize(kRecentFilesKept);
    return list;
}

QStringList readRecentFiles(const SettingsStore &settings)
{
    const QString text = settings.value(kApplication, kSection, kKey).value_or(QString());
    QStringList list;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(line) && !list.contains(line) && list.size() < kRecentFilesKept)
            list.append(line);
    }
    return list;
}

void writeRecentFiles(SettingsStore &settings, const QStringList &list)
{
    settings.setValue(kApplication, kSection, kKey, list.join(u'\n'));
}

} // namespace kotopal
