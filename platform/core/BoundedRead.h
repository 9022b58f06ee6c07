// Reading a whole file that the program expects to be a small regular file (a roster, a
// class data file, a marker). Anything else is refused before it is read: a folder, a pipe
// (an ordinary open would wait for a writer for good), a device such as /dev/zero, or a
// file larger than the kind of file can be.
#pragma once

#include "platform/core/Result.h"

#include <QByteArray>
#include <QString>

namespace kotopal {

// The bytes of `path`, which must be a regular file of at most `maxBytes` bytes (a link to
// one is followed). Errors: NotFound, NotRegularFile, TooLarge (the reason gives the limit),
// ReadFailed.
Result<QByteArray> readRegularFile(const QString &path, qint64 maxBytes);

// "256 KB", "4 MB": a size limit as the messages give it.
QString sizeText(qint64 bytes);

} // namespace kotopal
