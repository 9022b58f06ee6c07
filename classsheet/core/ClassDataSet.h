// The files of a class data set and the two small files that go with them: where each lies,
// how it is named, and how the save, the load and the pupil header write and read them.
//
// All files are code page 932 with CR LF. The pupil files, the set roster file and the
// class remark copy lie in the save folder "syoken"; the class remark file, its backup and
// the marker file lie in the application folder, beside the roster scratch file
// "meibo.txt" and the last-save pointer "ydata.dtt".
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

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
    QString pupilFile(int row) const;   // syoken/S<row>.txt
    QString rosterFile() const;         // syoken/Smeibo.txt
    QString remarkCopyFile() const;     // syoken/Smain.txt
    QString remarkFile() const;         // Smain.all
    QString remarkBackupFile() const;   // Smain.al$
    QString markerFile() const;         // S.dta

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

// The outcome of a write: on failure `message` says in Japanese which file failed.
struct FileOutcome {
    bool ok = true;
    QString path;    // the file that failed
    QString message; // ready to show
};

// --- Set names -------------------------------------------------------------------------

// Why `name` cannot name a set, in Japanese, or empty when it can. The name becomes part of
// file paths, so anything that could leave the folder or break a file name is refused:
// path separators and \ / : * ? " < > |, control characters, "." and "..", a leading or
// trailing space or dot, device names (also where a pupil file's name would be one, as
// COM1.txt for the set COM), and characters that code page 932 cannot write into the
// marker file.
QString setNameProblem(const QString &name);

// The names of the sets whose marker files lie in the application folder.
QStringList existingSetNames(const QString &appFolder);

// When a new set `name` (no marker file of that name yet) would share files with an
// existing set (A and A1 both use A10.txt), the message naming that set; otherwise empty.
QString setNameCollision(const QString &appFolder, const QString &name);

// --- Saving ----------------------------------------------------------------------------

// The roster scratch file, written at the start of every save.
FileOutcome writeRosterScratch(const QString &appFolder, const QString &roster);

struct SaveOutcome : FileOutcome {
    QString remarkText; // the class remark text, CR LF line breaks
};

// Writes the whole set: 40 pupil files, the set roster file, the class remark file (after
// keeping the previous one as the backup), the class remark copy, the marker file and the
// last-save pointer. The names of the class remark text are the roster scratch file's
// first 40 lines. The save folder is created when missing. Each file is replaced
// atomically; the first failure stops the save and leaves the files not yet reached as
// they were, and the set always keeps a class remark file (the backup is made by copying,
// before the new file replaces the old).
SaveOutcome saveClassDataSet(const QString &appFolder, const QString &setName,
                             const SheetContent &sheet);

// Characters of the sheet or the name that code page 932 cannot hold, and the question that
// names them before they are written as substitutes.
QList<char32_t> unmappableCharacters(const QString &setName, const SheetContent &sheet);
QString substituteQuestion(const QList<char32_t> &chars);

// --- Last-save pointer -----------------------------------------------------------------

struct PointerValue {
    bool ok = false; // false when the pointer could not be read
    QString value;   // its lines joined with nothing between them
};
PointerValue readLastSavePointer(const QString &appFolder);
FileOutcome writeLastSavePointer(const QString &appFolder, const QString &value);

// --- Loading ---------------------------------------------------------------------------

// The marker files of the application folder ("*.dta", hidden ones included), by name.
QStringList markerFileNames(const QString &appFolder);

struct MarkerValue {
    bool ok = false;
    QString setName; // the marker file's first line
    QString message; // why it cannot be used, when !ok
};
// Reads a marker file. Its set name is refused only when it holds a path separator.
MarkerValue readMarkerFile(const QString &path);

struct LoadOutcome {
    SheetContent sheet;
    bool rosterFound = false;
    QList<int> missingRows;    // rows whose pupil file does not exist
    QList<int> unreadableRows; // rows whose pupil file exists but could not be read
    QString rosterProblem;     // the set roster file exists but could not be read
    // Japanese note on what was missing, or empty when the whole set was read.
    QString problemMessage() const;
};
// Reads the 40 pupil files (lines joined with CR LF, so a remark comes back as saved) and
// the first 40 lines of the set roster file. Missing files leave their part empty.
LoadOutcome loadClassDataSet(const QString &appFolder, const QString &setName);

// Line `row + 1` of the set roster file of `setName`, which may be an empty line; nothing
// when there is no such line (no set chosen, no file, a shorter file or a read error).
std::optional<QString> rosterNameOf(const QString &appFolder, const QString &setName, int row);

} // namespace kotopal
