// Writes the awkward class as the program exports it, for a second reader to open:
// DIR/class.xlsx, and DIR/expected.json with the table the workbook should hold.
#include "sheetio/core/ExportTable.h"
#include "sheetio/core/SheetExport.h"
#include "tests/sheetio/AwkwardClass.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace kotopal;

// Returns 2 for a wrong argument count, 1 when either file fails to write and 0 once both are
// written. Both files come from the one table built below, so any difference a second reader finds
// lies in the workbook, not in the data.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fputs("usage: sheetio_xlsx_sample DIR\n", stderr);
        return 2;
    }
    const QDir dir(app.arguments().at(1));
    ExportOptions o;
    o.columns = {ExportColumn::Number, ExportColumn::Name, ExportColumn::Remark,
                 ExportColumn::Length};
    const ExportTable table = buildExportTable(pupilRows(test::awkwardClass(true)), o);
    const Result<> w = writeExport(dir.filePath(u"class.xlsx"_s), table, ExportFormat::Xlsx,
                                   TextEncoding::Utf8Bom);
    if (!w) {
        std::fprintf(stderr, "%s\n", qPrintable(w.message()));
        return 1;
    }
    QJsonArray rows;
    // The header goes in first, so entry 0 of the JSON array is the header and table row n stands
    // at entry n + 1.
    rows.append(QJsonArray::fromStringList(table.header()));
    for (const QStringList &r : table.rows)
        rows.append(QJsonArray::fromStringList(r));
    QFile f(dir.filePath(u"expected.json"_s));
    // The || leaves an unopened file unwritten; write() gives -1 on error.
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(rows).toJson()) <= 0)
        return 1;
    return 0;
}
