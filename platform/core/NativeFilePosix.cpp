// The native file calls on Linux and other POSIX systems.
#ifndef _WIN32

#include "platform/core/NativeFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kotopal::native {

namespace {
QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

int lastError()
{
    return errno;
}

mode_t currentUmask()
{
    // Linux says it in /proc without changing it; elsewhere umask() can only be read by setting
    // it, and it is set straight back.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

mode_t newFileMode()
{
    // Read once: the saves of the export run on another thread, and a umask changed for a
    // moment there would give a file of that thread the wrong bits.
    static const mode_t mode = 0666 & ~currentUmask();
    return mode;
}
} // namespace

QString errorText(int error)
{
    return qt_error_string(error);
}

bool isNotFound(int error)
{
    return error == ENOENT;
}

int openForReading(const QString &path, FileHandle *handle)
{
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer;
    // for a regular file the flag changes nothing.
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *handle = kNoFile;
        return lastError();
    }
    *handle = fd;
    return 0;
}

int describe(FileHandle handle, FileKind *kind, qint64 *size)
{
    struct stat st {};
    if (::fstat(handle, &st) != 0)
        return lastError();
    *kind = S_ISREG(st.st_mode)   ? FileKind::Regular
            : S_ISDIR(st.st_mode) ? FileKind::Directory
                                  : FileKind::Other;
    *size = qint64(st.st_size);
    return 0;
}

int readSome(FileHandle handle, char *buffer, qint64 max, qint64 *got)
{
    for (;;) {
        const ssize_t n = ::read(handle, buffer, size_t(max));
        if (n >= 0) {
            *got = qint64(n);
            return 0;
        }
        if (errno == EINTR)
            continue;
        // A pipe opened without waiting has no data yet: it reads as empty.
        if (errno == EAGAIN) {
            *got = 0;
            return 0;
        }
        *got = 0;
        return lastError();
    }
}

int close(FileHandle handle)
{
    // On Linux the descriptor is gone even when close reports EINTR; never close it again.
    if (::close(handle) != 0 && errno != EINTR)
        return lastError();
    return 0;
}

bool isTemporaryName(const QString &fileName)
{
    const QString prefix = QString::fromUtf16(kTemporaryPrefix);
    if (fileName.size() != prefix.size() + 6 || !fileName.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < fileName.size(); ++i) {
        const char16_t c = fileName[i].unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

int createTemporary(const QString &folder, FileHandle *handle, QString *path)
{
    QByteArray name =
        encoded(folder) + '/' + QString::fromUtf16(kTemporaryPrefix).toLatin1() + "XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        *handle = kNoFile;
        return lastError();
    }
    *handle = fd;
    *path = QFile::decodeName(name);
    return 0;
}

int takePermissionsOf(FileHandle handle, const QString &existing)
{
    struct stat old {};
    mode_t mode =
        ::stat(encoded(existing).constData(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
    const QByteArray folder = encoded(QFileInfo(existing).absolutePath());
    struct stat dir {};
    if (::stat(folder.constData(), &dir) == 0 && (dir.st_mode & 077) == 0)
        mode &= ~mode_t(077);
    return ::fchmod(handle, mode) == 0 ? 0 : lastError();
}

int makePrivateFolder(const QString &folder, bool *tightened)
{
    *tightened = false;
    struct stat st {};
    if (::stat(encoded(folder).constData(), &st) != 0)
        return lastError();
    if ((st.st_mode & 077) == 0)
        return 0;
    if (::chmod(encoded(folder).constData(), (st.st_mode & 07700) | 0700) != 0)
        return lastError();
    *tightened = true;
    return 0;
}

int writeAll(FileHandle handle, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(handle, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        data += n;
        size -= n;
    }
    return 0;
}

int syncData(FileHandle handle)
{
    return ::fdatasync(handle) == 0 ? 0 : lastError();
}

int syncFolder(const QString &folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return lastError();
    int err = ::fsync(fd) == 0 ? 0 : lastError();
    // Some file systems cannot sync a folder (they keep names durable anyway).
    if (err == EINVAL || err == ENOTSUP)
        err = 0;
    ::close(fd);
    return err;
}

int replaceWith(const QString &from, const QString &to)
{
    return ::rename(encoded(from).constData(), encoded(to).constData()) == 0 ? 0 : lastError();
}

int removeFile(const QString &path)
{
    return ::unlink(encoded(path).constData()) == 0 ? 0 : lastError();
}

bool isLink(const QString &path)
{
    struct stat st {};
    return ::lstat(encoded(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

long maxNameBytes(const QString &folder)
{
    const long n = ::pathconf(encoded(folder).constData(), _PC_NAME_MAX);
    return n > 0 ? n : 0;
}

long maxPathBytes(const QString &folder)
{
    const long n = ::pathconf(encoded(folder).constData(), _PC_PATH_MAX);
    return n > 0 ? n : 0;
}

} // namespace kotopal::native

#endif // _WIN32
