// Replacing several files as one unit.
#include "platform/core/FileSet.h"

#include "platform/core/BoundedRead.h"
#include "platform/core/NativeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSemaphore>
#include <QSet>
#include <QThreadPool>
#include <QUrl>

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
#ifndef Q_OS_WIN
    // On Windows a folder's read-only attribute says nothing about writing into it (Documents
    // and every customised folder carry it): there the temporary file's creation decides.
    if (!(folder.permissions() & QFileDevice::WriteOwner))
        return writeError(path, u"保存先のフォルダーに書き込めません（読み取り専用です）。"_s);
#endif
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

// The temporary files this process is writing now (a write may run on another thread, as the
// export does): never taken for leftovers.
class InFlight {
public:
    void add(const QString &path)
    {
        QMutexLocker lock(&mutex_);
        paths_.insert(QDir::cleanPath(path));
    }
    void remove(const QString &path)
    {
        QMutexLocker lock(&mutex_);
        paths_.remove(QDir::cleanPath(path));
    }
    bool contains(const QString &path)
    {
        QMutexLocker lock(&mutex_);
        return paths_.contains(QDir::cleanPath(path));
    }
    // Creates a temporary file and marks it in one step, so that a leftover sweep on another
    // thread never sees it unmarked.
    int createTemporary(const QString &folder, native::FileHandle *fd, QString *path)
    {
        QMutexLocker lock(&mutex_);
        const int err = native::createTemporary(folder, fd, path);
        if (err == 0)
            paths_.insert(QDir::cleanPath(*path));
        return err;
    }
    // Removes a leftover unless a write of this process has it; true if it was removed.
    bool removeIfLeftover(const QString &path)
    {
        QMutexLocker lock(&mutex_);
        return !paths_.contains(QDir::cleanPath(path)) && native::removeFile(path) == 0;
    }

private:
    QMutex mutex_;
    QSet<QString> paths_;
};

InFlight &inFlight()
{
    static InFlight files;
    return files;
}

void discard(std::vector<Staged> &staged)
{
    for (Staged &s : staged) {
        if (s.fd != native::kNoFile)
            native::close(s.fd);
        s.fd = native::kNoFile;
        if (!s.tempName.isEmpty()) {
            native::removeFile(s.tempName);
            inFlight().remove(s.tempName);
        }
    }
}

// --- The journal ------------------------------------------------------------------------
//
// A text file: a first line naming the format, then one line per rename ("R", the temporary
// file, its target) and per removal ("X", the file), then "end". Paths are UTF-8, percent-
// encoded, so no name can break a line. It is written whole, made durable and renamed into
// place, so it is either there complete or not at all.

constexpr char kJournalHeader[] = "kotopal file set journal 1";
constexpr qint64 kJournalLimit = 4 * 1024 * 1024;

struct Journal {
    QList<std::pair<QString, QString>> renames; // temporary file, target
    QStringList removals;
};

QString journalPath(const QString &folder)
{
    return QDir(folder).filePath(QString::fromUtf16(kJournalName));
}

QByteArray pathField(const QString &path)
{
    return QUrl::toPercentEncoding(path, QByteArray("/"));
}

QString fieldPath(const QByteArray &field)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(field));
}

QByteArray journalBytes(const Journal &j)
{
    QByteArray out = QByteArray(kJournalHeader) + '\n';
    for (const auto &[temp, target] : j.renames)
        out += "R " + pathField(temp) + ' ' + pathField(target) + '\n';
    for (const QString &path : j.removals)
        out += "X " + pathField(path) + '\n';
    out += "end\n";
    return out;
}

QString folderOf(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absolutePath());
}

// The journal in `folder`, checked: every rename takes one of the program's temporary files to
// a target beside it, and every removal lies in a folder of a target.
Result<Journal> readJournal(const QString &folder)
{
    const QString path = journalPath(folder);
    const auto damaged = [&path] {
        return Error{ErrorCode::InvalidContent, path, u"前回の保存の記録が壊れています。"_s};
    };
    Result<QByteArray> bytes = readRegularFile(path, kJournalLimit);
    if (!bytes)
        return bytes.error();
    const QList<QByteArray> lines = bytes->split('\n');
    if (lines.size() < 3 || lines.front() != kJournalHeader || lines.back() != QByteArray()
        || lines[lines.size() - 2] != "end")
        return damaged();
    Journal j;
    QSet<QString> folders;
    for (qsizetype i = 1; i + 2 < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split(' ');
        if (fields.size() == 3 && fields[0] == "R") {
            const QString temp = fieldPath(fields[1]);
            const QString target = fieldPath(fields[2]);
            if (folderOf(temp) != folderOf(target)
                || !native::isTemporaryName(QFileInfo(temp).fileName()))
                return damaged();
            j.renames.append({temp, target});
            folders.insert(folderOf(target));
        } else if (fields.size() == 2 && fields[0] == "X") {
            j.removals.append(fieldPath(fields[1]));
        } else {
            return damaged();
        }
    }
    for (const QString &removal : j.removals) {
        if (!folders.contains(folderOf(removal)))
            return damaged();
    }
    return j;
}

