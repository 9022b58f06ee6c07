// The fields (記入欄) of a class: the report card asks for more than one remark a pupil
// (総合所見, 道徳, 外国語活動 …), each with its own limit. Every field is kept as a class data
// set of its own, so an older program can open any of them as a set: the first field is the
// set named after the class, byte for byte as a class of one field saves it; field k is the
// set "<class>（<field>）". A class of more than one field has a field list file "<class>.kfd"
// in the application folder (code page 932, CR LF); a class without one has one field.
#pragma once

#include "classsheet/core/ClassDataSet.h"
#include "classsheet/core/ClassSheet.h"

#include <QList>
#include <QString>

namespace kotopal {

struct RemarkField {
    QString name;
    RemarkLimit limit;
    QString note;
    bool operator==(const RemarkField &) const = default;
};

// The field every class starts with, and the only one of a set saved before fields.
RemarkField firstRemarkField();

// The school's usual sets of fields, offered when a class's fields are set up.
struct FieldPreset {
    QString caption;
    QList<RemarkField> fields;
};
QList<FieldPreset> fieldPresets();

// The set that holds field `index` of the class.
QString fieldSetName(const QString &className, const QList<RemarkField> &fields, int index);
QString fieldListPath(const QString &appFolder, const QString &className);

// What makes two field names one: their sets' files, on a file system that does not tell
// upper from lower case (Windows), are the same files. Spaces around a name do not count.
QString fieldNameKey(const QString &name);

// Why the fields cannot be saved for `className` (an empty or repeated name, a name that
// makes no set name), or nothing.
std::optional<QString> fieldsProblem(const QString &className, const QList<RemarkField> &fields);

// A class as the sheet holds it: its fields and, for each, the 40 remarks (CR LF); the
// roster is the same for every field.
struct ClassContent {
    QList<RemarkField> fields;
    QList<QStringList> remarks; // remarks[field][row]
    QString roster;
};

// Saves every field's set, the field list file (removed when one field is left) and the
// last-save pointer (the class name) as one unit: either all of them are the new ones or,
// when anything fails before the switch, every old file stays as it was. Gives the first
// field's save (its class remark text).
Result<SavedSet> saveClass(const QString &appFolder, const QString &className,
                           const ClassContent &content, const FileSetOptions &options = {});

// The files saveClass writes (the last-save pointer not among them), made ready as it makes
// them; `source` as for classDataSetFiles. A protected class is sealed from these.
Result<SetFiles> classFiles(const QString &appFolder, const QString &className,
                            const ClassContent &content, FileSetOptions &opts,
                            const FileSource &source = {});

// The fields of a class: from its field list file, or the one first field when there is
// none. A field list file that cannot be read is an error (its sets are still there).
Result<QList<RemarkField>> readFieldList(const QString &appFolder, const QString &className,
                                         const FileSource &source = {});

struct LoadedClass {
    QList<RemarkField> fields;
    QList<LoadedSet> sets;    // one per field, as loadClassDataSet gives them
    QList<int> missingFields; // later fields whose set has no file at all
};
// Loads every field of the class. A field whose set has no file at all comes back empty and
// is named in `missingFields`.
// With a `source`, every file is read from it instead of the disk.
Result<LoadedClass> loadClass(const QString &appFolder, const QString &className,
                              const FileSource &source = {});

// The sets that are a later field of some class, which the load dialog does not list on
// their own (it lists the class).
QStringList laterFieldSets(const QString &appFolder);
// The class whose later field is the set `setName`, or empty when it is no class's field.
QString classOfFieldSet(const QString &appFolder, const QString &setName);

} // namespace kotopal
