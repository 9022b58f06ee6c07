// What some tests need that only Linux has here: FIFOs, /dev/zero, the C library's iconv. On
// Windows those tests skip, saying why; everything else about them runs on both systems.
#pragma once

#include <QFile>
#include <QString>
#include <QTest>

#ifndef _WIN32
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

namespace kotopal::test {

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
