// The files of a class data set and the two small files that go with them: where each lies,
// how it is named, and how the save, the load and the pupil header write and read them.
//
// All files are code page 932 with CR LF. The pupil files, the set roster file and the
// class remark copy lie in the save folder "syoken"; the class remark file, its backup and
// the marker file lie in the application folder, beside the roster scratch file
// "meibo.txt" and the last-save pointer "ydata.dtt".
#pragma once

#include "platform/core/FileSet.h"
#include "platform/core/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace kotopal {

// The sheet as a save takes it and a load gives it back; line breaks are CR LF.
struct SheetContent {
    QStringList remarks; // 40 pupil remarks, row 0 first
    QString roster;      // the class roster box's text
};

class ClassDataSet {
public:
    ClassDataSet(QString appFolder, QString setName);

    const QString &name() const { return name_; }
    QString saveFolder() const;
    QString pupilFile(int row) const; // syoken/S<row>.txt
    QString rosterFile() const;       // syoken/Smeibo.txt
    QString remarkCopyFile() const;   // syoken/Smain.txt
    QString remarkFile() const;       // Smain.all
    QString remarkBackupFile() const; // Smain.al$
    QString markerFile() const;       // S.dta

    // The names (without folder) of every file a save of `setName` writes that belongs to
    // the set itself, pupil files first.
    static QStringList fileNames(const QString &setName);

private:
    QString app_;
    QString name_;
};

QString saveFolderPath(const QString &appFolder);
QString rosterScratchPath(const QString &appFolder);
QString lastSavePointerPath(const QString &appFolder);

// Size limits of the files a class data set is read from. A pupil remark has no length
// limit of its own; these keep a stray large file (or a device) from taking the program.
inline constexpr qint64 kPupilFileLimit = 1024 * 1024;
inline constexpr qint64 kSetRosterFileLimit = 1024 * 1024;
inline constexpr qint64 kRemarkFileLimit = 64 * 1024 * 1024;
inline constexpr qint64 kSmallFileLimit = 64 * 1024; // marker file, last-save pointer

// Where a save or a load reads the files of a set: the disk (an empty source), or the files of
// a protected set opened in memory. Gives the file's bytes, or NotFound when it is not there.
using FileSource = std::function<Result<QByteArray>(const QString &path, qint64 limit)>;

// --- Set names -------------------------------------------------------------------------

// Why `name` cannot name a set, in Japanese, or nothing when it can. The name becomes part
// of file paths, so anything that could leave the folder or break a file name is refused:
// path separators and \ / : * ? " < > |, control characters, "." and "..", a leading or
// trailing space or dot, device names (also where a pupil file's name would be one, as
// COM1.txt for the set COM), and characters that code page 932 cannot write into the
// marker file.
std::optional<QString> setNameProblem(const QString &name);

// Why the files of a set `name` cannot be made in `appFolder` because the longest of their
// names (or paths) is longer than the file system allows; nothing when they fit.
std::optional<QString> setNameLengthProblem(const QString &appFolder, const QString &name);

// The names of the sets whose marker files lie in the application folder.
QStringList existingSetNames(const QString &appFolder);

// When a new set `name` (no marker file of that name yet) would share files with an
// existing set (A and A1 both use A10.txt), the message naming that set.
std::optional<QString> setNameCollision(const QString &appFolder, const QString &name);

// Whether a set of that name has been saved (its marker file exists).
bool setExists(const QString &appFolder, const QString &name);

// --- Saving ----------------------------------------------------------------------------

// The roster scratch file, written at the start of every save.
Result<> writeRosterScratch(const QString &appFolder, const QString &roster);

struct SavedSet {
    QString remarkText; // the class remark text, CR LF line breaks
};

