// The editor's 最近使ったファイル: the files last opened or saved, newest first, kept in the
// settings store as one text of lines.
#pragma once

#include <QString>
#include <QStringList>

namespace kotopal {

class SettingsStore;

inline constexpr int kRecentFilesKept = 8;

// `list` with `path` at the front: once only (the same file by its clean absolute path),
// no more than kRecentFilesKept.
QStringList withRecentFile(QStringList list, const QString &path);

// The list as the settings store keeps it (application "Kotopal", section "editor", key
// "recent"), and back; a line that names no absolute path is left out.
QStringList readRecentFiles(const SettingsStore &settings);
void writeRecentFiles(SettingsStore &settings, const QStringList &list);

} // namespace kotopal
