// Class data set files.
#include "classsheet/core/ClassDataSet.h"

#include "classsheet/core/ClassSheet.h"
#include "platform/core/AppFolder.h"
#include "platform/core/Cp932.h"
#include "platform/core/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

const QString kSaveFolder = u"syoken"_s;

FileOutcome failedWrite(const QString &path, const QString &reason)
{
    return FileOutcome{false, path,
                       writeFailedMessage(path, reason)
                           + u"\n\n全データの保存は完了していません。"_s};
}

FileOutcome failedRead(const QString &path, const QString &reason)
{
    return FileOutcome{false, path,
                       readFailedMessage(path, reason)
                           + u"\n\n全データの保存は完了していません。"_s};
}

bool isDeviceName(QStringView fileName)
{
    // Windows keeps these names for devices whatever the extension.
    const qsizetype dot = fileName.indexOf(u'.');
    const QString base = fileName.left(dot < 0 ? fileName.size() : dot).toString().trimmed().toUpper();
    static const QSet<QString> fixed{u"CON"_s, u"PRN"_s, u"AUX"_s, u"NUL"_s};
    if (fixed.contains(base))
        return true;
    if (base.size() == 4 && (base.startsWith(u"COM"_s) || base.startsWith(u"LPT"_s)))
        return base[3] >= u'1' && base[3] <= u'9';
    return false;
}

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
{
}

QString ClassDataSet::saveFolder() const
{
    return saveFolderPath(app_);
}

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

QString rosterScratchPath(const QString &appFolder)
{
    return appFile(appFolder, u"meibo.txt"_s);
}

QString lastSavePointerPath(const QString &appFolder)
{
    return appFile(appFolder, u"ydata.dtt"_s);
}

// --- Set names -------------------------------------------------------------------------

QString setNameProblem(const QString &name)
{
    if (name.isEmpty())
        return u"ファイル名がありません。入力してください。"_s;
    static const QString forbidden = u"\\/:*?\"<>|"_s;
    for (QChar c : name) {
        if (forbidden.contains(c))
            return u"ファイル名に次の半角文字は使えません。\n\n　\\ / : * ? \" < > |\n\n別の名前を入力してください。"_s;
        if (c.category() == QChar::Other_Control)
            return u"ファイル名に制御文字（改行やタブなど）は使えません。\n\n別の名前を入力してください。"_s;
    }
    if (name == u"."_s || name == u".."_s)
        return u"「.」や「..」はファイル名に使えません。\n\n別の名前を入力してください。"_s;
    if (name.startsWith(u' ') || name.endsWith(u' ') || name.startsWith(u'.') || name.endsWith(u'.'))
        return u"ファイル名の最初と最後に半角の空白や「.」は使えません。\n\n別の名前を入力してください。"_s;
    for (const QString &file : ClassDataSet::fileNames(name)) {
        if (isDeviceName(file))
            return u"この名前では、ファイル「"_s + file
                + u"」が機器の名前（CON、PRN、AUX、NUL、COM1～COM9、LPT1～LPT9）と同じになるため、使えません。\n\n別の名前を入力してください。"_s;
    }
    const QList<char32_t> unmappable = cp932Unmappable(name);
    if (!unmappable.isEmpty())
        return u"ファイル名に次の文字は使えません（Shift-JIS で書けない文字です）。\n\n"_s
            + describeCharacters(unmappable) + u"\n\n別の名前を入力してください。"_s;
    return {};
}

QStringList existingSetNames(const QString &appFolder)
{
    QStringList names;
    for (const QString &file : markerFileNames(appFolder))
        names.append(file.chopped(4));
    return names;
}

