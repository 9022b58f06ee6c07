// Replacing several files as one unit, as a class data set must be: every new content is
// written to a temporary file beside its target and made durable first, and only when all
// of them are complete are they renamed over their targets. A failure before that point
// leaves every old file exactly as it was. The syncs run side by side, so a slow disk
// (a USB stick, a network folder) costs about one sync for the whole set, not one per file.
#pragma once

#include "platform/core/NativeFile.h"
#include "platform/core/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kotopal {

struct FileReplacement {
    QString path;
    QByteArray bytes;
};

struct FileSetOptions {
    // Makes one written temporary file durable; returns 0 or the system's error number.
    // Empty means native::syncData. (Tests make one file's sync fail; benchmarks stand in a
    // slow disk.)
    std::function<int(native::FileHandle file, const QString &targetPath)> sync;
    // Files removed once the whole set is in place (a stale backup, say).
    QStringList removeAfter;
};

// Replaces every `files[i].path` with its bytes; the renames run in the given order.
// Refused before any write: a target that is a symbolic link (also a dangling one) or a
// folder (SymbolicLink, WriteFailed), a read-only target, a missing or read-only folder.
// An existing target keeps its permission bits. A failure while writing or syncing is a
// WriteFailed error and every old file is unchanged. Only a rename can fail after the
// point of no return (it does not, short of the system failing); `replaced` then lists the
// targets already replaced, and is left empty otherwise.
Result<> replaceFiles(const QList<FileReplacement> &files, const FileSetOptions &options = {},
                      QStringList *replaced = nullptr);

} // namespace kotopal
