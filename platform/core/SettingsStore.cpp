// Settings kept with QSettings.
#include "platform/core/SettingsStore.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace kotopal {

// Keeps text values in one INI file per application, and on top of any SettingsStore reads and
// writes one integer flag as text. Each call opens its own QSettings, so the store object holds no
// state between calls.
std::optional<QString> QSettingsStore::value(const QString &application, const QString &section,
                                             const QString &key) const
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, u"Kotopal"_s, application);
    const QString full = section + u'/' + key;
    // Tells a missing key (nullopt) from one stored with an empty value.
    if (!s.contains(full))
        return std::nullopt;
    return s.value(full).toString();
}

bool QSettingsStore::setValue(const QString &application, const QString &section,
                              const QString &key, const QString &value)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, u"Kotopal"_s, application);
    s.setValue(section + u'/' + key, value);
    // Writes the change out now, so that status() can report a failed write.
    s.sync();
    return s.status() == QSettings::NoError;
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
