// Class data set files.
#include "classsheet/core/ClassDataSet.h"

#include "classsheet/core/ClassSheet.h"
#include "platform/core/AppFolder.h"
#include "platform/core/BoundedRead.h"
#include "platform/core/Cp932.h"
#include "platform/core/DisplayPath.h"
#include "platform/core/FileErrors.h"
#include "platform/core/NativeFile.h"
#include "platform/core/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// Keeps one class sheet as a group of files that share a set name, and reads that group back. A
// save checks the name, prepares every file's bytes in memory and then hands the whole list to one
// replacement, so no set file changes while preparation can still fail. The class remark text
// takes its names from the roster scratch file, so that file has to be written before a save. A
// load reads the pupil files and the roster one by one and records what was missing instead of
// stopping at the first gap. Text goes out through one encoder and comes back through one line
// reader, so callers see the original error codes and can tell NotFound from other failures.
const QString kSaveFolder = u"syoken"_s;

bool isDeviceName(QStringView fileName)
{
    // Windows keeps these names for devices whatever the extension.
    const qsizetype dot = fileName.indexOf(u'.');
    // The first dot ends the base name, not the last, so "con.a.txt" gives "CON". Trimming and
    // upper-casing make "nul .txt" match as well.
    const QString base =
        fileName.left(dot < 0 ? fileName.size() : dot).toString().trimmed().toUpper();
    static const QSet<QString> fixed{u"CON"_s, u"PRN"_s, u"AUX"_s, u"NUL"_s};
    if (fixed.contains(base))
        return true;
    // The length test lets "COM10" through because it has five characters, and the digit range
    // lets "COM0" through.
    if (base.size() == 4 && (base.startsWith(u"COM"_s) || base.startsWith(u"LPT"_s)))
        return base[3] >= u'1' && base[3] <= u'9';
    return false;
}

// Rows are counted from 0 in the code but shown from 1: rows 0 and 4 become "1番、5番".
QString rowList(const QList<int> &rows)
{
    QStringList parts;
    for (int row : rows)
        parts.append(QString::number(row + 1) + u"番"_s);
    return parts.join(u"、"_s);
}

} // namespace

ClassDataSet::ClassDataSet(QString appFolder, QString setName)
    : app_(std::move(appFolder)), name_(std::move(setName))
{}

QString ClassDataSet::saveFolder() const
{
    return saveFolderPath(app_);
}

// The row number follows the name with no separator, so row 0 of set A1 and row 10 of set A give
// the same file. setNameCollision guards against that overlap.
QString ClassDataSet::pupilFile(int row) const
{
    return QDir(saveFolder()).filePath(name_ + QString::number(row) + u".txt"_s);
}

QString ClassDataSet::rosterFile() const
{
    return QDir(saveFolder()).filePath(name_ + u"meibo.txt"_s);
}

QString ClassDataSet::remarkCopyFile() const
{
    return QDir(saveFolder()).filePath(name_ + u"main.txt"_s);
}

QString ClassDataSet::remarkFile() const
{
    return appFile(app_, name_ + u"main.all"_s);
}

QString ClassDataSet::remarkBackupFile() const
{
    return appFile(app_, name_ + u"main.al$"_s);
}

QString ClassDataSet::markerFile() const
{
    return appFile(app_, name_ + u".dta"_s);
}

// These names must stay in step with the path methods above. The checks for device names, length
// and collisions all work from this list, so a file added to a set but not listed here would
// escape them.
QStringList ClassDataSet::fileNames(const QString &setName)
{
    QStringList names;
    for (int row = 0; row < kPupilRows; ++row)
        names.append(setName + QString::number(row) + u".txt"_s);
    names << setName + u"meibo.txt"_s << setName + u"main.txt"_s << setName + u"main.all"_s
          << setName + u"main.al$"_s << setName + u".dta"_s;
    return names;
}

QString saveFolderPath(const QString &appFolder)
{
    return appFile(appFolder, kSaveFolder);
}

