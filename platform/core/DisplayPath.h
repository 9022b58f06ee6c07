// How a message shows a file or folder to the teacher: in the system's own spelling, with
// backslashes on Windows (C:\Users\…\syoken\a.txt), as Explorer and the file dialogs show it.
// Every message that names a path goes through displayPath(), and tests compare with it.
#pragma once

#include <QString>

namespace kotopal {

// `path` as the system writes it: the separators native, nothing else changed (a relative
// path stays relative, so that a message names the file as the caller knew it).
QString displayPath(const QString &path);

} // namespace kotopal