// Writes the journal and makes it durable: from then on the switch is decided.
int writeJournal(const QString &folder, const Journal &j)
{
    native::FileHandle fd = native::kNoFile;
    QString temp;
    if (const int err = inFlight().createTemporary(folder, &fd, &temp); err != 0)
        return err;
    struct Done {
        QString path;
        ~Done() { inFlight().remove(path); }
    } done{temp};
    int err = native::writeAll(fd, journalBytes(j));
    if (err == 0)
        err = native::syncData(fd);
    const int closed = native::close(fd);
    if (err == 0)
        err = closed;
    if (err == 0)
        err = native::replaceWith(temp, journalPath(folder));
    if (err != 0) {
        native::removeFile(temp);
        return err;
    }
    if ((err = native::syncFolder(folder)) != 0) {
        native::removeFile(journalPath(folder));
        return err;
    }
    return 0;
}

void removeJournal(const QString &folder)
{
    native::removeFile(journalPath(folder));
    native::syncFolder(folder);
}

QStringList distinctFolders(const QStringList &paths)
{
    QStringList folders;
    for (const QString &path : paths) {
        const QString folder = folderOf(path);
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

} // namespace

QStringList pendingReplaceTargets(const QString &journalFolder)
{
    if (!QFileInfo::exists(journalPath(journalFolder)))
        return {};
    Result<Journal> j = readJournal(journalFolder);
    if (!j)
        return {};
    QStringList targets;
    for (const auto &rename : j->renames)
        targets.append(rename.second);
    return targets;
}

InterruptedReplace finishInterruptedReplace(const QString &journalFolder)
{
    InterruptedReplace out;
    const QString path = journalPath(journalFolder);
    if (!QFileInfo::exists(path) && !native::isLink(path))
        return out;
    out.found = true;
    if (native::isLink(path)) {
        out.problem = Error{ErrorCode::SymbolicLink, path,
                            u"プログラムのフォルダーのファイルがリンクになっています。"_s};
        return out;
    }
    Result<Journal> j = readJournal(journalFolder);
    if (!j) {
        out.problem = j.error();
        return out;
    }
    QStringList targets;
    for (const auto &[temp, target] : j->renames) {
        targets.append(target);
        out.targets.append(target);
        if (!QFileInfo::exists(temp) && !native::isLink(temp))
            continue; // renamed before the cut
        if (native::isLink(temp) || native::isLink(target) || !QFileInfo(temp).isFile()) {
            out.notCompleted.append(target);
            out.problem = Error{ErrorCode::SymbolicLink, target,
                                u"保存の途中のファイルが、リンクやフォルダーに変わっています。"_s};
            continue;
        }
        if (const int err = native::replaceWith(temp, target); err != 0) {
            out.notCompleted.append(target);
            out.problem = Error{ErrorCode::WriteFailed, target, native::errorText(err)};
        }
    }
    if (out.problem) {
        // The journal stays, so that the next try completes the rest; its new content must
        // outlive this process's sweeps for leftovers too.
        for (const auto &rename : j->renames) {
            if (QFileInfo(rename.first).isFile())
                inFlight().add(rename.first);
        }
        return out;
    }
    for (const QString &folder : distinctFolders(targets))
        native::syncFolder(folder);
    for (const QString &removal : j->removals) {
        if (!native::isLink(removal))
            native::removeFile(removal);
    }
    removeJournal(journalFolder);
    return out;
}

int removeLeftoverTemporaries(const QString &folder)
{
    // Temporary files a waiting journal still needs are its new content: they stay. A
    // journal lies in the folder of its set, which may be the parent of the folder its
    // files are in (the class data set's journal beside syoken/).
    QSet<QString> needed;
    for (const QString &journalFolder : {folder, QFileInfo(folder).absolutePath()}) {
        if (!QFileInfo::exists(journalPath(journalFolder)))
            continue;
        if (Result<Journal> j = readJournal(journalFolder)) {
            for (const auto &rename : j->renames)
                needed.insert(rename.first);
        } else {
            return 0; // a journal that cannot be read: touch nothing it might name
        }
    }
    int removed = 0;
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (!native::isTemporaryName(name))
            continue;
        const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(name));
        if (needed.contains(path))
            continue;
        if (inFlight().removeIfLeftover(path))
            ++removed;
    }
    return removed;
}