// The path holds no set name, so all sets share this one file. It is not the roster file that
// belongs to a set, which lies in the save folder.
QString rosterScratchPath(const QString &appFolder)
{
    return appFile(appFolder, u"meibo.txt"_s);
}

QString lastSavePointerPath(const QString &appFolder)
{
    return appFile(appFolder, u"ydata.dtt"_s);
}

// --- Reading and writing the program's own small files ---------------------------------

namespace {

// The bytes writeCp932Text writes: the text in code page 932, then CR LF.
QByteArray fileBytes(QStringView text)
{
    // Only the encoded bytes are taken, so a character that code page 932 cannot hold is not
    // reported here; unmappableCharacters finds those beforehand. Empty text still gives the two
    // bytes of CR LF, so an empty remark has a file that is not empty.
    QByteArray bytes = encodeCp932(toFileText(text)).bytes;
    bytes += "\r\n";
    return bytes;
}

// An empty source means the disk. Errors are passed on unchanged, because the callers treat
// NotFound as a gap and other codes as real failures.
Result<QStringList> readOwnLines(const QString &path, qint64 limit, const FileSource &source = {})
{
    Result<QByteArray> bytes = source ? source(path, limit) : readRegularFile(path, limit);
    if (!bytes)
        return bytes.error();
    return splitLines(decodeCp932(bytes.value()).text);
}

// The program's own files are never written through a link: it could lead out of the
// program's folders, and a dangling one would create a file elsewhere.
Result<> writeOwnFile(const QString &path, QStringView text)
{
    if (native::isLink(path))
        return Error{ErrorCode::SymbolicLink, path,
                     u"プログラムのフォルダーには、リンクを通して書き込みません。"_s};
    return writeCp932Text(path, text);
}

} // namespace

// --- Set names -------------------------------------------------------------------------

std::optional<QString> setNameProblem(const QString &name)
{
    if (name.isEmpty())
        return u"ファイル名がありません。入力してください。"_s;
    static const QString forbidden = u"\\/:*?\"<>|"_s;
    for (QChar c : name) {
        if (forbidden.contains(c))
            return u"ファイル名に次の半角文字は使えません。\n\n　\\ / : * ? \" < > |\n\n別の名前を入力してください。"_s;
        // A line break in the name would also split the marker file's text, and readMarkerFile
        // takes only the first line as the name.
        if (c.category() == QChar::Other_Control)
            return u"ファイル名に制御文字（改行やタブなど）は使えません。\n\n別の名前を入力してください。"_s;
    }
    if (name == u"."_s || name == u".."_s)
        return u"「.」や「..」はファイル名に使えません。\n\n別の名前を入力してください。"_s;
    if (name.startsWith(u' ') || name.endsWith(u' ') || name.startsWith(u'.')
        || name.endsWith(u'.'))
        return u"ファイル名の最初と最後に半角の空白や「.」は使えません。\n\n別の名前を入力してください。"_s;
    // Each full file name is tested, since a suffix can complete a device name: LPT alone is not
    // one, but row 1 would give "LPT1.txt". The name CON is caught through "CON.dta".
    for (const QString &file : ClassDataSet::fileNames(name)) {
        if (isDeviceName(file))
            return u"この名前では、ファイル「"_s + file
                   + u"」が機器の名前（CON、PRN、AUX、NUL、COM1～COM9、LPT1～LPT9）と同じになるため、使えません。\n\n別の名前を入力してください。"_s;
    }
    // A substituted character in the marker file would give back a different name, and a load
    // would then look for files that do not exist.
    const QList<char32_t> unmappable = cp932Unmappable(name);
    if (!unmappable.isEmpty())
        return u"ファイル名に次の文字は使えません（Shift-JIS で書けない文字です）。\n\n"_s
               + describeCharacters(unmappable) + u"\n\n別の名前を入力してください。"_s;
    return std::nullopt;
}

