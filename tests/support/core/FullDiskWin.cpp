// A full drive for the tests of the program's writers on Windows. The test run maps a drive
// letter (KOTOPAL_FULL_DRIVE) to a small tmpfs; a fixture takes a folder of its own there and
// fills the drive with one file, so that writes fail with the system's own ERROR_DISK_FULL.
#ifdef _WIN32
#include "tests/support/core/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace kotopal::test {

namespace {
const char fillerName[] = "filler.bin";

QString fullDrive()
{
    const QString drive = qEnvironmentVariable("KOTOPAL_FULL_DRIVE");
    return !drive.isEmpty() && QFileInfo(drive + u'/').isDir() ? drive : QString();
}
} // namespace

FullDisk::FullDisk()
{
    const QString drive = fullDrive();
    if (drive.isEmpty())
        return;
    const QString folder =
        drive + u"/fixture-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!QDir().mkpath(folder))
        return;
    path_ = folder;
    mounted_ = true;
}

FullDisk::~FullDisk()
{
    release();
    if (!path_.isEmpty())
        QDir(path_).removeRecursively();
}

QString FullDisk::file(const QString &relative) const
{
    return path_ + u'/' + relative;
}

void FullDisk::fill()
{
    if (!mounted_)
        return;
    QFile filler(file(QString::fromLatin1(fillerName)));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    static const char block[4096] = {};
    while (filler.write(block, sizeof block) > 0) {
    }
    while (filler.write(block, 1) > 0) {
    }
}

void FullDisk::fillLeaving(qint64 leftBytes)
{
    fill();
    if (!mounted_)
        return;
    QFile filler(file(QString::fromLatin1(fillerName)));
    if (filler.size() > leftBytes)
        filler.resize(filler.size() - leftBytes);
}

void FullDisk::release()
{
    if (mounted_)
        QFile::remove(file(QString::fromLatin1(fillerName)));
}

} // namespace kotopal::test

#endif // _WIN32
