// The class as a table for other programs: one row a pupil (番号, 氏名, then each field's
// remark and, where chosen, its 文字数), the columns, rows and line-break treatment the
// teacher chose, and the file name offered.
#pragma once

#include "classsheet/core/ClassDataSet.h"
#include "classsheet/core/ClassFields.h"
#include "platform/core/TextMeasure.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kotopal {

// One pupil of the class. The remarks, one per field in the class's order, have "\n" line
// breaks, as a spreadsheet cell has them.
struct PupilRow {
    int number = 0;      // 1 to 40
    QString name;        // line `number` of the roster, or empty
    QStringList remarks; // remarks[field]
};

// The 40 pupils of `sheet` (a class of one field): remarks with "\n" line breaks, names
// from the roster's first 40 lines (a shorter roster leaves the rest without a name).
QList<PupilRow> pupilRows(const SheetContent &sheet);
// The 40 pupils of a class, every field's remark in each row.
QList<PupilRow> pupilRows(const ClassContent &content);

// A column of the table: 番号, 氏名, or the remark or the 文字数 of one field.
struct ExportColumn {
    enum class Kind { Number, Name, Remark, Length };
    Kind kind = Kind::Number;
    int field = 0; // of Remark and Length

    // The columns of a class of one field (and the first field's of any class).
    static const ExportColumn Number;
    static const ExportColumn Name;
    static const ExportColumn Remark;
    static const ExportColumn Length;
    static constexpr ExportColumn remarkOf(int field) { return {Kind::Remark, field}; }
    static constexpr ExportColumn lengthOf(int field) { return {Kind::Length, field}; }

    bool isFieldColumn() const { return kind == Kind::Remark || kind == Kind::Length; }
    bool operator==(const ExportColumn &) const = default;
};
inline constexpr ExportColumn ExportColumn::Number{ExportColumn::Kind::Number, 0};
inline constexpr ExportColumn ExportColumn::Name{ExportColumn::Kind::Name, 0};
inline constexpr ExportColumn ExportColumn::Remark{ExportColumn::Kind::Remark, 0};
inline constexpr ExportColumn ExportColumn::Length{ExportColumn::Kind::Length, 0};

// 番号, 氏名; a class of one field has 所見 and 文字数, a class of several the field's name
// and "<field>の文字数". `fieldNames` are the class's fields in order (empty: one field).
QString columnTitle(ExportColumn column, const QStringList &fieldNames = {});

enum class ExportRows { All, Named };
enum class RemarkLineBreaks { Keep, Remove, FullWidthSpace };

// 番号, 氏名, then every field's remark in order (所見 for a class of one field).
QList<ExportColumn> defaultExportColumns(qsizetype fieldCount = 1);
// Every column a class of `fieldCount` fields can have, in their natural order: 番号, 氏名,
// then each field's remark followed by its 文字数.
QList<ExportColumn> allExportColumns(qsizetype fieldCount = 1);

struct ExportOptions {
    QList<ExportColumn> columns = defaultExportColumns();
    ExportRows rows = ExportRows::All;
    RemarkLineBreaks lineBreaks = RemarkLineBreaks::Keep;
    CountRules count; // how the 文字数 columns count: the teacher's rules, as everywhere

    bool operator==(const ExportOptions &) const = default;
};

// What is written: a header of column titles, then one row of cell texts a pupil, every
// cell as text (the writers decide which column is a number).
struct ExportTable {
    QList<ExportColumn> columns;
    QStringList fieldNames;  // the class's fields, for the titles; empty for one field
    QList<QStringList> rows; // without the header

    QStringList header() const;
};

// The remark as it leaves the program under `mode`. A removed line break leaves nothing,
// so a Japanese sentence closes up; a replaced one becomes one full-width space.
QString exportedRemark(const QString &remark, RemarkLineBreaks mode);

// "Named" keeps the pupils whose roster line holds more than spaces. A 文字数 column counts
// its field's remark as it is written, as the sheet and the check count it
// (`options.count`). A column of a field the class does not have is left out.
ExportTable buildExportTable(const QList<PupilRow> &pupils, const ExportOptions &options,
                             const QStringList &fieldNames = {});

// Characters of the table that code page 932 cannot hold, in order of first appearance.
QList<char32_t> tableUnmappable(const ExportTable &table);

enum class ExportFormat { Xlsx, Csv, Tsv };
QString formatExtension(ExportFormat format); // "xlsx", "csv", "tsv"

// "<class name>_所見.<ext>", or "所見.<ext>" while no class is loaded.
QString defaultExportFileName(const QString &className, ExportFormat format);

} // namespace kotopal
