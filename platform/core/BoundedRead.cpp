// Bounded reading of regular files.
#include "platform/core/BoundedRead.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kotopal {

QString sizeText(qint64 bytes)
{
    constexpr qint64 kib = 1024;
    constexpr qint64 mib = 1024 * kib;
    if (bytes >= mib && bytes % mib == 0)
        return QString::number(bytes / mib) + u" MB"_s;
    if (bytes >= kib)
        return QString::number(bytes / kib) + u" KB"_s;
    return QString::number(bytes) + u" バイト"_s;
}

Result<QByteArray> readRegularFile(const QString &path, qint64 maxBytes)
{
    // Non-blocking, so that opening a pipe returns at once instead of waiting for a writer;
    // for a regular file the flag changes nothing.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        return Error{err == ENOENT ? ErrorCode::NotFound : ErrorCode::ReadFailed, path,
                     qt_error_string(err)};
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Error{ErrorCode::ReadFailed, path, qt_error_string(errno)};
    if (!S_ISREG(st.st_mode)) {
        return Error{ErrorCode::NotRegularFile, path,
                     S_ISDIR(st.st_mode)
                         ? u"フォルダーです。ファイルを選んでください。"_s
                         : u"通常のファイルではありません（装置やパイプなどです）。"_s};
    }
    const QString tooLarge = u"ファイルが大きすぎます（この種類のファイルは "_s + sizeText(maxBytes)
                             + u" までです）。"_s;
    if (st.st_size > maxBytes)
        return Error{ErrorCode::TooLarge, path, tooLarge};

    // The size can change while reading (or be unknown, as for files of /proc): read at most
    // one byte past the limit to tell.
    QByteArray bytes;
    bytes.resize(qsizetype(qMin<qint64>(st.st_size, maxBytes) + 1));
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxBytes)
                return Error{ErrorCode::TooLarge, path, tooLarge};
            bytes.resize(qsizetype(qMin<qint64>(qint64(filled) * 2 + 4096, maxBytes + 1)));
        }
        const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Error{ErrorCode::ReadFailed, path, qt_error_string(errno)};
        }
        if (n == 0)
            break;
        filled += n;
    }
    if (filled > maxBytes)
        return Error{ErrorCode::TooLarge, path, tooLarge};
    bytes.truncate(filled);
    return bytes;
}

} // namespace kotopal
