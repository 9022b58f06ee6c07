// A list of things last used, newest first, kept in the settings store as one text of lines:
// what the editor's recent files and the class sheet's recent sets have in common.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kotopal {

class SettingsStore;

// Where the settings store keeps a list.
struct RecentListKey {
    QString application;
    QString section;
    QString key;
};

// Whether two entries name the same thing (by default: equal text).
using SameEntry = std::function<bool(const QString &, const QString &)>;

// `list` with `entry` at the front, every entry that is the same as it removed, no more than
// `kept` entries. An empty entry, or one with a line break (the store keeps one entry a line),
// leaves `list` as it is.
QStringList withRecentEntry(QStringList list, const QString &entry, int kept,
                            const SameEntry &same = {});

// The list as the store keeps it: one entry a line, blank lines and repeats left out, and the
// lines `accept` refuses (when given); no more than `kept` entries.
QStringList readRecentList(const SettingsStore &settings, const RecentListKey &where, int kept,
                           const std::function<bool(const QString &)> &accept = {});
// Writes `list` back; false when the store could not keep it.
bool writeRecentList(SettingsStore &settings, const RecentListKey &where, const QStringList &list);

} // namespace kotopal