QString setNameCollision(const QString &appFolder, const QString &name)
{
    if (QFileInfo::exists(ClassDataSet(appFolder, name).markerFile()))
        return {}; // saving that set again
    const QStringList mine = ClassDataSet::fileNames(name);
    const QSet<QString> mineSet(mine.begin(), mine.end());
    for (const QString &other : existingSetNames(appFolder)) {
        if (other == name)
            continue;
        for (const QString &file : ClassDataSet::fileNames(other)) {
            if (mineSet.contains(file)) {
                return u"ファイル名「"_s + name + u"」は、保存済みのデータ「"_s + other
                    + u"」と同じファイル（"_s + file
                    + u" など）を使うため、使えません。\n\n「"_s + other
                    + u"」のデータを消さないように、別の名前をつけてください。"_s;
            }
        }
    }
    return {};
}

// --- Saving ----------------------------------------------------------------------------

FileOutcome writeRosterScratch(const QString &appFolder, const QString &roster)
{
    const QString path = rosterScratchPath(appFolder);
    const WriteResult w = writeCp932Text(path, roster);
    if (!w.ok)
        return failedWrite(path, w.error);
    return {};
}

SaveOutcome saveClassDataSet(const QString &appFolder, const QString &setName,
                             const SheetContent &sheet)
{
    SaveOutcome out;
    auto fail = [&out](const FileOutcome &f) {
        static_cast<FileOutcome &>(out) = f;
        return out;
    };
    auto write = [](const QString &path, const QString &text) -> FileOutcome {
        const WriteResult w = writeCp932Text(path, text);
        return w.ok ? FileOutcome{} : failedWrite(path, w.error);
    };

    const ClassDataSet set(appFolder, setName);
    if (!QDir().mkpath(set.saveFolder())) {
        return fail(FileOutcome{false, set.saveFolder(),
                                u"保存用のフォルダー「"_s + set.saveFolder()
                                    + u"」を作れませんでした。\n\n全データの保存は完了していません。"_s});
    }
    for (int row = 0; row < kPupilRows; ++row) {
        const QString remark = row < sheet.remarks.size() ? sheet.remarks[row] : QString();
        if (FileOutcome f = write(set.pupilFile(row), remark); !f.ok)
            return fail(f);
    }
    if (FileOutcome f = write(set.rosterFile(), sheet.roster); !f.ok)
        return fail(f);

    // The names are the roster as it was when the save began, kept in the scratch file.
    const QString scratch = rosterScratchPath(appFolder);
    QStringList names;
    if (QFileInfo::exists(scratch)) {
        const ReadLinesResult r = readLines(scratch);
        if (!r.ok)
            return fail(failedRead(scratch, r.error));
        names = r.lines.mid(0, kPupilRows);
    }
    out.remarkText = classRemarkText(names, sheet.remarks);

    // Backup by copy, so that a failure of the new write still leaves the old file.
    const QString remarkPath = set.remarkFile();
    const QString backupPath = set.remarkBackupFile();
    const bool hadRemarkFile = QFileInfo::exists(remarkPath);
    if (hadRemarkFile) {
        QFile old(remarkPath);
        if (!old.open(QIODevice::ReadOnly))
            return fail(failedRead(remarkPath, old.errorString()));
        const QByteArray previous = old.readAll();
        if (old.error() != QFileDevice::NoError)
            return fail(failedRead(remarkPath, old.errorString()));
        old.close();
        const WriteResult w = writeFileAtomically(backupPath, previous);
        if (!w.ok)
            return fail(failedWrite(backupPath, w.error));
    }
    if (FileOutcome f = write(remarkPath, classRemarkFileText(setName, out.remarkText)); !f.ok)
        return fail(f);
    if (!hadRemarkFile && QFileInfo::exists(backupPath)) {
        // A backup without its class remark file is from before; the first save keeps none.
        QFile::remove(backupPath);
    }
    if (FileOutcome f = write(set.remarkCopyFile(), out.remarkText); !f.ok)
        return fail(f);
    if (FileOutcome f = write(set.markerFile(), setName); !f.ok)
        return fail(f);
    if (FileOutcome f = writeLastSavePointer(appFolder, setName); !f.ok)
        return fail(f);
    return out;
}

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

PointerValue readLastSavePointer(const QString &appFolder)
{
    const ReadLinesResult r = readLines(lastSavePointerPath(appFolder));
    if (!r.ok)
        return {};
    return PointerValue{true, r.lines.join(QString())};
}

