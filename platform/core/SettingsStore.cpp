// Settings kept with QSettings.
#include "platform/core/SettingsStore.h"

#include "platform/core/BoundedRead.h"
#include "platform/core/NativeFile.h"
#include "platform/core/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
constexpr qint64 kSettingsFileLimit = 16 * 1024 * 1024;

// QSettings opens its file with a plain open: a pipe there would stop the program and a link to
// a device would never end. Such a file is taken as no settings.
bool readableSettingsFile(const QString &path)
{
    const QFileInfo info(path);
    return !info.exists() || (info.isFile() && info.size() <= kSettingsFileLimit);
}

// Where QSettings keeps an application's INI file in the user's scope (constructing one to ask
// would already read the file).
QString settingsFile(const QString &application)
{
#ifdef Q_OS_WIN
    // The roaming profile, as QSettings keeps an INI file on Windows (%APPDATA%), not the
    // local one that the generic configuration location gives there.
    if (const QString roaming = qEnvironmentVariable("APPDATA"); !roaming.isEmpty())
        return QDir::fromNativeSeparators(roaming) + u"/Kotopal/"_s + application + u".ini"_s;
#endif
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/Kotopal/"_s
           + application + u".ini"_s;
}
} // namespace

QString QSettingsStore::fileOf(const QString &application)
{
    return settingsFile(application);
}

std::optional<QString> QSettingsStore::value(const QString &application, const QString &section,
                                             const QString &key) const
{
    const QString path = settingsFile(application);
    if (!readableSettingsFile(path))
        return std::nullopt;
    const QSettings s(path, QSettings::IniFormat);
    const QString full = section + u'/' + key;
    if (!s.contains(full))
        return std::nullopt;
    return s.value(full).toString();
}

bool QSettingsStore::setValue(const QString &application, const QString &section,
                              const QString &key, const QString &value)
{
    // QSettings writes its file through a buffered QSaveFile that reports success when the
    // disk fills during the write, leaving the file cut. So QSettings only edits a scratch
    // copy; the copy is read back to check it holds the value, and the program's own atomic
    // writer replaces the settings file with it (or leaves the old one, when it cannot).
    const QString path = settingsFile(application);
    const QString full = section + u'/' + key;
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    const QString work = scratch.filePath(u"settings.ini"_s);
    if (QFileInfo::exists(path) || native::isLink(path)) {
        const Result<QByteArray> old = readRegularFile(path, kSettingsFileLimit);
        if (!old || !writeFileAtomically(work, *old).ok())
            return false;
    }
    {
        QSettings s(work, QSettings::IniFormat);
        s.setValue(full, value);
        s.sync();
        if (s.status() != QSettings::NoError)
            return false;
    }
    {
        const QSettings check(work, QSettings::IniFormat);
        if (check.status() != QSettings::NoError || check.value(full).toString() != value)
            return false;
    }
    const Result<QByteArray> bytes = readRegularFile(work, kSettingsFileLimit);
    if (!bytes || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return writeFileAtomically(path, *bytes).ok();
}

int readReminderFlag(const SettingsStore &store)
{
    const auto v =
        store.value(QString::fromUtf16(kReminderApplication), QString::fromUtf16(kReminderSection),
                    QString::fromUtf16(kReminderKey));
    if (!v)
        return 0;
    bool ok = false;
    // " 1 " reads as 1; "abc" or an empty text fails to convert and gives 0.
    const int n = v->trimmed().toInt(&ok);
    return ok ? n : 0;
}

void writeReminderFlag(SettingsStore &store, int value)
{
    store.setValue(QString::fromUtf16(kReminderApplication), QString::fromUtf16(kReminderSection),
                   QString::fromUtf16(kReminderKey), QString::number(value));
}

} // namespace kotopal
