// The class as a table for other programs: one row a pupil (番号, 氏名, 所見, 文字数), the
// columns, rows and line-break treatment the teacher chose, and the file name offered.
#pragma once

#include "classsheet/core/ClassDataSet.h"
#include "platform/core/TextMeasure.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kotopal {

// One pupil of the sheet. The remark has "\n" line breaks, as a spreadsheet cell has them.
struct PupilRow {
    int number = 0; // 1 to 40
    QString name;   // line `number` of the roster, or empty
    QString remark;
};

// The 40 pupils of `sheet`: remarks with "\n" line breaks, names from the roster's first
// 40 lines (a shorter roster leaves the rest without a name).
QList<PupilRow> pupilRows(const SheetContent &sheet);

enum class ExportColumn { Number, Name, Remark, Length };
QString columnTitle(ExportColumn column); // 番号, 氏名, 所見, 文字数

enum class ExportRows { All, Named };
enum class RemarkLineBreaks { Keep, Remove, FullWidthSpace };

// 番号, 氏名, 所見.
QList<ExportColumn> defaultExportColumns();

struct ExportOptions {
    QList<ExportColumn> columns = defaultExportColumns();
    ExportRows rows = ExportRows::All;
    RemarkLineBreaks lineBreaks = RemarkLineBreaks::Keep;
    CountRules count; // how the 文字数 column counts: the teacher's rules, as everywhere

    bool operator==(const ExportOptions &) const = default;
};

// What is written: a header of column titles, then one row of cell texts a pupil, every
// cell as text (the writers decide which column is a number).
struct ExportTable {
    QList<ExportColumn> columns;
    QList<QStringList> rows; // without the header

    QStringList header() const;
};

// The remark as it leaves the program under `mode`. A removed line break leaves nothing,
// so a Japanese sentence closes up; a replaced one becomes one full-width space.
QString exportedRemark(const QString &remark, RemarkLineBreaks mode);

// "Named" keeps the pupils whose roster line holds more than spaces. The 文字数 column counts
// the remark as it is written, as the sheet and the check count it (`options.count`).
ExportTable buildExportTable(const QList<PupilRow> &pupils, const ExportOptions &options);

// Characters of the table that code page 932 cannot hold, in order of first appearance.
QList<char32_t> tableUnmappable(const ExportTable &table);

enum class ExportFormat { Xlsx, Csv, Tsv };
QString formatExtension(ExportFormat format); // "xlsx", "csv", "tsv"

// "<set name>_所見.<ext>", or "所見.<ext>" while no set is loaded.
QString defaultExportFileName(const QString &setName, ExportFormat format);

} // namespace kotopal
