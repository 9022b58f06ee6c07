// The class as a table for other programs.
#include "sheetio/core/ExportTable.h"

#include "classsheet/core/ClassSheet.h"
#include "classsheet/core/RosterFile.h"
#include "platform/core/Cp932.h"
#include "platform/core/TextFile.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace kotopal {

QList<PupilRow> pupilRows(const SheetContent &sheet)
{
    const QStringList names = rosterLines(sheet.roster, kPupilRows);
    QList<PupilRow> rows;
    rows.reserve(kPupilRows);
    for (int i = 0; i < kPupilRows; ++i) {
        PupilRow r;
        r.number = i + 1;
        r.name = i < names.size() ? names[i] : QString();
        r.remark = i < sheet.remarks.size() ? toWidgetText(sheet.remarks[i]) : QString();
        rows.append(r);
    }
    return rows;
}

QList<ExportColumn> defaultExportColumns()
{
    return {ExportColumn::Number, ExportColumn::Name, ExportColumn::Remark};
}

QString columnTitle(ExportColumn column)
{
    switch (column) {
    case ExportColumn::Number: return u"番号"_s;
    case ExportColumn::Name: return u"氏名"_s;
    case ExportColumn::Remark: return u"所見"_s;
    case ExportColumn::Length: return u"文字数"_s;
    }
    return QString();
}

QStringList ExportTable::header() const
{
    QStringList h;
    for (ExportColumn c : columns)
        h.append(columnTitle(c));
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
            if (c == u'\r' && i + 1 < remark.size() && remark[i + 1] == u'\n')
                ++i;
            out += replacement;
        } else {
            out += c;
        }
    }
    return out;
}

ExportTable buildExportTable(const QList<PupilRow> &pupils, const ExportOptions &options)
{
    ExportTable t;
    t.columns = options.columns;
    for (const PupilRow &p : pupils) {
        if (options.rows == ExportRows::Named && p.name.trimmed().isEmpty())
            continue;
        const QString remark = exportedRemark(p.remark, options.lineBreaks);
        QStringList cells;
        for (ExportColumn c : options.columns) {
            switch (c) {
            case ExportColumn::Number: cells.append(QString::number(p.number)); break;
            case ExportColumn::Name: cells.append(p.name); break;
            case ExportColumn::Remark: cells.append(remark); break;
            case ExportColumn::Length:
                cells.append(characterCountText(remark, options.count));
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
    QSet<char32_t> seen;
    auto add = [&](const QString &cell) {
        for (char32_t c : cp932Unmappable(cell)) {
            if (!seen.contains(c)) {
                seen.insert(c);
                found.append(c);
            }
        }
    };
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

QString defaultExportFileName(const QString &setName, ExportFormat format)
{
    const QString base = setName.isEmpty() ? u"所見"_s : setName + u"_所見"_s;
    return base + u'.' + formatExtension(format);
}

} // namespace kotopal
