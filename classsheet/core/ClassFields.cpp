// A class's fields and their sets.
#include "classsheet/core/ClassFields.h"

#include "platform/core/BoundedRead.h"
#include "platform/core/Cp932.h"
#include "platform/core/TextFile.h"

#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// Stores a class with several remark fields as several class data sets, one for each field, and
// ties them together with a field list file. The first field uses the class name itself as its set
// name, so a class with one field is an ordinary set without a list. A save gathers the files of
// all fields, the list and the last-save pointer into one replacement; a load reads the list first
// and then one set for each field in it. The same rule check runs on saving and on reading the
// list. The last two functions go from stored lists back to the sets that belong to fields.
const QString kFieldListHeader = u"Kotopal 記入欄 1"_s;

// The bytes must match what the class data set code writes, since the last-save pointer made here
// is read back by readLastSavePointer.
QByteArray cp932Bytes(const QString &text)
{
    QByteArray bytes = encodeCp932(toFileText(text)).bytes;
    bytes += "\r\n";
    return bytes;
}

// A name or note kept on one line of the list: no tabs, no line breaks.
QString oneLine(QString s)
{
    for (QChar &c : s) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return s;
}

// The column order is the one readFieldList expects: name, maximum length, box columns, box rows,
// note. A field without a note still ends with a tab and an empty fifth column.
QString fieldListText(const QList<RemarkField> &fields)
{
    QStringList lines{kFieldListHeader};
    for (const RemarkField &f : fields) {
        lines.append(QStringList{oneLine(f.name), QString::number(f.limit.maxLength),
                                 QString::number(f.limit.boxColumns),
                                 QString::number(f.limit.boxRows), oneLine(f.note)}
                         .join(u'\t'));
    }
    return lines.join(u"\r\n"_s);
}

} // namespace

// readFieldList also gives this field for a class that has no list file.
RemarkField firstRemarkField()
{
    return RemarkField{u"総合所見"_s, RemarkLimit{}, QString()};
}

// The general field stands first in each preset and so takes the class name as its set name. The
// limits must keep a positive first number, or fieldsProblem refuses the preset on saving.
QList<FieldPreset> fieldPresets()
{
    const RemarkField general = firstRemarkField();
    const RemarkField moral{u"特別の教科　道徳"_s, RemarkLimit{100, 0, 0}, QString()};
    const RemarkField language{u"外国語活動"_s, RemarkLimit{100, 0, 0}, u"3・4年"_s};
    const RemarkField inquiry{u"総合的な学習の時間"_s, RemarkLimit{100, 0, 0}, QString()};
    const RemarkField activities{u"特別活動"_s, RemarkLimit{60, 0, 0}, QString()};
    return {
        {u"総合所見のみ"_s, {general}},
        {u"総合所見＋道徳＋外国語活動"_s, {general, moral, language}},
        {u"総合所見＋道徳＋総合的な学習の時間＋特別活動"_s, {general, moral, inquiry, activities}},
    };
}

// For class 3A with a second field 道徳, index 1 gives "3A（道徳）". File names are built from this, so
// a renamed field looks for its files under the new name.
QString fieldSetName(const QString &className, const QList<RemarkField> &fields, int index)
{
    if (index == 0)
        return className;
    return className + u'（' + fields.value(index).name + u'）';
}

// Used for comparison only: " Math" and "math" both give "math".
QString fieldNameKey(const QString &name)
{
    return name.trimmed().toCaseFolded();
}

QString fieldListPath(const QString &appFolder, const QString &className)
{
    return appFolder + u'/' + className + u".kfd"_s;
}

