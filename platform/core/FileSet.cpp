// Replacing several files as one unit.
#include "platform/core/FileSet.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <latch>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

struct Staged {
    QString target;
    QByteArray tempName; // encoded for the system
    int fd = -1;
};

Error writeError(const QString &path, int err)
{
    return Error{ErrorCode::WriteFailed, path, qt_error_string(err)};
}

Error writeError(const QString &path, const QString &reason)
{
    return Error{ErrorCode::WriteFailed, path, reason};
}

// What stands in the way of replacing `path`, checked before anything is written. The
// permission bits decide, not access(): a read-only file or folder stays read-only for
// every user, root included, as a read-only attribute does on Windows.
std::optional<Error> targetProblem(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return Error{ErrorCode::SymbolicLink, path,
                     u"プログラムのフォルダーには、リンクを通して書き込みません。"_s};
    if (info.exists() && info.isDir())
        return writeError(path, u"同じ名前のフォルダーがあります。"_s);
    if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner))
        return writeError(path, u"ファイルは読み取り専用です。"_s);
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return writeError(path, u"保存先のフォルダーがありません。"_s);
    if (!(folder.permissions() & QFileDevice::WriteOwner))
        return writeError(path, u"保存先のフォルダーに書き込めません（読み取り専用です）。"_s);
    return std::nullopt;
}

mode_t newFileMode()
{
    // Read the umask without a window in which files would be made without it: no other
    // thread of the program creates files.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

int writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += n;
        left -= n;
    }
    return 0;
}

// The threads that make a set durable. A set's files are synced all at once, so that the
// system can write them out together (a USB stick or a network folder takes a long time for
// every sync); the threads stay a while after a save instead of being started again for
// every one, which costs more than the syncs themselves on a fast disk.
class SyncThreads : public QThreadPool {
public:
    SyncThreads()
    {
        setMaxThreadCount(64);
        setExpiryTimeout(5 * 60 * 1000);
        setObjectName(u"sync"_s);
    }
};

QThreadPool &syncThreads()
{
    static SyncThreads pool;
    return pool;
}

void discard(std::vector<Staged> &staged)
{
    for (Staged &s : staged) {
        if (s.fd >= 0)
            ::close(s.fd);
        s.fd = -1;
        if (!s.tempName.isEmpty())
            ::unlink(s.tempName.constData());
    }
}

} // namespace

Result<> replaceFiles(const QList<FileReplacement> &files, const FileSetOptions &options,
                      QStringList *replaced)
{
    if (replaced)
        replaced->clear();
    for (const FileReplacement &f : files) {
        if (std::optional<Error> problem = targetProblem(f.path))
            return *problem;
    }

    const mode_t freshMode = newFileMode();
    std::vector<Staged> staged;
    staged.reserve(size_t(files.size()));
    for (const FileReplacement &f : files) {
        const QFileInfo info(f.path);
        Staged s;
        s.target = f.path;
        // A short name of its own, so that a long target name needs no longer one.
        s.tempName = QFile::encodeName(info.absolutePath()) + "/.kotopal-XXXXXX";
        s.fd = ::mkostemp(s.tempName.data(), O_CLOEXEC);
        if (s.fd < 0) {
            const int err = errno;
            s.tempName.clear();
            discard(staged);
            return writeError(f.path, err);
        }
        staged.push_back(s);
        struct stat old {};
        const mode_t mode = ::stat(QFile::encodeName(f.path).constData(), &old) == 0
                                ? (old.st_mode & 07777)
                                : freshMode;
        int err = ::fchmod(s.fd, mode) != 0 ? errno : 0;
        if (err == 0)
            err = writeAll(s.fd, f.bytes);
        if (err != 0) {
            discard(staged);
            return writeError(f.path, err);
        }
    }

    // Every temporary file is complete; make them durable side by side.
    std::vector<int> syncErrors(staged.size(), 0);
    {
        auto syncOne = [&](size_t i) {
            const int fd = staged[i].fd;
            syncErrors[i] = options.sync ? options.sync(fd, staged[i].target)
                                         : (::fdatasync(fd) == 0 ? 0 : errno);
        };
        // The last file is synced here while the others are synced by the pool.
        const size_t others = staged.empty() ? 0 : staged.size() - 1;
        std::latch done{std::ptrdiff_t(others)};
        for (size_t i = 0; i < others; ++i) {
            syncThreads().start([&, i] {
                syncOne(i);
                done.count_down();
            });
        }
        if (!staged.empty())
            syncOne(staged.size() - 1);
        done.wait();
    }
    for (size_t i = 0; i < staged.size(); ++i) {
        if (syncErrors[i] != 0) {
            const QString target = staged[i].target;
            const int err = syncErrors[i];
            discard(staged);
            return writeError(target, err);
        }
    }
    for (size_t i = 0; i < staged.size(); ++i) {
        // Some file systems (network folders) report a failed write only here.
        const int rc = ::close(staged[i].fd);
        staged[i].fd = -1;
        if (rc != 0 && errno != EINTR) {
            const int err = errno;
            const QString target = staged[i].target;
            discard(staged);
            return writeError(target, err);
        }
    }

    // The point of no return: each rename replaces one old file whole.
    for (size_t i = 0; i < staged.size(); ++i) {
        if (::rename(staged[i].tempName.constData(),
                     QFile::encodeName(staged[i].target).constData())
            != 0) {
            const int err = errno;
            const QString target = staged[i].target;
            std::vector<Staged> rest(staged.begin() + qsizetype(i), staged.end());
            discard(rest);
            return Error{ErrorCode::Other, target, qt_error_string(err)};
        }
        staged[i].tempName.clear();
        if (replaced)
            replaced->append(staged[i].target);
    }
    for (const QString &path : options.removeAfter)
        QFile::remove(path);
    if (replaced)
        replaced->clear();
    return {};
}

} // namespace kotopal