Result<> replaceFiles(const QList<FileReplacement> &files, const FileSetOptions &options,
                      QStringList *replaced)
{
    if (replaced)
        replaced->clear();
    const QString journalFolder =
        options.journalFolder.isEmpty() ? QString() : QDir::cleanPath(options.journalFolder);
    // A switch cut before is completed first, so that its new files are not taken for
    // leftovers and its journal is not written over.
    if (!journalFolder.isEmpty()) {
        const InterruptedReplace earlier = finishInterruptedReplace(journalFolder);
        if (earlier.problem)
            return *earlier.problem;
    }
    for (const FileReplacement &f : files) {
        if (std::optional<Error> problem = targetProblem(f.path))
            return *problem;
    }
    QStringList targets;
    for (const FileReplacement &f : files)
        targets.append(f.path);
    const QStringList folders = distinctFolders(targets);
    for (const QString &folder : folders) {
        if (folder != journalFolder || journalFolder.isEmpty())
            removeLeftoverTemporaries(folder);
    }
    if (!journalFolder.isEmpty())
        removeLeftoverTemporaries(journalFolder);

    std::vector<Staged> staged;
    staged.reserve(size_t(files.size()));
    for (const FileReplacement &f : files) {
        const QFileInfo info(f.path);
        Staged s;
        s.target = f.path;
        // A short name of its own, so that a long target name needs no longer one.
        if (const int err = inFlight().createTemporary(info.absolutePath(), &s.fd, &s.tempName);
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
        // A semaphore, not std::latch: the latch of MinGW's libstdc++ 12 can miss its last
        // count-down and wait for good (seen under Wine: one wait in a few hundred).
        QSemaphore done;
        for (size_t i = 0; i < others; ++i) {
            syncThreads().start([&, i] {
                syncOne(i);
                done.release();
            });
        }
        if (!staged.empty())
            syncOne(staged.size() - 1);
        done.acquire(int(others));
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

    if (options.progress)
        options.progress(-1);
    // The point of no return: with a journal, the switch is decided once it is durable.
    Journal journal;
    if (!journalFolder.isEmpty()) {
        for (const Staged &st : staged)
            journal.renames.append({QDir::cleanPath(st.tempName), QDir::cleanPath(st.target)});
        for (const QString &path : options.removeAfter)
            journal.removals.append(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
        if (const int err = writeJournal(journalFolder, journal); err != 0) {
            discard(staged);
            return writeError(journalPath(journalFolder), err);
        }
    }
    if (options.progress)
        options.progress(0);

    // Each rename replaces one old file whole.
    for (size_t i = 0; i < staged.size(); ++i) {
        if (const int err = native::replaceWith(staged[i].tempName, staged[i].target); err != 0) {
            const QString target = staged[i].target;
            // With a journal the rest stays for finishInterruptedReplace to complete.
            if (journalFolder.isEmpty()) {
                std::vector<Staged> rest(staged.begin() + qsizetype(i), staged.end());
                discard(rest);
            }
            return Error{ErrorCode::Other, target, native::errorText(err)};
        }
        inFlight().remove(staged[i].tempName);
        staged[i].tempName.clear();
        if (replaced)
            replaced->append(staged[i].target);
        if (options.progress)
            options.progress(int(i) + 1);
    }
    // The new names are made durable before the journal that stands for them goes.
    for (const QString &folder : folders)
        native::syncFolder(folder);
    for (const QString &path : options.removeAfter) {
        if (!native::isLink(path))
            native::removeFile(path);
    }
    if (options.progress)
        options.progress(int(staged.size()) + 1);
    if (!journalFolder.isEmpty())
        removeJournal(journalFolder);
    if (replaced)
        replaced->clear();
    return {};
}

} // namespace kotopal
