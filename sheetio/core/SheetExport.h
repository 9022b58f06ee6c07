// Writing the class table to a file for a spreadsheet or a school system, and the table
// as the clipboard carries it for a paste into a spreadsheet.
#pragma once

#include "platform/core/Result.h"
#include "sheetio/core/DelimitedText.h"
#include "sheetio/core/ExportTable.h"

#include <QByteArray>
#include <QString>

namespace kotopal {

// The file's bytes: a workbook, or CSV / TSV in `encoding` with cells that would be formulas
// neutralised or not (both ignored for a workbook, whose cells are text).
Result<QByteArray> exportBytes(const ExportTable &table, ExportFormat format, TextEncoding encoding,
                               FormulaCells formulas = FormulaCells::Neutralise);

// Writes the file atomically: on failure the error names `path` and the old file is as
// it was.
Result<> writeExport(const QString &path, const ExportTable &table, ExportFormat format,
                     TextEncoding encoding, FormulaCells formulas = FormulaCells::Neutralise);

// For the clipboard: tab-separated rows (a multi-line remark quoted, as spreadsheets copy
// it) and an HTML table whose cells keep their line breaks inside the cell.
QString clipboardTsv(const ExportTable &table);
QString clipboardHtml(const ExportTable &table);

} // namespace kotopal
