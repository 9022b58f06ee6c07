// Finding the application folder.
#include "platform/core/AppFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
bool folderIsWritable(const QString &folder)
{
    // Permission bits first: a folder installed read-only counts as such for every user.
    if (!(QFileInfo(folder).permissions() & QFileDevice::WriteOwner))
        return false;
    QTemporaryFile probe(folder + u"/.kotopal-write-test-XXXXXX"_s);
    return probe.open();
}
} // namespace

bool seedFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    bool ok = true;
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = QDir(from).relativeFilePath(src);
        const QString dst = QDir(to).filePath(rel);
        if (QFileInfo::exists(dst))
            continue;
        QDir().mkpath(QFileInfo(dst).absolutePath());
        ok = QFile::copy(src, dst) && ok;
        QFile(dst).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                  | QFile::ReadOther);
    }
    return ok;
}

QString resolveAppFolder(const QString &programFolder)
{
    const QString program = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    if (folderIsWritable(program)) {
        QDir(program).mkpath(u"syoken"_s);
        return program;
    }
    QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (user.isEmpty())
        user = QDir::homePath() + u"/.local/share/Kotopal"_s;
    QDir().mkpath(user);
    seedFolder(program + u"/Data"_s, user + u"/Data"_s);
    QDir(user).mkpath(u"syoken"_s);
    return QDir::cleanPath(user);
}

QString appFile(const QString &appFolder, const QString &relative)
{
    return QDir(appFolder).filePath(relative);
}

} // namespace kotopal
