// What the file layer says to the teacher, in one place, so that the wording can be read and
// changed without reading the code. The readers and writers build their messages from these.
#pragma once

#include <QString>

namespace kotopal::messages {

// "ファイル「path」に書き込めませんでした。" / "…を読み込めませんでした。"
QString writeFailed(const QString &path);
QString readFailed(const QString &path);
// The line with the reason under a message ("\n理由: reason").
QString reasonLine(const QString &reason);
// After a failed write: the old file is still there.
QString originalUnchanged();

QString wrongPassphrase();
QString symbolicLinkNotWritten(const QString &path);
QString folderIsLink(const QString &folder);

// Why a file was not read: a folder, a device or pipe, or more than `limit` (e.g. "16 MB").
QString isFolder();
QString notRegularFile();
QString tooLarge(const QString &limit);

} // namespace kotopal::messages