std::optional<QString> setNameLengthProblem(const QString &appFolder, const QString &name)
{
    // The folder that exists decides the limits; the save folder may not exist yet.
    const QString saveFolder = saveFolderPath(appFolder);
    const QString probe = QFileInfo(saveFolder).isDir() ? saveFolder : appFolder;
    long nameMax = native::maxNameBytes(probe);
    if (nameMax <= 0)
        nameMax = 255;
    long pathMax = native::maxPathBytes(probe);
    if (pathMax <= 0)
        pathMax = 4096;

    QString longest;
    qsizetype longestBytes = 0;
    // Lengths are compared in encoded bytes, not characters. The longest suffix is "meibo.txt"
    // with 9 bytes, and that file lies in the save folder, so it also decides the path check
    // below.
    for (const QString &file : ClassDataSet::fileNames(name)) {
        const qsizetype bytes = QFile::encodeName(file).size();
        if (bytes > longestBytes) {
            longest = file;
            longestBytes = bytes;
        }
    }
    const qsizetype suffixBytes = longestBytes - QFile::encodeName(name).size();
    // The name may be exactly as long as its limit, but the path must stay below its own; the 1
    // taken off in the room calculation matches this.
    const qsizetype deepest = QFile::encodeName(QDir(saveFolder).filePath(longest)).size();
    if (longestBytes <= nameMax && deepest < pathMax)
        return std::nullopt;
    // The room left for the name, with and without the folder's depth.
    qsizetype room = qsizetype(nameMax) - suffixBytes;
    // The difference deepest - longestBytes is the folder part with its separator. With limits of
    // 255 and 4096 and a folder part of 50 bytes, the name limit leaves 255 - 9 = 246 and the path
    // limit 4096 - 1 - 50 - 9 = 4036, so 246 is shown. Kanji and kana take three bytes each in
    // UTF-8, which gives 246 / 3 = 82.
    room = qMin(room, qsizetype(pathMax) - 1 - (deepest - longestBytes) - suffixBytes);
    // A folder that is already too deep makes the room negative, so 0 is shown instead.
    room = qMax<qsizetype>(room, 0);
    return u"ファイル名が長すぎます。\n\nこの名前では、保存するファイルの名前（「"_s + longest
           + u"」など）が、この保存先で使える長さを超えてしまいます。\n\n名前は、半角の英数字なら "_s
           + QString::number(room) + u" 文字まで、漢字やかなでは "_s + QString::number(room / 3)
           + u" 文字までにしてください。"_s;
}

// The names come from the marker files' names, not from their contents, so no file is opened. The
// four characters cut off are the extension with its dot.
QStringList existingSetNames(const QString &appFolder)
{
    QStringList names;
    for (const QString &file : markerFileNames(appFolder))
        names.append(file.chopped(4));
    return names;
}

// The marker file alone decides: pupil files without a marker do not count as a set. The empty
// name is ruled out first, as it would otherwise test for a file called ".dta".
bool setExists(const QString &appFolder, const QString &name)
{
    return !name.isEmpty() && QFileInfo::exists(ClassDataSet(appFolder, name).markerFile());
}

// For a new set A1 beside an existing set A, the other set's files are walked in row order and the
// first hit is "A10.txt". The first set that shares a file ends the search, so the message names
// one set even if several overlap.
std::optional<QString> setNameCollision(const QString &appFolder, const QString &name)
{
    if (setExists(appFolder, name))
        return std::nullopt; // saving that set again
    const QStringList mine = ClassDataSet::fileNames(name);
    const QSet<QString> mineSet(mine.begin(), mine.end());
    for (const QString &other : existingSetNames(appFolder)) {
        if (other == name)
            continue;
        for (const QString &file : ClassDataSet::fileNames(other)) {
            if (mineSet.contains(file)) {
                return u"ファイル名「"_s + name + u"」は、保存済みのデータ「"_s + other
                       + u"」と同じファイル（"_s + file + u" など）を使うため、使えません。\n\n「"_s
                       + other + u"」のデータを消さないように、別の名前をつけてください。"_s;
            }
        }
    }
    return std::nullopt;
}

