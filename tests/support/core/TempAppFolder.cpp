// Temporary application folders for tests.
#include "tests/support/core/TempAppFolder.h"

#include "platform/core/Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kotopal::test {

// QTemporaryDir deletes the folder when this object is destroyed, so paths from file() are only
// usable during its lifetime.
TempAppFolder::TempAppFolder()
{
    QDir(dir_.path()).mkpath(u"Data"_s);
    QDir(dir_.path()).mkpath(u"syoken"_s);
}

QString TempAppFolder::file(const QString &relative) const
{
    // An absolute argument comes back unchanged, since QDir::filePath only prefixes relative
    // names.
    return QDir(dir_.path()).filePath(relative);
}

bool TempAppFolder::write(const QString &relative, const QByteArray &bytes) const
{
    const QString p = file(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    // A short write or an error (-1) fails the size comparison; empty input passes as 0 == 0 and
    // leaves an empty file.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray TempAppFolder::read(const QString &relative) const
{
    QFile f(file(relative));
    // Unreadable and empty files look the same here; exists() tells a missing one apart.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TempAppFolder::exists(const QString &relative) const
{
    return QFileInfo::exists(file(relative));
}

QByteArray sjis(const QString &text)
{
    return encodeCp932(text).bytes;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // WriteOnly alone also truncates in QFile, so old content never survives past the new bytes.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace kotopal::test