// Saves the whole set as one unit: 40 pupil files, the set roster file, the backup of the
// previous class remark file, the class remark file, the class remark copy, the marker
// file and the last-save pointer. The names of the class remark text are the roster
// scratch file's first 40 lines. The save folder is created when missing. Nothing is
// replaced until every new file is written and synced, so a failure (a full disk, a
// refused name, a link in place of a file) leaves every old file of the set as it was.
// `options` lets tests and benchmarks stand in the sync.
Result<SavedSet> saveClassDataSet(const QString &appFolder, const QString &setName,
                                  const SheetContent &sheet, const FileSetOptions &options = {});

// The files a save of one set writes (without the last-save pointer), made ready: the name
// and its folder checked, the save folder made, the class remark text put together, the
// previous class remark file read for the backup (a stale backup put in `opts.removeAfter`).
struct SetFiles {
    QList<FileReplacement> files;
    SavedSet saved;
};
// With a `source`, the roster scratch file and the previous class remark file are read from it
// (and a stale backup there is only left out, not removed).
Result<SetFiles> classDataSetFiles(const QString &appFolder, const QString &setName,
                                   const SheetContent &sheet, FileSetOptions &opts,
                                   const FileSource &source = {});
// Replaces `files` as one unit with its journal in the application folder; a failure past
// the point of no return says which files are new.
Result<> replaceSetFiles(const QString &appFolder, const QList<FileReplacement> &files,
                         FileSetOptions opts);

// A save cut by a crash after every new file was durable is completed at the next start and
// before a load (its journal lies in the application folder). Nothing when there was none or
// it has been completed; otherwise the message saying which files could not be completed.
std::optional<QString> completeInterruptedSave(const QString &appFolder);

// The message of a failed save, saying what happened to the set's files.
QString saveFailedMessage(const Error &error);

// Characters of the sheet or the name that code page 932 cannot hold, and the question that
// names them before they are written as substitutes.
QList<char32_t> unmappableCharacters(const QString &setName, const SheetContent &sheet);
QString substituteQuestion(const QList<char32_t> &chars);

// --- Last-save pointer -----------------------------------------------------------------

// Its lines joined with nothing between them.
Result<QString> readLastSavePointer(const QString &appFolder);
Result<> writeLastSavePointer(const QString &appFolder, const QString &value);

// --- Loading ---------------------------------------------------------------------------

// The marker files of the application folder ("*.dta", hidden ones included), by name.
QStringList markerFileNames(const QString &appFolder);

// The text of a protected class's marker file: nothing of the class, which is named by the
// file's name alone.
inline constexpr char16_t kProtectedMarkerText[] = u"Kotopal 保護データ 1";

// The set name a marker file gives (its first line; for a protected class's marker, the file's
// name). Refused: an unreadable or empty file, and a name that holds a path separator (the
// load builds its paths from it).
Result<QString> readMarkerFile(const QString &path);

struct LoadedSet {
    SheetContent sheet;
    bool rosterFound = false;
    QList<int> missingRows; // rows whose pupil file does not exist
    QList<std::pair<int, QString>>
        unreadableRows;                 // rows whose pupil file could not be read, and why
    std::optional<Error> rosterProblem; // the set roster file exists but could not be read
    // A save of this set was cut and could not be completed: its files may be a mix of the
    // old save and the new one.
    bool interruptedSave = false;
    // Japanese note on what was missing, or empty when the whole set was read.
    QString problemMessage() const;
};
// Reads the 40 pupil files (lines joined with CR LF, so a remark comes back as saved) and
// the first 40 lines of the set roster file. Missing or unreadable files leave their part
// empty; when not one file of the set is there, the load fails (NotFound). A save of the set
// still waiting to be completed (completeInterruptedSave could not) is told in the result.
// With a `source`, the files are read from it instead of the disk.
Result<LoadedSet> loadClassDataSet(const QString &appFolder, const QString &setName,
                                   const FileSource &source = {});

// Line `row + 1` of the set roster file of `setName`, which may be an empty line; nothing
// when there is no such line (no set, no file, a shorter file or a read error).
std::optional<QString> rosterNameOf(const QString &appFolder, const QString &setName, int row);

} // namespace kotopal