std::optional<QString> fieldsProblem(const QString &className, const QList<RemarkField> &fields)
{
    if (fields.isEmpty())
        return u"記入欄がありません。"_s;
    QHash<QString, QString> seen; // by fieldNameKey, the name as written
    for (int i = 0; i < fields.size(); ++i) {
        const QString name = fields[i].name.trimmed();
        if (name.isEmpty())
            return u"名前のない記入欄があります。"_s;
        const QString key = fieldNameKey(name);
        // The name as first written is kept beside its key, so the message can tell a true
        // duplicate from two names that differ only in case.
        if (const auto before = seen.constFind(key); before != seen.cend()) {
            if (*before == name)
                return u"記入欄「"_s + name + u"」が二つあります。"_s;
            return u"記入欄「"_s + *before + u"」と「"_s + name
                   + u"」は大文字と小文字が違うだけで、ファイルの名前では同じになります。"_s;
        }
        seen.insert(key, name);
        if (fields[i].limit.maxLength <= 0)
            return u"記入欄「"_s + name + u"」の上限文字数がありません。"_s;
        // The first field's set name is the class name, which classDataSetFiles checks by itself.
        // For later fields the combined name is checked, so a field called "a/b" is refused here.
        if (i > 0) {
            if (std::optional<QString> p = setNameProblem(fieldSetName(className, fields, i)))
                return u"記入欄「"_s + name + u"」の名前は使えません。\n"_s + *p;
        }
    }
    return std::nullopt;
}

Result<SetFiles> classFiles(const QString &appFolder, const QString &className,
                            const ClassContent &content, FileSetOptions &opts,
                            const FileSource &source)
{
    if (std::optional<QString> problem = fieldsProblem(className, content.fields))
        return Error{ErrorCode::InvalidName, QString(), *problem};
    SetFiles out;
    for (int i = 0; i < content.fields.size(); ++i) {
        const QString setName = fieldSetName(className, content.fields, i);
        // Each field's set gets the same roster, and a field without remarks gets a full set of
        // empty ones. All calls share `opts`, so the files to remove add up across the fields.
        Result<SetFiles> set =
            classDataSetFiles(appFolder, setName,
                              SheetContent{content.remarks.value(i), content.roster}, opts, source);
        if (!set)
            return set.error();
        // Only the first field's class remark text is given back to the caller.
        if (i == 0)
            out.saved = set->saved;
        out.files += set->files;
    }
    const QString list = fieldListPath(appFolder, className);
    // The list takes its place in the same step as the sets it names. When a class goes back to
    // one field, the old list has to go, or the next load would still find the former fields.
    if (content.fields.size() > 1)
        out.files.append({list, cp932Bytes(fieldListText(content.fields))});
    else if (!source && QFileInfo::exists(list))
        opts.removeAfter.append(list);
    return out;
}

// As with a single set, the roster scratch file must be written beforehand, because each field's
// set takes its names from it.
Result<SavedSet> saveClass(const QString &appFolder, const QString &className,
                           const ClassContent &content, const FileSetOptions &options)
{
    FileSetOptions opts = options;
    Result<SetFiles> files = classFiles(appFolder, className, content, opts);
    if (!files)
        return files.error();
    // The pointer gets the class name and not the name of a field's set, so the class can be
    // opened again through its list.
    files.value().files.append({lastSavePointerPath(appFolder), cp932Bytes(className)});
    if (Result<> r = replaceSetFiles(appFolder, files->files, opts); !r)
        return r.error();
    return files->saved;
}

