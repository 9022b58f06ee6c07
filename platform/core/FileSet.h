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
#include <optional>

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
    // Where the journal of the switch is kept (kJournalName). With one, the switch from the
    // old files to the new ones is a single step across a crash: the journal is made durable
    // once every new file is, before the first rename, and a switch cut after that point is
    // completed by finishInterruptedReplace (before it, only temporary files are left, which
    // removeLeftoverTemporaries removes). Without one, a crash during the renames can leave
    // some old files beside new ones.
    QString journalFolder;
    // Called at each step of the switch: -1 when every new file is durable and no journal is
    // written yet, 0 once the journal is, k after the k-th rename, files.size() + 1 once the
    // removals and folder syncs are done and the journal is still there. (For tests that cut
    // a save at each of those points.)
    std::function<void(int step)> progress;
};

// The journal of a switch in progress, in its FileSetOptions::journalFolder.
inline constexpr char16_t kJournalName[] = u".kotopal-journal";

// Replaces every `files[i].path` with its bytes; the renames run in the given order.
// Refused before any write: a target that is a symbolic link (also a dangling one) or a
// folder (SymbolicLink, WriteFailed), a read-only target, a missing or read-only folder.
// An existing target keeps its permission bits. A failure while writing or syncing is a
// WriteFailed error and every old file is unchanged. Only a rename can fail after the
// point of no return (it does not, short of the system failing); `replaced` then lists the
// targets already replaced, and is left empty otherwise.
Result<> replaceFiles(const QList<FileReplacement> &files, const FileSetOptions &options = {},
                      QStringList *replaced = nullptr);

// What finishInterruptedReplace found and did.
struct InterruptedReplace {
    bool found = false;           // a journal was there
    QStringList targets;          // every file the interrupted switch was replacing
    QStringList notCompleted;     // targets that could not be given their new content
    std::optional<Error> problem; // why not (or why the journal itself could not be used)
    bool completed() const { return !problem.has_value(); }
};

// Completes a switch that a crash (or a power cut) cut after its journal in `journalFolder`
// was durable: every new file still waiting under its temporary name takes its target's
// place, the removals are done, the folders are synced and the journal goes. Run before the
// files are used again (at the start, before a load) and by replaceFiles itself. A journal
// that names anything other than the program's temporary files beside their targets is not
// followed (and stays, reported as the problem).
InterruptedReplace finishInterruptedReplace(const QString &journalFolder);

// The targets a journal in `journalFolder` names, when one is waiting to be completed.
QStringList pendingReplaceTargets(const QString &journalFolder);

// Removes the program's temporary files (native::isTemporaryName) left in `folder` by a
// write that was cut, except those a waiting journal still needs. Returns how many went.
int removeLeftoverTemporaries(const QString &folder);

} // namespace kotopal