// --- Saving ----------------------------------------------------------------------------

Result<> writeRosterScratch(const QString &appFolder, const QString &roster)
{
    // The scratch file is written directly and is not part of the set's single replacement.
    // saveClassDataSet only reads it, so the caller has to write it first; otherwise the remark
    // text gets the names of an earlier roster.
    return writeOwnFile(rosterScratchPath(appFolder), roster);
}

Result<SavedSet> saveClassDataSet(const QString &appFolder, const QString &setName,
                                  const SheetContent &sheet, const FileSetOptions &options)
{
    // A copy is needed because classDataSetFiles may add a file to remove, and the caller's
    // options must not change.
    FileSetOptions opts = options;
    Result<SetFiles> files = classDataSetFiles(appFolder, setName, sheet, opts);
    if (!files)
        return files.error();
    SetFiles &set = files.value();
    // The pointer is replaced together with the set's files, not through writeLastSavePointer, so
    // both belong to the same journalled step.
    set.files.append({lastSavePointerPath(appFolder), fileBytes(setName)});
    if (Result<> r = replaceSetFiles(appFolder, set.files, opts); !r)
        return r.error();
    return set.saved;
}

// Prepares the files without replacing any, so several sets can be gathered into one replacement,
// as classFiles does. Its one effect on the disk is creating the save folder, which happens with a
// source too and remains if a later step fails. The caller must pass the changed `opts` on to
// replaceSetFiles.
Result<SetFiles> classDataSetFiles(const QString &appFolder, const QString &setName,
                                   const SheetContent &sheet, FileSetOptions &opts,
                                   const FileSource &source)
{
    if (std::optional<QString> problem = setNameProblem(setName))
        return Error{ErrorCode::InvalidName, QString(), *problem};
    if (std::optional<QString> problem = setNameLengthProblem(appFolder, setName))
        return Error{ErrorCode::InvalidName, QString(), *problem};

    const ClassDataSet set(appFolder, setName);
    // This comes before mkpath, so no folder is created once a problem has been found.
    if (std::optional<Error> linked = linkedFolderProblem(appFolder, set.pupilFile(0)))
        return *linked;
    if (!QDir().mkpath(set.saveFolder())) {
        return Error{ErrorCode::WriteFailed, set.saveFolder(),
                     u"保存用のフォルダーを作れませんでした。"_s};
    }

    // The names are the roster as it was when the save began, kept in the scratch file.
    const QString scratch = rosterScratchPath(appFolder);
    QStringList names;
    if (source) {
        // A scratch file that is not there leaves the names empty and the save goes on; any other
        // error stops it.
        Result<QStringList> lines = readOwnLines(scratch, kSetRosterFileLimit, source);
        if (!lines && lines.error().code != ErrorCode::NotFound)
            return lines.error();
        if (lines)
            names = lines.value().mid(0, kPupilRows);
    } else if (QFileInfo::exists(scratch) || QFileInfo(scratch).isSymLink()) {
        // QFileInfo::exists follows links and is false for a dangling one. The extra link test
        // sends that case to the read, where it ends as an error instead of passing for an empty
        // roster.
        Result<QStringList> lines = readOwnLines(scratch, kSetRosterFileLimit);
        if (!lines)
            return lines.error();
        names = lines.value().mid(0, kPupilRows);
    }
    // These names come from the scratch file, while the set roster file below is written from
    // `sheet.roster`. The two agree only when the caller filled the scratch file from the same
    // sheet.
    SavedSet saved{classRemarkText(names, sheet.remarks)};

    QList<FileReplacement> files;
    // One file is written for each row even when the sheet holds fewer remarks, so text from an
    // earlier save does not survive in the later rows. Remarks beyond the last row are not
    // written.
    for (int row = 0; row < kPupilRows; ++row) {
        const QString remark = row < sheet.remarks.size() ? sheet.remarks[row] : QString();
        files.append({set.pupilFile(row), fileBytes(remark)});
    }
    files.append({set.rosterFile(), fileBytes(sheet.roster)});

    // The backup is the previous class remark file, byte for byte; it takes its place in
    // the same step as the new one, so the set always keeps a class remark file.
    const QString remarkPath = set.remarkFile();
    const QString backupPath = set.remarkBackupFile();
    if (source) {
        Result<QByteArray> previous = source(remarkPath, kRemarkFileLimit);
        if (!previous && previous.error().code != ErrorCode::NotFound)
            return previous.error();
        if (previous)
            files.append({backupPath, previous.value()});
    } else if (QFileInfo::exists(remarkPath) && !QFileInfo(remarkPath).isSymLink()) {
        // The bytes are kept as read, without decoding, so the backup is not altered by a trip
        // through code page 932.
        Result<QByteArray> previous = readRegularFile(remarkPath, kRemarkFileLimit);
        if (!previous)
            return previous.error();
        files.append({backupPath, previous.value()});
    } else if (QFileInfo::exists(backupPath) && !QFileInfo(backupPath).isSymLink()) {
        // A backup without its class remark file is from before; the first save keeps none.
        opts.removeAfter.append(backupPath);
    }
    // The class remark file gets the text as classRemarkFileText builds it with the set name,
    // while the copy below holds the bare remark text that is also returned to the caller.
    files.append({remarkPath, fileBytes(classRemarkFileText(setName, saved.remarkText))});
    files.append({set.remarkCopyFile(), fileBytes(saved.remarkText)});
    files.append({set.markerFile(), fileBytes(setName)});
    return SetFiles{files, saved};
}

