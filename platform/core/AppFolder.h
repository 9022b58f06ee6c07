// The application folder: where the program keeps Data/, syoken/ and its own files.
#pragma once

#include <QString>

namespace kotopal {

struct LibraryUpdateReport;

// The program's own folder for a portable copy (Data/ beside the program) that can be
// written; otherwise — an installed copy, or a folder that cannot be written — the per-user
// data folder, seeded with the delivered Data/ on first use and brought to each new edition
// of it; `update` (when given) tells what that did.
QString resolveAppFolder(const QString &programFolder, LibraryUpdateReport *update = nullptr);

// The file the Windows installer puts beside the program it installs.
inline constexpr char16_t kInstalledMark[] = u"kotopal-installed.txt";

// Whether the program is an installed copy: the installer's mark beside it, or no Data/ beside
// it and the library in ../share/kotopal/Data. Decided before any question of permissions.
bool isInstalledCopy(const QString &programFolder);

// The delivered example library: Data/ beside the program (a build or a copy the teacher
// unpacked), else the installed share folder (<prefix>/bin → <prefix>/share/kotopal/Data).
QString deliveredDataFolder(const QString &programFolder);

// The one per-user folder of an installed copy: <XDG data home>/kotopal; on Windows
// %APPDATA%\Kotopal.
QString userAppFolder();

// Earlier versions kept the per-user files in <XDG data home>/Kotopal/Kotopal (organisation
// and application both named). Moves what is there into `to`, once: a file `to` already has
// stays as it is in both places, so nothing is lost. True when nothing was left behind.
bool carryOverEarlierUserFolder(const QString &from, const QString &to);
QString earlierUserAppFolder();

// Copies the files of `from` into `to` where `to` lacks them. Used to seed Data/.
bool seedFolder(const QString &from, const QString &to);

// Where files the teacher writes and must find again are offered: the application folder
// when it is the program's own, visible one; the user's documents folder when it is the hidden
// per-user folder of an installed copy.
QString teacherFilesFolder(const QString &appFolder);

// What a cut write left in the application folder, put right at the start (with the single-
// instance lock held, so no other copy is writing): a set switch whose journal is there is
// completed (finishInterruptedReplace), and the program's own temporary files are removed
// from the folder, syoken/, Data/ and Data/extra/. The message when the switch could not be
// completed is left to the load of that set.
void tidyAppFolder(const QString &appFolder);

// Absolute path of a file of the application folder, whatever folder is current.
QString appFile(const QString &appFolder, const QString &relative);

} // namespace kotopal
