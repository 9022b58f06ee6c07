// The native file calls on Windows. Paths go to the system as "\\?\" paths, so that a folder
// deeper than 260 characters works as any other; error numbers are the system's
// (GetLastError), and errorText() says the common ones in Japanese.
#ifdef _WIN32

#include "platform/core/NativeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace kotopal::native {

namespace {
HANDLE toHandle(FileHandle handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

FileHandle fromHandle(HANDLE handle)
{
    return handle == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<FileHandle>(handle);
}

int lastError()
{
    const DWORD err = ::GetLastError();
    return err == 0 ? int(ERROR_GEN_FAILURE) : int(err);
}

// Sharing violations are brief when a virus scanner or an indexer looks at a file just
// written; a program that holds the file open (Excel) holds it for good. Waits this long in
// all before giving up.
constexpr int kBusyTries = 10;
constexpr unsigned long kBusyWaitMs = 100;

bool isBusy(int error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION
           || error == ERROR_USER_MAPPED_FILE;
}

// The path as the system's wide-character calls take it: absolute, backslashes, "\\?\" in
// front, so that no 260-character limit applies.
std::wstring systemPath(const QString &path)
{
    QString absolute =
        QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (absolute.startsWith(u"\\\\?\\"_s))
        return absolute.toStdWString();
    if (absolute.startsWith(u"\\\\"_s))
        absolute = u"\\\\?\\UNC\\"_s + absolute.mid(2);
    else
        absolute = u"\\\\?\\"_s + absolute;
    return absolute.toStdWString();
}
} // namespace

QString errorText(int error)
{
    switch (DWORD(error)) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return u"ディスクの空き容量が足りません。"_s;
    case ERROR_WRITE_PROTECT: return u"読み取り専用の媒体です。"_s;
    case ERROR_ACCESS_DENIED: return u"アクセスする権限がありません。"_s;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return u"ほかのプログラム（Excel やウイルス対策ソフトなど）がこのファイルを開いています。"
               u"何度か試しましたが、使えるようになりませんでした。そのプログラムでファイルを閉じてから、"
               u"もう一度操作してください。"_s;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return u"ファイルまたはフォルダーが見つかりません。"_s;
    case ERROR_NOT_READY:
    case ERROR_INVALID_DRIVE:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_UNRECOGNIZED_VOLUME:
        return u"ドライブが見つかりません（USB メモリーなどが抜かれたのかもしれません）。"_s;
    case ERROR_FILENAME_EXCED_RANGE: return u"ファイル名が長すぎます。"_s;
    case ERROR_FILE_TOO_LARGE: return u"ファイルが大きすぎます。"_s;
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
    case ERROR_GEN_FAILURE: return u"ディスクの読み書きでエラーが起きました。"_s;
    default: break;
    }
    wchar_t *text = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, DWORD(error), 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    QString result =
        n > 0 ? QString::fromWCharArray(text, int(n)).trimmed() : u"エラー %1"_s.arg(error);
    ::LocalFree(text);
    return result;
}

bool isNotFound(int error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

int openForReading(const QString &path, FileHandle *handle)
{
    // Another program may hold the file open for writing or replace it meanwhile; reading
    // lets it. FILE_FLAG_BACKUP_SEMANTICS opens a folder too, so that describe() can say so.
    const std::wstring name = systemPath(path);
    HANDLE h = INVALID_HANDLE_VALUE;
    int err = 0;
    for (int i = 0; i < kBusyTries; ++i) {
        h = ::CreateFileW(name.c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            break;
        err = lastError();
        if (!isBusy(err))
            break;
        QThread::msleep(kBusyWaitMs);
    }
    *handle = fromHandle(h);
    return h == INVALID_HANDLE_VALUE ? err : 0;
}

int describe(FileHandle handle, FileKind *kind, qint64 *size)
{
    const HANDLE h = toHandle(handle);
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        // A console, a printer port, a pipe (CON, NUL, \\.\pipe\...).
        *kind = FileKind::Other;
        *size = 0;
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info))
        return lastError();
    *kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Directory
                                                               : FileKind::Regular;
    *size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    return 0;
}

int readSome(FileHandle handle, char *buffer, qint64 max, qint64 *got)
{
    DWORD n = 0;
    const DWORD want = DWORD(qMin<qint64>(max, 1 << 30));
    if (!::ReadFile(toHandle(handle), buffer, want, &n, nullptr)) {
        const int err = lastError();
        *got = 0;
        // A pipe whose writer has gone reads as its end.
        return err == ERROR_BROKEN_PIPE ? 0 : err;
    }
    *got = qint64(n);
    return 0;
}

int close(FileHandle handle)
{
    return ::CloseHandle(toHandle(handle)) ? 0 : lastError();
}

