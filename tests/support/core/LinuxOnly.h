// What some tests need that only Linux has here: FIFOs, /dev/zero, the C library's iconv. On
// Windows those tests skip, saying why; everything else about them runs on both systems.
// Symbolic links are made as the system makes them (QFile::link makes a shortcut on Windows);
// where the system makes none that a program can see (Wine 8), the test skips.
#pragma once

#include <QFile>
#include <QString>
#include <QTest>

#ifdef _WIN32
#include <QDir>

#include <windows.h>
#else
#include <sys/stat.h>
#endif

#ifdef _WIN32
#define KOTOPAL_LINUX_ONLY(why) QSKIP(why)
#else
#define KOTOPAL_LINUX_ONLY(why)                                                                    \
    do {                                                                                           \
    } while (false)
#endif

// A pipe nobody writes to, at `path`; on Windows, a skip.
#define KOTOPAL_MAKE_FIFO(path)                                                                    \
    do {                                                                                           \
        KOTOPAL_LINUX_ONLY("Windows has no named pipes in its file system (FIFOs)");               \
        QVERIFY(kotopal::test::makeFifo(path));                                                    \
    } while (false)

// A symbolic link at `link` to `target` (which need not exist), or a skip where the system
// makes none.
#define KOTOPAL_MAKE_SYMLINK(target, link)                                                         \
    do {                                                                                           \
        if (!kotopal::test::makeSymlink(target, link))                                             \
            QSKIP("this system makes no symbolic links that a program can see (Wine 8 does not)"); \
    } while (false)

namespace kotopal::test {

inline bool makeSymlink(const QString &target, const QString &link)
{
#ifdef _WIN32
    const std::wstring from = QDir::toNativeSeparators(link).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(target).toStdWString();
    if (!::CreateSymbolicLinkW(from.c_str(), to.c_str(),
                               SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        return false;
    const DWORD attributes = ::GetFileAttributesW(from.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
#else
    return QFile::link(target, link);
#endif
}

inline bool makeFifo(const QString &path)
{
#ifdef _WIN32
    Q_UNUSED(path);
    return false;
#else
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#endif
}

} // namespace kotopal::test
