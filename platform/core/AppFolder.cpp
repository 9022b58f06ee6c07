// Finding the application folder.
#include "platform/core/AppFolder.h"

#include "platform/core/BoundedRead.h"
#include "platform/core/FileSet.h"
#include "platform/core/LibraryUpdate.h"
#include "platform/core/NativeFile.h"
#include "platform/core/TextFile.h"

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
#ifndef Q_OS_WIN
    // Permission bits first: a folder installed read-only counts as such for every user. (On
    // Windows a folder's read-only attribute does not keep anyone from writing into it.)
    if (!(QFileInfo(folder).permissions() & QFileDevice::WriteOwner))
        return false;
#endif
    QTemporaryFile probe(folder + u"/.kotopal-write-test-XXXXXX"_s);
    return probe.open();
}
} // namespace

bool isInstalledCopy(const QString &programFolder)
{
    const QString program = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    // The Windows installer leaves its mark beside the program: an installed copy run with
    // administrator rights could write Program Files, but it is no place for the teacher's files.
    if (QFileInfo(program + u"/"_s + QString::fromUtf16(kInstalledMark)).isFile())
        return true;
    return !QFileInfo(program + u"/Data"_s).isDir()
           && QFileInfo(program + u"/../share/kotopal/Data"_s).isDir();
}

namespace {
// A library file, a wording list or a file of an earlier version's folder: small files. A pipe,
// a device or a link in the way is not read or written through.
constexpr qint64 kCopiedFileLimit = 64 * 1024 * 1024;

bool copyFile(const QString &from, const QString &to)
{
    const Result<QByteArray> bytes = readRegularFile(from, kCopiedFileLimit);
    return bytes && writeFileAtomically(to, *bytes).ok();
}

// Creates `folder` (and what leads to it) when missing; in the per-user folder it is the
// owner's alone.
void makeFolder(const QString &folder, bool privateFolder)
{
    QDir().mkpath(folder);
    if (!privateFolder)
        return;
    bool tightened = false;
    native::makePrivateFolder(folder, &tightened);
}
} // namespace

bool seedFolder(const QString &from, const QString &to)
{
    makeFolder(to, true);
    bool ok = true;
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = QDir(from).relativeFilePath(src);
        const QString dst = QDir(to).filePath(rel);
        if (QFileInfo::exists(dst) || native::isLink(dst))
            continue;
        makeFolder(QFileInfo(dst).absolutePath(), true);
        ok = copyFile(src, dst) && ok;
    }
    return ok;
}

QString deliveredDataFolder(const QString &programFolder)
{
    const QString program = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    const QString beside = program + u"/Data"_s;
    if (QFileInfo(beside).isDir())
        return beside;
    // For a program in /usr/bin this gives /usr/share/kotopal/Data.
    const QString installed = QDir::cleanPath(program + u"/../share/kotopal/Data"_s);
    if (QFileInfo(installed).isDir())
        return installed;
    const QString found = QStandardPaths::locate(
        QStandardPaths::GenericDataLocation, u"kotopal/Data"_s, QStandardPaths::LocateDirectory);
    // With no library found the result is a path that does not exist, so callers cannot take it as
    // proof of a folder.
    return found.isEmpty() ? beside : found;
}

namespace {
QString dataHome()
{
    QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (home.isEmpty())
        home = QDir::homePath() + u"/.local/share"_s;
    return home;
}

// Marks a per-user folder whose earlier files have been carried over, so it happens once.
constexpr char16_t kCarriedOverMark[] = u".carried-over";
} // namespace

QString userAppFolder()
{
#ifdef Q_OS_WIN
    // The roaming application data folder (%APPDATA%), which follows the teacher from PC to PC
    // where the school's domain has roaming profiles.
    const QString roaming = qEnvironmentVariable("APPDATA");
    if (!roaming.isEmpty())
        return QDir::cleanPath(QDir::fromNativeSeparators(roaming) + u"/Kotopal"_s);
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                           + u"/Kotopal"_s);
#else
    return QDir::cleanPath(dataHome() + u"/kotopal"_s);
#endif
}

QString earlierUserAppFolder()
{
    return QDir::cleanPath(dataHome() + u"/Kotopal/Kotopal"_s);
}