FileOutcome writeLastSavePointer(const QString &appFolder, const QString &value)
{
    const QString path = lastSavePointerPath(appFolder);
    const WriteResult w = writeCp932Text(path, value);
    if (!w.ok)
        return FileOutcome{false, path, writeFailedMessage(path, w.error)};
    return {};
}

// --- Loading ---------------------------------------------------------------------------

QStringList markerFileNames(const QString &appFolder)
{
    QDir dir(appFolder);
    return dir.entryList({u"*.dta"_s}, QDir::Files | QDir::Hidden | QDir::System,
                         QDir::Name | QDir::IgnoreCase);
}

MarkerValue readMarkerFile(const QString &path)
{
    MarkerValue m;
    const ReadLinesResult r = readLines(path);
    if (!r.ok) {
        m.message = readFailedMessage(path, r.error);
        return m;
    }
    if (r.lines.isEmpty() || r.lines.first().isEmpty()) {
        m.message = u"ファイル「"_s + path
            + u"」には、データの名前が書かれていません。\n\nこのデータは読み込めません。"_s;
        return m;
    }
    const QString name = r.lines.first();
    // Sets saved before keep loading; only a name that would lead out of the folders is
    // refused, since the load builds its paths from it.
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0))) {
        m.message = u"ファイル「"_s + path + u"」に書かれたデータの名前「"_s + name
            + u"」には「/」や「\\」が含まれているため、このデータは読み込めません。"_s;
        return m;
    }
    m.ok = true;
    m.setName = name;
    return m;
}

QString LoadOutcome::problemMessage() const
{
    QString msg;
    if (!missingRows.isEmpty())
        msg += u"次の児童の所見ファイルが見つからなかったため、その所見枠は空のままです。\n\n"_s
            + rowList(missingRows);
    if (!unreadableRows.isEmpty()) {
        if (!msg.isEmpty())
            msg += u"\n\n"_s;
        msg += u"次の児童の所見ファイルを読み込めなかったため、その所見枠は空のままです。\n\n"_s
            + rowList(unreadableRows);
    }
    if (!rosterProblem.isEmpty()) {
        if (!msg.isEmpty())
            msg += u"\n\n"_s;
        msg += rosterProblem + u"\nクラス名簿は空のままです。"_s;
    }
    return msg;
}

LoadOutcome loadClassDataSet(const QString &appFolder, const QString &setName)
{
    LoadOutcome out;
    const ClassDataSet set(appFolder, setName);
    for (int row = 0; row < kPupilRows; ++row) {
        const QString path = set.pupilFile(row);
        if (!QFileInfo::exists(path)) {
            out.missingRows.append(row);
            out.sheet.remarks.append(QString());
            continue;
        }
        const ReadTextResult r = readJoinedText(path);
        if (!r.ok)
            out.unreadableRows.append(row);
        out.sheet.remarks.append(r.ok ? r.text : QString());
    }
    const QString rosterPath = set.rosterFile();
    if (QFileInfo::exists(rosterPath)) {
        const ReadLinesResult r = readLines(rosterPath);
        if (r.ok) {
            out.rosterFound = true;
            // Joined as saved, so a save and a load give the roster back; a longer roster
            // keeps its first 40 lines, each with its line break.
            out.sheet.roster = r.lines.mid(0, kPupilRows).join(u"\r\n"_s);
            if (r.lines.size() > kPupilRows)
                out.sheet.roster += u"\r\n"_s;
        } else {
            out.rosterProblem = readFailedMessage(rosterPath, r.error);
        }
    }
    return out;
}

std::optional<QString> rosterNameOf(const QString &appFolder, const QString &setName, int row)
{
    if (setName.isEmpty() || row < 0)
        return std::nullopt;
    const QString path = ClassDataSet(appFolder, setName).rosterFile();
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const ReadLinesResult r = readLines(path);
    if (!r.ok || row >= r.lines.size())
        return std::nullopt;
    return r.lines[row];
}

} // namespace kotopal
