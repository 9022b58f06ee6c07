// A folder on a file system that is full, for proving that every writer of the program fails
// cleanly when the disk is. As root the folder is a small tmpfs the fixture mounts itself and
// fills to the last byte, so writes fail with the system's own "no space left" error. Without
// root, writes are made to fail the same way a full disk makes them fail, from the system's
// side: the file-size limit of the process (RLIMIT_FSIZE) is lowered, so every write beyond a
// few bytes fails (EFBIG instead of ENOSPC). Either way the program's real writers run
// unchanged. On Windows (under Wine) the folder is on a drive the test run maps to a small
// tmpfs of its own (KOTOPAL_FULL_DRIVE, e.g. "K:"), filled the same way; the tests that use it
// take turns.
#pragma once

#include <QString>
#include <QTemporaryDir>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace kotopal::test {

class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    // The folder to put the old files in before fill(); empty when neither way is possible.
    QString path() const { return path_; }
    bool usable() const { return !path_.isEmpty(); }
    // True when the folder is a real full file system (then the reason is "no space left").
    bool isRealFileSystem() const { return mounted_; }
    QString file(const QString &relative) const;

    // Makes the file system full: from now on a write of more than a few bytes fails.
    void fill();
    // Fills it and then gives back about `leftBytes` (whole pages): a write larger than that
    // is taken in part before the disk is full. Only on the real file system.
    void fillLeaving(qint64 leftBytes);
    // Gives the space back (the fill is also undone by the destructor).
    void release();

private:
    QTemporaryDir base_;
    QString path_;
    bool mounted_ = false;
    bool limited_ = false;
#ifndef _WIN32
    rlimit savedLimit_{};
#endif
};

} // namespace kotopal::test
