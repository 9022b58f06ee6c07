// The per-user store of text values addressed by application, section and key.
#pragma once

#include <QString>
#include <optional>

namespace kotopal {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::optional<QString> value(const QString &application, const QString &section,
                                         const QString &key) const = 0;
    virtual bool setValue(const QString &application, const QString &section, const QString &key,
                          const QString &value) = 0;
};

// Kept with QSettings in the user's configuration folder (XDG_CONFIG_HOME), one INI file
// per application.
class QSettingsStore final : public SettingsStore {
public:
    std::optional<QString> value(const QString &application, const QString &section,
                                 const QString &key) const override;
    bool setValue(const QString &application, const QString &section, const QString &key,
                  const QString &value) override;
    // The INI file of `application`, where QSettings keeps it in the user's scope
    // (<XDG config home>/Kotopal/<application>.ini; %APPDATA%/Kotopal on Windows). Read only
    // when it is a regular file of at most 16 MB (a pipe there would stop the program);
    // written through writeFileAtomically.
    static QString fileOf(const QString &application);
};

// The one value the program keeps: the continue reminder flag.
inline constexpr char16_t kReminderApplication[] = u"Sazanami";
inline constexpr char16_t kReminderSection[] = u"startup";
inline constexpr char16_t kReminderKey[] = u"zdata";

// Reads the reminder flag as an integer; a missing or unreadable flag counts as 0.
int readReminderFlag(const SettingsStore &store);
void writeReminderFlag(SettingsStore &store, int value);

} // namespace kotopal
