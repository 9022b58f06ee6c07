// The application folder: where the program keeps Data/, syoken/ and its own files.
#pragma once

#include <QString>

namespace kotopal {

// The program's own folder when it can be written; otherwise the per-user data folder,
// seeded with the delivered Data/ on first use (the program installed system-wide).
QString resolveAppFolder(const QString &programFolder);

// Copies the files of `from` into `to` where `to` lacks them. Used to seed Data/.
bool seedFolder(const QString &from, const QString &to);

// Absolute path of a file of the application folder, whatever folder is current.
QString appFile(const QString &appFolder, const QString &relative);

} // namespace kotopal
