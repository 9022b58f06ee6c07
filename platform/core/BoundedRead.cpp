// Bounded reading of regular files.
#include "platform/core/BoundedRead.h"

#include "platform/core/Messages.h"
#include "platform/core/NativeFile.h"

using namespace Qt::StringLiterals;

namespace kotopal {

// MB is used only for whole multiples: 4194304 gives "4 MB", while 1572864 (one and a half) gives
// "1536 KB". KB is rounded down, so 1536 bytes read as "1 KB".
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
    native::FileHandle fd = native::kNoFile;
    if (const int err = native::openForReading(path, &fd); err != 0)
        return Error{native::isNotFound(err) ? ErrorCode::NotFound : ErrorCode::ReadFailed, path,
                     native::errorText(err)};
    // Closes the handle on every return below, the error ones included. It is set up only after
    // the open has succeeded, so a failed open never reaches close().
    struct Closer {
        native::FileHandle fd;
        ~Closer() { native::close(fd); }
    } closer{fd};

    // The kind is asked of the opened file itself, so nothing can be swapped in between.
    native::FileKind kind = native::FileKind::Other;
    qint64 size = 0;
    if (const int err = native::describe(fd, &kind, &size); err != 0)
        return Error{ErrorCode::ReadFailed, path, native::errorText(err)};
    if (kind != native::FileKind::Regular) {
        return Error{ErrorCode::NotRegularFile, path,
                     kind == native::FileKind::Directory ? messages::isFolder()
                                                         : messages::notRegularFile()};
    }
    const QString tooLarge = messages::tooLarge(sizeText(maxBytes));
    // An early refusal by the reported size. A file that reports 0 or grows later passes here and
    // is caught by the loop.
    if (size > maxBytes)
        return Error{ErrorCode::TooLarge, path, tooLarge};

    // The size can change while reading (or be unknown, as for files of /proc): read at most
    // one byte past the limit to tell.
    QByteArray bytes;
    // The extra byte lets the end of an unchanged file show without growing the buffer: a 10-byte
    // file gets 11 bytes, the first full read leaves one free, and the next returns 0.
    bytes.resize(qsizetype(qMin<qint64>(size, maxBytes) + 1));
    qsizetype filled = 0;
    for (;;) {
        // A full buffer must grow before the next read: a request for zero bytes would return 0
        // and be taken for the end of the file.
        if (filled == bytes.size()) {
            if (filled > maxBytes)
                return Error{ErrorCode::TooLarge, path, tooLarge};
            // At this point `filled` is at most `maxBytes`, so the new size is always larger than
            // the old one. A file reporting size 0 starts with 1 byte and grows to 4098, or to
            // `maxBytes` + 1 if that is less.
            bytes.resize(qsizetype(qMin<qint64>(qint64(filled) * 2 + 4096, maxBytes + 1)));
        }
        qint64 n = 0;
        if (const int err = native::readSome(fd, bytes.data() + filled, bytes.size() - filled, &n);
            err != 0)
            return Error{ErrorCode::ReadFailed, path, native::errorText(err)};
        if (n == 0)
            break;
        filled += qsizetype(n);
    }
    if (filled > maxBytes)
        return Error{ErrorCode::TooLarge, path, tooLarge};
    bytes.truncate(filled);
    return bytes;
}

} // namespace kotopal