// The options are taken by value, so setting the journal folder does not reach the caller.
Result<> replaceSetFiles(const QString &appFolder, const QList<FileReplacement> &files,
                         FileSetOptions opts)
{
    // The switch from the old set to the new one is one step across a crash.
    opts.journalFolder = appFolder;
    QStringList replaced;
    if (Result<> r = replaceFiles(files, opts, &replaced); !r) {
        // An empty list means no file has taken its place yet, so the error goes back as it is.
        // Otherwise it is rebuilt with the code Other, which saveFailedMessage shows without
        // adding that the files are unchanged.
        if (replaced.isEmpty())
            return r.error();
        // Past the point of no return, a file could not take its place: say which files
        // are new, so that nothing claims the old set is whole.
        QStringList shown;
        for (const QString &path : replaced)
            shown.append(QFileInfo(path).fileName());
        return Error{
            ErrorCode::Other, QString(),
            u"ファイル「"_s + displayPath(r.error().path)
                + u"」を新しい内容に置き換えられませんでした。"_s
                + (r.error().reason.isEmpty()
                       ? QString()
                       : u"\n理由: "_s + japaneseFileReason(r.error().reason))
                + u"\n\n次のファイルはすでに新しい内容になっています。\n"_s + shown.join(u"、"_s)
                + u"\n\nそのほかのファイルは元のままです。もう一度「全データの保存とコピー」をしてください。"_s};
    }
    return {};
}

std::optional<QString> completeInterruptedSave(const QString &appFolder)
{
    const InterruptedReplace earlier = finishInterruptedReplace(appFolder);
    if (earlier.completed())
        return std::nullopt;
    QStringList shown;
    for (const QString &path : earlier.notCompleted)
        shown.append(QFileInfo(path).fileName());
    QString msg =
        u"前回の「全データの保存とコピー」が途中で止まっていたため、続きを済ませようとしましたが、できませんでした。"_s;
    if (!shown.isEmpty())
        msg += u"\n\n新しい内容にできなかったファイル: "_s + shown.join(u"、"_s);
    // This relies on `problem` being set whenever completed() is false.
    msg += u"\n\n"_s + errorMessage(*earlier.problem);
    return msg;
}

