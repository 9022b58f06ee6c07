// The few calls the program makes to the operating system's file interface itself, where Qt's
// file classes do not say or do enough: opening without blocking on a pipe, checking the kind
// of an opened file, temporary files with a name of the program's own, durable writes (file
// and folder syncs), a rename that replaces its target, and link checks. Everything else in
// the program reads and writes through BoundedRead, TextFile and FileSet, which are built on
// these. NativeFilePosix.cpp implements them for Linux and other POSIX systems; a system of
// another kind gets its own .cpp beside it.
//
// Every function that can fail returns 0 or the system's error number (errno on POSIX);
// errorText() gives the system's words for it.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace kotopal::native {

// An open file. On POSIX a file descriptor.
#ifdef _WIN32
using FileHandle = std::intptr_t;
#else
using FileHandle = int;
#endif
inline constexpr FileHandle kNoFile = -1;

// The system's words for an error number (English, as the system gives them).
QString errorText(int error);
// Whether an error number means "no such file or folder".
bool isNotFound(int error);

// --- Reading ---------------------------------------------------------------------------

enum class FileKind { Regular, Directory, Other };

// Opens `path` for reading. Never waits: a pipe without a writer opens at once (and then
// reads as empty), and a terminal does not become the program's own.
int openForReading(const QString &path, FileHandle *handle);
// The kind and size of an opened file (the size only means something for a regular file).
int describe(FileHandle handle, FileKind *kind, qint64 *size);
// Reads up to `max` bytes; `*got` is 0 at the end of the file. Interrupted reads are retried.
int readSome(FileHandle handle, char *buffer, qint64 max, qint64 *got);
// Closes a file opened here; the result tells whether the last writes were taken (some
// network file systems only report a failed write here).
int close(FileHandle handle);

// --- Writing ---------------------------------------------------------------------------

// The prefix of the program's temporary files: ".kotopal-" and six letters or digits.
inline constexpr char16_t kTemporaryPrefix[] = u".kotopal-";
// Whether a file name (no folder) is one of the program's temporary files.
bool isTemporaryName(const QString &fileName);

// Creates a new, empty temporary file in `folder`, named kTemporaryPrefix and six random
// letters or digits, open for writing; `*path` is its full path. Its permissions are those
// a new file of the program gets (see newFileMode), not yet those of any target.
int createTemporary(const QString &folder, FileHandle *handle, QString *path);
// Gives an open file the permission bits of `existing` when that file exists, else those of
// a new file (as the umask says). The bits of a file replaced are kept that way. In a private
// folder (one only its owner may enter, see makePrivateFolder) the file is its owner's alone
// whatever the umask: no bits for the group or others.
int takePermissionsOf(FileHandle handle, const QString &existing);
// Makes `folder` its owner's alone (0700 on POSIX) when the group or others may read, write
// or enter it; `*tightened` tells whether it had to. (On Windows the per-user folder lies in
// the user's profile, which is private already.)
int makePrivateFolder(const QString &folder, bool *tightened);
// Writes every byte (a disk that fills part-way fails with the system's reason).
int writeAll(FileHandle handle, const char *data, qint64 size);
inline int writeAll(FileHandle handle, const QByteArray &bytes)
{
    return writeAll(handle, bytes.constData(), bytes.size());
}
// Makes an open file's content durable (fdatasync).
int syncData(FileHandle handle);
// Makes the names in `folder` durable: a rename or removal done before is not undone by a
// crash after this returns.
int syncFolder(const QString &folder);
// Renames `from` to `to`, replacing `to` in one step (`to` is either the old or the new file,
// never missing). Both lie on the same file system.
int replaceWith(const QString &from, const QString &to);
// Removes a file (not a folder).
int removeFile(const QString &path);

// --- Links and names -------------------------------------------------------------------

// Whether `path` itself is a symbolic link (also one that leads nowhere).
bool isLink(const QString &path);
// The longest file name and path, in bytes of the encoded name, that `folder` allows; 0 when
// the system does not say.
long maxNameBytes(const QString &folder);
long maxPathBytes(const QString &folder);

} // namespace kotopal::native
