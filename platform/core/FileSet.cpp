// Replacing several files as one unit.
#include "platform/core/FileSet.h"

#include "platform/core/NativeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <latch>
#include <vector>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

struct Staged {
    QString target;
    QString tempName;
    native::FileHandle fd = native::kNoFile;
};

Error writeError(const QString &path, int err)
{
    return Error{ErrorCode::WriteFailed, path, native::errorText(err)};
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
    if (native::isLink(path))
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
        if (s.fd != native::kNoFile)
            native::close(s.fd);
        s.fd = native::kNoFile;
        if (!s.tempName.isEmpty())
            native::removeFile(s.tempName);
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

    std::vector<Staged> staged;
    staged.reserve(size_t(files.size()));
    for (const FileReplacement &f : files) {
        const QFileInfo info(f.path);
        Staged s;
        s.target = f.path;
        // A short name of its own, so that a long target name needs no longer one.
        if (const int err = native::createTemporary(info.absolutePath(), &s.fd, &s.tempName);
            err != 0) {
            discard(staged);
            return writeError(f.path, err);
        }
        staged.push_back(s);
        int err = native::takePermissionsOf(s.fd, f.path);
        if (err == 0)
            err = native::writeAll(s.fd, f.bytes);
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
            syncErrors[i] =
                options.sync ? options.sync(fd, staged[i].target) : native::syncData(fd);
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
        const int err = native::close(staged[i].fd);
        staged[i].fd = native::kNoFile;
        if (err != 0) {
            const QString target = staged[i].target;
            discard(staged);
            return writeError(target, err);
        }
    }

    // The point of no return: each rename replaces one old file whole.
    for (size_t i = 0; i < staged.size(); ++i) {
        if (const int err = native::replaceWith(staged[i].tempName, staged[i].target); err != 0) {
            const QString target = staged[i].target;
            std::vector<Staged> rest(staged.begin() + qsizetype(i), staged.end());
            discard(rest);
            return Error{ErrorCode::Other, target, native::errorText(err)};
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