QString saveFailedMessage(const Error &error)
{
    switch (error.code) {
    case ErrorCode::InvalidName:
    // Other is the code replaceSetFiles uses once some files are already new, so the sentences
    // below about unchanged files must not be added to it.
    case ErrorCode::Other: return errorMessage(error);
    case ErrorCode::WriteFailed:
        return errorMessage(error)
               + u"\n\n全データの保存は完了していません。保存済みのデータは、どのファイルも元のままです。"_s;
    default:
        return errorMessage(error)
               + u"\n\n全データの保存は完了していません。どのファイルも変更されていません。"_s;
    }
}

// Each character is listed once, in the order it is first met: name, remarks, roster. The save
// does not ask this itself, so a caller who wants the user's consent has to call it before saving.
QList<char32_t> unmappableCharacters(const QString &setName, const SheetContent &sheet)
{
    QList<char32_t> all;
    auto add = [&all](const QString &text) {
        for (char32_t c : cp932Unmappable(text)) {
            if (!all.contains(c))
                all.append(c);
        }
    };
    add(setName);
    for (const QString &r : sheet.remarks)
        add(r);
    add(sheet.roster);
    return all;
}

QString substituteQuestion(const QList<char32_t> &chars)
{
    return u"次の文字は Shift-JIS のファイルに書けないため、似た文字か「?」に置き換えて保存されます。\n\n"_s
           + describeCharacters(chars) + u"\n\nこのまま保存しますか？"_s;
}

// --- Last-save pointer -----------------------------------------------------------------

Result<QString> readLastSavePointer(const QString &appFolder)
{
    Result<QStringList> lines = readOwnLines(lastSavePointerPath(appFolder), kSmallFileLimit);
    if (!lines)
        return lines.error();
    // Joining drops the CR LF that the write put after the name, so the name comes back alone.
    return lines.value().join(QString());
}

Result<> writeLastSavePointer(const QString &appFolder, const QString &value)
{
    return writeOwnFile(lastSavePointerPath(appFolder), value);
}

// --- Loading ---------------------------------------------------------------------------

QStringList markerFileNames(const QString &appFolder)
{
    QDir dir(appFolder);
    return dir.entryList({u"*.dta"_s}, QDir::Files | QDir::Hidden | QDir::System,
                         QDir::Name | QDir::IgnoreCase);
}

// For an ordinary set the first line counts, not the file's name: a file "B.dta" that holds "A"
// gives the set A.
Result<QString> readMarkerFile(const QString &path)
{
    Result<QStringList> lines = readOwnLines(path, kSmallFileLimit);
    if (!lines)
        return lines.error();
    if (lines.value().isEmpty() || lines.value().first().isEmpty()) {
        return Error{ErrorCode::InvalidContent, path,
                     u"データの名前が書かれていません。このデータは読み込めません。"_s};
    }
    // A protected marker holds the same text whatever the class, so the name can only come from
    // the file's name. Renaming that file therefore renames the class.
    if (lines.value().first() == QStringView(kProtectedMarkerText))
        return QFileInfo(path).fileName().chopped(4);
    const QString name = lines.value().first();
    // Sets saved before keep loading; only a name that would lead out of the folders is
    // refused, since the load builds its paths from it.
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0))) {
        return Error{
            ErrorCode::InvalidContent, path,
            u"書かれたデータの名前「"_s + name
                + u"」には「/」や「\\」が含まれているため、このデータは読み込めません。"_s};
    }
    return name;
}

