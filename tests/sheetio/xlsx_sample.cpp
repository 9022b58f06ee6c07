// Writes the awkward class as the program exports it, for a second reader to open:
// DIR/class.xlsx, and DIR/expected.json with the table the workbook should hold; the same
// class with three fields (every field's remark and 文字数) as DIR/fields.xlsx and
// DIR/fields.json.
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

namespace {

bool writeSample(const QDir &dir, const QString &book, const QString &json,
                 const ExportTable &table)
{
    const Result<> w =
        writeExport(dir.filePath(book), table, ExportFormat::Xlsx, TextEncoding::Utf8Bom);
    if (!w) {
        std::fprintf(stderr, "%s\n", qPrintable(w.message()));
        return false;
    }
    QJsonArray rows;
    rows.append(QJsonArray::fromStringList(table.header()));
    for (const QStringList &r : table.rows)
        rows.append(QJsonArray::fromStringList(r));
    QFile f(dir.filePath(json));
    return f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(rows).toJson()) > 0;
}

} // namespace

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
    const ClassContent three = test::threeFieldClass(true);
    QStringList fields;
    for (const RemarkField &f : three.fields)
        fields.append(f.name);
    o.columns = allExportColumns(fields.size());
    const ExportTable fieldTable = buildExportTable(pupilRows(three), o, fields);
    const bool ok = writeSample(dir, u"class.xlsx"_s, u"expected.json"_s, table)
                    && writeSample(dir, u"fields.xlsx"_s, u"fields.json"_s, fieldTable);
    return ok ? 0 : 1;
}