bool isTemporaryName(const QString &fileName)
{
    const QString prefix = QString::fromUtf16(kTemporaryPrefix);
    if (fileName.size() != prefix.size() + 6 || !fileName.startsWith(prefix, Qt::CaseInsensitive))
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
    static constexpr char16_t letters[] =
        u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Names differ in case only on a case-sensitive system; here two draws may meet, and
    // CREATE_NEW then asks for another.
    int err = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 100 && err == ERROR_FILE_EXISTS; ++attempt) {
        QString name = QString::fromUtf16(kTemporaryPrefix);
        for (int i = 0; i < 6; ++i)
            name += QChar(letters[QRandomGenerator::global()->bounded(62)]);
        const QString full = QDir(folder).filePath(name);
        // Shared for deleting, so that the rename over the target works while it is open.
        const HANDLE h = ::CreateFileW(systemPath(full).c_str(), GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            *handle = fromHandle(h);
            *path = full;
            return 0;
        }
        err = lastError();
    }
    *handle = kNoFile;
    return err;
}

int takePermissionsOf(FileHandle, const QString &)
{
    // A new file takes the access rights its folder passes on, as the file it replaces did;
    // a read-only target is refused before anything is written.
    return 0;
}

int makePrivateFolder(const QString &, bool *tightened)
{
    // The per-user folder lies in the user's profile, which only that user may read.
    *tightened = false;
    return 0;
}

int writeAll(FileHandle handle, const char *data, qint64 size)
{
    while (size > 0) {
        DWORD n = 0;
        const DWORD want = DWORD(qMin<qint64>(size, 1 << 30));
        if (!::WriteFile(toHandle(handle), data, want, &n, nullptr))
            return lastError();
        if (n == 0)
            return ERROR_DISK_FULL;
        data += n;
        size -= n;
    }
    return 0;
}

int syncData(FileHandle handle)
{
    return ::FlushFileBuffers(toHandle(handle)) ? 0 : lastError();
}

int syncFolder(const QString &)
{
    // Nothing is left to sync here, on NTFS and on a FAT32 USB stick alike: every rename is
    // made with MOVEFILE_WRITE_THROUGH, which MoveFileEx documents as not returning until the
    // file is actually moved on the disk, so the renames reach the disk one after another in
    // the order the journal names them. FlushFileBuffers is documented for a file's handle and
    // for a volume's (which only an administrator may open), not for a folder's handle opened
    // with FILE_FLAG_BACKUP_SEMANTICS; it is not relied on here.
    return 0;
}

int replaceWith(const QString &from, const QString &to)
{
    const std::wstring source = systemPath(from);
    const std::wstring target = systemPath(to);
    int err = 0;
    for (int i = 0; i < kBusyTries; ++i) {
        if (::MoveFileExW(source.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return 0;
        err = lastError();
        // A target another program holds open without sharing it for deleting refuses the
        // rename with "access denied" as well.
        if (!isBusy(err) && err != ERROR_ACCESS_DENIED)
            return err;
        QThread::msleep(kBusyWaitMs);
    }
    if (err == ERROR_ACCESS_DENIED && QFileInfo::exists(to)) {
        // Tell a target held open from one the teacher may not write.
        const HANDLE h = ::CreateFileW(target.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            err = isBusy(lastError()) ? ERROR_SHARING_VIOLATION : err;
        else
            ::CloseHandle(h);
    }
    return err;
}

int removeFile(const QString &path)
{
    return ::DeleteFileW(systemPath(path).c_str()) ? 0 : lastError();
}

bool isLink(const QString &path)
{
    // Symbolic links and junctions are links; other reparse points (OneDrive's files kept in
    // the cloud, deduplicated files) are the teacher's ordinary files. The tag is asked of the
    // link itself, not of what it leads to.
    const std::wstring name = systemPath(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    const HANDLE h = ::CreateFileW(
        name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return true; // a reparse point that cannot be looked into is not written through
    FILE_ATTRIBUTE_TAG_INFO tag{};
    const bool known = ::GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag);
    ::CloseHandle(h);
    // IO_REPARSE_TAG_LX_SYMLINK: a symbolic link of the Linux kind (made by WSL, and how Wine
    // shows the links of the file system under it).
    constexpr DWORD lxSymlink = 0xA000001D;
    return !known || tag.ReparseTag == IO_REPARSE_TAG_SYMLINK
           || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT || tag.ReparseTag == lxSymlink;
}

namespace {
long componentLimit(const QString &folder)
{
    // The volume's root: "C:\\" or "\\\\server\\share\\".
    const QString absolute = QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath());
    QString root = absolute.left(3);
    if (absolute.startsWith(u"\\\\"_s)) {
        const qsizetype share = absolute.indexOf(u'\\', 2);
        const qsizetype end = share < 0 ? -1 : absolute.indexOf(u'\\', share + 1);
        root = (end < 0 ? absolute : absolute.left(end)) + u'\\';
    }
    DWORD maxComponent = 0;
    if (!::GetVolumeInformationW(reinterpret_cast<LPCWSTR>(root.utf16()), nullptr, 0, nullptr,
                                 &maxComponent, nullptr, nullptr, 0))
        return 0;
    return long(maxComponent);
}
} // namespace

long maxNameBytes(const QString &folder)
{
    return componentLimit(folder);
}

long maxPathBytes(const QString &)
{
    // Every path goes to the system as a "\\?\" path, which may be this long.
    return 32767;
}

} // namespace kotopal::native

#endif // _WIN32
