// Refuses a second copy of the program: a lock file that a crashed copy does not leave stuck.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace kotopal {

class SingleInstance {
public:
    // `lockPath` defaults to a file in the user's runtime (or temporary) folder.
    explicit SingleInstance(QString lockPath = defaultLockPath());
    // True when this copy is the only one running (and now holds the lock).
    bool acquire();
    static QString defaultLockPath();

private:
    std::unique_ptr<QLockFile> lock_;
};

} // namespace kotopal