Result<QList<RemarkField>> readFieldList(const QString &appFolder, const QString &className,
                                         const FileSource &source)
{
    const QString path = fieldListPath(appFolder, className);
    if (!source && !QFileInfo::exists(path))
        return QList<RemarkField>{firstRemarkField()};
    Result<QByteArray> bytes =
        source ? source(path, kSmallFileLimit) : readRegularFile(path, kSmallFileLimit);
    // With a source, a missing list shows only as NotFound from the read; it means the same as the
    // exists test above, a class with one field.
    if (!bytes && source && bytes.error().code == ErrorCode::NotFound)
        return QList<RemarkField>{firstRemarkField()};
    if (!bytes)
        return bytes.error();
    const QStringList lines = splitLines(decodeCp932(bytes.value()).text);
    const auto broken = [&] {
        return Error{ErrorCode::Other, path,
                     u"記入欄の一覧「"_s + QFileInfo(path).fileName() + u"」を読めません。"_s};
    };
    if (lines.isEmpty() || lines.first() != kFieldListHeader)
        return broken();
    QList<RemarkField> fields;
    for (const QString &line : lines.mid(1)) {
        if (line.isEmpty())
            continue;
        const QStringList parts = line.split(u'\t');
        // Four columns are enough, since the note may be left out; it then reads as empty.
        if (parts.size() < 4)
            return broken();
        bool ok[3] = {};
        RemarkField f{
            parts[0],
            RemarkLimit{parts[1].toInt(&ok[0]), parts[2].toInt(&ok[1]), parts[3].toInt(&ok[2])},
            parts.value(4)};
        if (!ok[0] || !ok[1] || !ok[2])
            return broken();
        fields.append(f);
    }
    // This also refuses a list that holds only its header, because a class needs at least one
    // field.
    if (fieldsProblem(className, fields))
        return broken();
    return fields;
}

Result<LoadedClass> loadClass(const QString &appFolder, const QString &className,
                              const FileSource &source)
{
    Result<QList<RemarkField>> fields = readFieldList(appFolder, className, source);
    if (!fields)
        return fields.error();
    LoadedClass loaded;
    loaded.fields = fields.value();
    for (int i = 0; i < loaded.fields.size(); ++i) {
        Result<LoadedSet> set =
            loadClassDataSet(appFolder, fieldSetName(className, loaded.fields, i), source);
        if (!set) {
            // The first field is the class: without it there is nothing to load.
            if (i == 0 || set.error().code != ErrorCode::NotFound)
                return set.error();
            // A later field that has no files yet is given empty remarks and noted in
            // missingFields instead of failing the class. An entry is still added, so `sets` and
            // `fields` keep the same index.
            LoadedSet empty;
            empty.sheet.remarks = QStringList(kPupilRows, QString());
            empty.missingRows.clear();
            loaded.sets.append(empty);
            loaded.missingFields.append(i);
            continue;
        }
        loaded.sets.append(set.value());
    }
    return loaded;
}

// The names come from the lists, so a field is named even if its own files were never written. A
// class whose list cannot be read is passed over without an error.
QStringList laterFieldSets(const QString &appFolder)
{
    QStringList later;
    for (const QString &name : existingSetNames(appFolder)) {
        if (!QFileInfo::exists(fieldListPath(appFolder, name)))
            continue;
        Result<QList<RemarkField>> fields = readFieldList(appFolder, name);
        if (!fields)
            continue;
        for (int i = 1; i < fields->size(); ++i)
            later.append(fieldSetName(name, fields.value(), i));
    }
    return later;
}

QString classOfFieldSet(const QString &appFolder, const QString &setName)
{
    // "<class>（<field>）": the class is a set of its own with a field list naming the field.
    if (!setName.endsWith(u'）'))
        return QString();
    // Each opening bracket is tried, since the class name may hold one itself: "3A（午前）（道徳）" is
    // tested as "3A" and then as "3A（午前）". The condition ends the loop when no bracket is left and
    // gives no class for a name that starts with one.
    for (qsizetype open = setName.indexOf(u'（'); open > 0;
         open = setName.indexOf(u'（', open + 1)) {
        const QString className = setName.left(open);
        if (!QFileInfo::exists(fieldListPath(appFolder, className)))
            continue;
        Result<QList<RemarkField>> fields = readFieldList(appFolder, className);
        if (!fields)
            continue;
        for (int i = 1; i < fields->size(); ++i) {
            // The whole set name is rebuilt and compared, so brackets inside a field's name need
            // no parsing.
            if (fieldSetName(className, fields.value(), i) == setName)
                return className;
        }
    }
    return QString();
}

} // namespace kotopal
