// Single-instance lock.
#include "platform/core/SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace kotopal {

SingleInstance::SingleInstance(QString lockPath) : lock_(std::make_unique<QLockFile>(lockPath))
{
    // A lock whose process is gone is stale at once; QLockFile checks the process id.
    lock_->setStaleLockTime(0);
}

bool SingleInstance::acquire()
{
    if (lock_->isLocked())
        return true;
    if (lock_->tryLock(0))
        return true;
    if (lock_->error() == QLockFile::LockFailedError) {
        // Held by a live process (a crashed copy's lock is removed by tryLock already).
        return false;
    }
    // The lock could not even be created (folder not writable): do not stop the teacher.
    return true;
}

QString SingleInstance::defaultLockPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QDir(dir).filePath(u"kotopal.lock"_s);
}

} // namespace kotopal