bool carryOverEarlierUserFolder(const QString &from, const QString &to)
{
    if (!QFileInfo(from).isDir()
        || QFileInfo::exists(to + u'/' + QString::fromUtf16(kCarriedOverMark)))
        return true;
    bool complete = true;
    if (!QFileInfo::exists(to)) {
        QDir().mkpath(QFileInfo(to).absolutePath());
        // One rename moves everything at once when both are on the same file system.
        if (QDir().rename(from, to)) {
            QDir().rmdir(QFileInfo(from).absolutePath()); // the empty organisation folder
            return writeFileAtomically(to + u'/' + QString::fromUtf16(kCarriedOverMark), {}).ok();
        }
    }
    // Copy what the new folder lacks; the earlier folder stays, so a file that could not be
    // copied is still there.
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = QDir(to).filePath(QDir(from).relativeFilePath(src));
        if (QFileInfo::exists(dst) || native::isLink(dst))
            continue;
        makeFolder(QFileInfo(dst).absolutePath(), true);
        if (!copyFile(src, dst))
            complete = false;
    }
    if (complete)
        complete = writeFileAtomically(to + u'/' + QString::fromUtf16(kCarriedOverMark), {}).ok();
    return complete;
}

QString resolveAppFolder(const QString &programFolder, LibraryUpdateReport *update)
{
    const QString program = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    // An installed copy (its library in ../share/kotopal/, none beside it) always keeps the
    // teacher's files in the per-user folder: its bin/ may be writable (a prefix in the home
    // folder, an install run as root), but it is no place for them, and holds no Data/.
    if (!isInstalledCopy(program) && folderIsWritable(program)) {
        QDir(program).mkpath(u"syoken"_s);
        return program;
    }
    const QString user = userAppFolder();
    carryOverEarlierUserFolder(earlierUserAppFolder(), user);
    QDir().mkpath(user);
    // Pupils' names and remarks: the per-user folder is the teacher's alone, whatever the
    // umask, and so is every file the program writes in it (see native::takePermissionsOf).
    bool tightened = false;
    if (native::makePrivateFolder(user, &tightened) == 0 && tightened)
        qInfo("kotopal: the folder %s could be read by other users; it is now the user's alone.",
              qPrintable(QDir::toNativeSeparators(user)));
    const QString delivered = deliveredDataFolder(program);
    // The library's folders first, so that what the update writes there is private too.
    makeFolder(user + u"/Data"_s, true);
    QDirIterator folders(delivered, QDir::Dirs | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (folders.hasNext())
        makeFolder(user + u"/Data/"_s + QDir(delivered).relativeFilePath(folders.next()), true);
    LibraryUpdateReport report = updateLibrary(delivered, user + u"/Data"_s);
    if (update)
        *update = std::move(report);
    seedFolder(delivered, user + u"/Data"_s);
    // The remark check's wording list and the spelling variants lie beside Data/; the
    // teacher may edit their copies.
    for (const QString &name : {u"wording.txt"_s, u"variants.txt"_s}) {
        const QString from = QFileInfo(delivered).absolutePath() + u'/' + name;
        const QString to = user + u'/' + name;
        if (QFileInfo(from).isFile() && !QFileInfo::exists(to) && !native::isLink(to))
            copyFile(from, to);
    }
    for (const QString &sub : {u"syoken"_s, u"Data"_s, u"Data/extra"_s}) {
        const QString folder = user + u'/' + sub;
        if (sub == u"syoken"_s || QFileInfo(folder).isDir())
            makeFolder(folder, true);
    }
    return user;
}

QString teacherFilesFolder(const QString &appFolder)
{
    // userAppFolder() is already cleaned, so cleaning this side makes a trailing slash harmless.
    // Links are not resolved.
    if (QDir::cleanPath(appFolder) != userAppFolder())
        return appFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Also creates the documents folder if it is absent; the application folder serves when that
    // fails.
    if (documents.isEmpty() || !QDir().mkpath(documents))
        return appFolder;
    return documents;
}

void tidyAppFolder(const QString &appFolder)
{
    const InterruptedReplace earlier = finishInterruptedReplace(appFolder);
    if (earlier.problem)
        qWarning("kotopal: an interrupted save could not be completed: %s",
                 qPrintable(earlier.problem->path + u": "_s + earlier.problem->reason));
    for (const QString &sub : {QString(), u"syoken"_s, u"Data"_s, u"Data/extra"_s}) {
        const QString folder = sub.isEmpty() ? appFolder : appFile(appFolder, sub);
        if (QFileInfo(folder).isDir())
            removeLeftoverTemporaries(folder);
    }
}

QString appFile(const QString &appFolder, const QString &relative)
{
    // QDir returns an absolute `relative` unchanged.
    return QDir(appFolder).filePath(relative);
}

} // namespace kotopal