// The parts follow in a fixed order and a blank line is put in only when text stands before it, so
// a single note has no gap at its start. Rows are shown from 1.
QString LoadedSet::problemMessage() const
{
    QString msg;
    if (interruptedSave)
        msg +=
            u"このデータの前回の保存は途中で止まったままです。所見ファイルには、前回の保存の内容とその前の保存の内容が混ざっているかもしれません。内容を確かめてから、もう一度「全データの保存とコピー」をしてください。"_s;
    if (!missingRows.isEmpty() && !msg.isEmpty())
        msg += u"\n\n"_s;
    if (!missingRows.isEmpty())
        msg += u"次の児童の所見ファイルが見つからなかったため、その所見枠は空のままです。\n\n"_s
               + rowList(missingRows);
    if (!unreadableRows.isEmpty()) {
        if (!msg.isEmpty())
            msg += u"\n\n"_s;
        msg += u"次の児童の所見ファイルを読み込めなかったため、その所見枠は空のままです。\n"_s;
        for (const auto &[row, reason] : unreadableRows)
            msg += u"\n"_s + QString::number(row + 1) + u"番: "_s + reason;
    }
    if (rosterProblem) {
        if (!msg.isEmpty())
            msg += u"\n\n"_s;
        msg += errorMessage(*rosterProblem) + u"\nクラス名簿は空のままです。"_s;
    }
    return msg;
}

Result<LoadedSet> loadClassDataSet(const QString &appFolder, const QString &setName,
                                   const FileSource &source)
{
    LoadedSet out;
    const ClassDataSet set(appFolder, setName);
    if (const QStringList pending = pendingReplaceTargets(appFolder); !pending.isEmpty()) {
        // The paths are compared as text, so both are cleaned first. Each list from
        // classDataSetFiles holds the marker and the first pupil file, so finding either one ties
        // the pending save to this set.
        const QString marker = QDir::cleanPath(set.markerFile());
        const QString firstPupil = QDir::cleanPath(set.pupilFile(0));
        out.interruptedSave = pending.contains(marker) || pending.contains(firstPupil);
    }
    for (int row = 0; row < kPupilRows; ++row) {
        const QString path = set.pupilFile(row);
        Result<QStringList> lines = readOwnLines(path, kPupilFileLimit, source);
        // Both failure branches still append an empty remark. Without it the following remarks
        // would move up one row and stand beside the wrong pupils.
        if (!lines && lines.error().code == ErrorCode::NotFound) {
            out.missingRows.append(row);
            out.sheet.remarks.append(QString());
            continue;
        }
        if (!lines) {
            out.unreadableRows.append({row, japaneseFileReason(lines.error().reason)});
            out.sheet.remarks.append(QString());
            continue;
        }
        // A remark of two lines is stored with a CR LF after each; joining puts back only the one
        // between them.
        out.sheet.remarks.append(lines.value().join(u"\r\n"_s));
    }
    const QString rosterPath = set.rosterFile();
    Result<QStringList> roster = readOwnLines(rosterPath, kSetRosterFileLimit, source);
    if (roster) {
        out.rosterFound = true;
        // Joined as saved, so a save and a load give the roster back; a longer roster
        // keeps its first 40 lines, each with its line break.
        out.sheet.roster = roster.value().mid(0, kPupilRows).join(u"\r\n"_s);
        if (roster.value().size() > kPupilRows)
            out.sheet.roster += u"\r\n"_s;
    } else if (roster.error().code != ErrorCode::NotFound) {
        out.rosterProblem = roster.error();
    }
    // A file that exists but cannot be read still shows that the set is there, so the load fails
    // only when every pupil file and the roster are absent.
    if (out.missingRows.size() == kPupilRows && !out.rosterFound && !out.rosterProblem) {
        return Error{ErrorCode::NotFound, set.pupilFile(0),
                     u"このデータの所見ファイルが一つも見つかりません（保存用のフォルダー「"_s
                         + displayPath(set.saveFolder()) + u"」）。"_s};
    }
    return out;
}

// The file is read anew on each call. The row is checked against the file's own length and not
// against the number of pupil rows, so row 40 gives the 41st line if there is one.
std::optional<QString> rosterNameOf(const QString &appFolder, const QString &setName, int row)
{
    if (setName.isEmpty() || row < 0)
        return std::nullopt;
    Result<QStringList> lines =
        readOwnLines(ClassDataSet(appFolder, setName).rosterFile(), kSetRosterFileLimit);
    if (!lines || row >= lines.value().size())
        return std::nullopt;
    return lines.value()[row];
}

} // namespace kotopal
