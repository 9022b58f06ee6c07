// The class data sets last loaded or saved, which the load dialog lists first.
#pragma once

#include <QString>
#include <QStringList>

namespace kotopal {

class SettingsStore;

inline constexpr int kRecentSetsKept = 5;

// `recent` with `setName` at the front, once, no more than kRecentSetsKept.
QStringList withRecentSet(QStringList recent, const QString &setName);

// Kept in the settings store (application "Kotopal", section "classsheet", key "recentSets").
QStringList readRecentSets(const SettingsStore &settings);
void writeRecentSets(SettingsStore &settings, const QStringList &recent);
void rememberRecentSet(SettingsStore &settings, const QString &setName);

// The marker files `markerNames` (as the folder lists them, "<set>.dta") with those of the
// recent sets first, most recent first; the others keep their order.
QStringList recentSetsFirst(const QStringList &markerNames, const QStringList &recent);

} // namespace kotopal
