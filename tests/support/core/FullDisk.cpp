// A full file system for the tests of the program's writers.
#ifndef _WIN32
#include "tests/support/core/FullDisk.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kotopal::test {

namespace {
const char fillerName[] = "filler.bin";
}

FullDisk::FullDisk()
{
    if (!base_.isValid())
        return;
    const QString mountPoint = base_.path() + QStringLiteral("/disk");
    if (!QDir().mkpath(mountPoint))
        return;
    if (::geteuid() == 0
        && ::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs",
                   MS_NOSUID | MS_NODEV, "size=1m,mode=0700")
               == 0) {
        mounted_ = true;
    }
    path_ = mountPoint;
}

FullDisk::~FullDisk()
{
    release();
    if (mounted_)
        ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
}

QString FullDisk::file(const QString &relative) const
{
    return path_ + u'/' + relative;
}

void FullDisk::fill()
{
    if (mounted_) {
        // Write until the system refuses: afterwards not one more page can be allocated.
        const int fd = ::open(QFile::encodeName(file(QString::fromLatin1(fillerName))).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return;
        static const char block[4096] = {};
        while (::write(fd, block, sizeof block) > 0) {
        }
        while (::write(fd, block, 1) > 0) {
        }
        ::close(fd);
        return;
    }
    if (limited_)
        return;
    // Beyond the limit a write fails with EFBIG and the process would get SIGXFSZ; the
    // signal is ignored so that the write's error reaches the program as a full disk's does.
    std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &savedLimit_);
    rlimit small = savedLimit_;
    small.rlim_cur = 8;
    limited_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
}

void FullDisk::fillLeaving(qint64 leftBytes)
{
    fill();
    if (!mounted_)
        return;
    const QByteArray filler = QFile::encodeName(file(QString::fromLatin1(fillerName)));
    struct stat st {};
    if (::stat(filler.constData(), &st) == 0 && st.st_size > leftBytes)
        ::truncate(filler.constData(), st.st_size - leftBytes);
}

void FullDisk::release()
{
    if (limited_) {
        ::setrlimit(RLIMIT_FSIZE, &savedLimit_);
        limited_ = false;
    }
    if (mounted_)
        QFile::remove(file(QString::fromLatin1(fillerName)));
}

} // namespace kotopal::test

#endif // _WIN32
