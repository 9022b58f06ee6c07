// The class as a table for other programs.
#include "sheetio/core/ExportTable.h"

#include "classsheet/core/ClassSheet.h"
#include "classsheet/core/RosterFile.h"
#include "platform/core/Cp932.h"
#include "platform/core/TextFile.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kotopal {

// Wraps the sheet as a class with one field, taken from firstRemarkField(), so both overloads
// share the row building below and a rule changed there holds for both.
QList<PupilRow> pupilRows(const SheetContent &sheet)
{
    return pupilRows(ClassContent{{firstRemarkField()}, {sheet.remarks}, sheet.roster});
}

QList<PupilRow> pupilRows(const ClassContent &content)
{
    const QStringList names = rosterLines(content.roster, kPupilRows);
    // A class that lists no fields still gets one remark slot a pupil.
    const qsizetype fields = std::max<qsizetype>(1, content.fields.size());
    QList<PupilRow> rows;
    rows.reserve(kPupilRows);
    for (int i = 0; i < kPupilRows; ++i) {
        PupilRow r;
        r.number = i + 1;
        // A roster with fewer lines than kPupilRows leaves the later pupils with an empty name
        // instead of reading past the end.
        r.name = i < names.size() ? names[i] : QString();
        for (qsizetype f = 0; f < fields; ++f) {
            // value() gives an empty list where a field has no remarks stored. Each row therefore
            // gets exactly `fields` entries, and an index into r.remarks is always the field's
            // index.
            const QStringList remarks = content.remarks.value(f);
            r.remarks.append(i < remarks.size() ? toWidgetText(remarks[i]) : QString());
        }
        rows.append(r);
    }
    return rows;
}

// A count of 0 is treated as one field. Two fields give Number, Name, remark 0, remark 1; the
// length columns have to be chosen.
QList<ExportColumn> defaultExportColumns(qsizetype fieldCount)
{
    QList<ExportColumn> columns{ExportColumn::Number, ExportColumn::Name};
    for (int f = 0; f < std::max<qsizetype>(1, fieldCount); ++f)
        columns.append(ExportColumn::remarkOf(f));
    return columns;
}

QList<ExportColumn> allExportColumns(qsizetype fieldCount)
{
    QList<ExportColumn> columns{ExportColumn::Number, ExportColumn::Name};
    for (int f = 0; f < std::max<qsizetype>(1, fieldCount); ++f)
        columns << ExportColumn::remarkOf(f) << ExportColumn::lengthOf(f);
    return columns;
}

// With no name or a single one the titles are fixed, so a sole field's own name is not shown. For
// several fields, value() gives an empty text when column.field is outside the list.
QString columnTitle(ExportColumn column, const QStringList &fieldNames)
{
    const bool oneField = fieldNames.size() <= 1;
    switch (column.kind) {
    case ExportColumn::Kind::Number: return u"番号"_s;
    case ExportColumn::Kind::Name: return u"氏名"_s;
    case ExportColumn::Kind::Remark: return oneField ? u"所見"_s : fieldNames.value(column.field);
    case ExportColumn::Kind::Length:
        return oneField ? u"文字数"_s : fieldNames.value(column.field) + u"の文字数"_s;
    }
    return QString();
}

QStringList ExportTable::header() const
{
    QStringList h;
    for (ExportColumn c : columns)
        h.append(columnTitle(c, fieldNames));
    return h;
}

QString exportedRemark(const QString &remark, RemarkLineBreaks mode)
{
    if (mode == RemarkLineBreaks::Keep)
        return toWidgetText(remark);
    const QString replacement = mode == RemarkLineBreaks::Remove ? QString() : u"　"_s;
    QString out;
    out.reserve(remark.size());
    for (qsizetype i = 0; i < remark.size(); ++i) {
        const QChar c = remark[i];
        if (c == u'\r' || c == u'\n') {
            // "\r\n" is one break: without this skip it would give two full-width spaces. The size
            // test comes first so that a "\r" at the very end reads nothing beyond the text.
            if (c == u'\r' && i + 1 < remark.size() && remark[i + 1] == u'\n')
                ++i;
            out += replacement;
        } else {
            out += c;
        }
    }
    return out;
}

ExportTable buildExportTable(const QList<PupilRow> &pupils, const ExportOptions &options,
                             const QStringList &fieldNames)
{
    const qsizetype fieldCount = std::max<qsizetype>(1, fieldNames.size());
    ExportTable t;
    // header() takes its titles from this list; left empty, it yields the fixed one-field titles.
    t.fieldNames = fieldNames.size() > 1 ? fieldNames : QStringList();
    for (ExportColumn c : options.columns) {
        // The loop below indexes remarks[c.field] without a check, so this filter must run first.
        // With two fields, a column of field 2 is dropped here.
        if (!c.isFieldColumn() || (c.field >= 0 && c.field < fieldCount))
            t.columns.append(c);
    }
    for (const PupilRow &p : pupils) {
        // trimmed() also strips full-width spaces, so a name made only of those counts as none.
        // The name itself is written untrimmed.
        if (options.rows == ExportRows::Named && p.name.trimmed().isEmpty())
            continue;
        // Line breaks are treated before anything is counted, so the Length cells measure the same
        // text as the Remark cells hold.
        QStringList remarks;
        for (qsizetype f = 0; f < fieldCount; ++f)
            remarks.append(exportedRemark(p.remarks.value(f), options.lineBreaks));
        QStringList cells;
        // Walking t.columns, not options.columns, keeps every row as wide as the header and in its
        // order.
        for (ExportColumn c : t.columns) {
            switch (c.kind) {
            case ExportColumn::Kind::Number: cells.append(QString::number(p.number)); break;
            case ExportColumn::Kind::Name: cells.append(p.name); break;
            case ExportColumn::Kind::Remark: cells.append(remarks[c.field]); break;
            case ExportColumn::Kind::Length:
                cells.append(characterCountText(remarks[c.field], options.count));
                break;
            }
        }
        t.rows.append(cells);
    }
    return t;
}

QList<char32_t> tableUnmappable(const ExportTable &table)
{
    QList<char32_t> found;
    // The set answers whether a character was already met; the list keeps the order of appearance.
    QSet<char32_t> seen;
    auto add = [&](const QString &cell) {
        for (char32_t c : cp932Unmappable(cell)) {
            if (!seen.contains(c)) {
                seen.insert(c);
                found.append(c);
            }
        }
    };
    // Titles are checked as well, since they can contain field names.
    for (const QString &h : table.header())
        add(h);
    for (const QStringList &row : table.rows) {
        for (const QString &cell : row)
            add(cell);
    }
    return found;
}

QString formatExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Xlsx: return u"xlsx"_s;
    case ExportFormat::Csv: return u"csv"_s;
    case ExportFormat::Tsv: return u"tsv"_s;
    }
    return QString();
}

QString defaultExportFileName(const QString &className, ExportFormat format)
{
    const QString base = className.isEmpty() ? u"所見"_s : className + u"_所見"_s;
    return base + u'.' + formatExtension(format);
}

} // namespace kotopal
