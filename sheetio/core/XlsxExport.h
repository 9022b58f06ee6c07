// Excel workbooks written by libxlsxwriter, in the program's own process (its minizip is the
// one the roster import reads workbooks with).
#pragma once

#include "platform/core/Result.h"
#include "sheetio/core/DelimitedText.h"
#include "sheetio/core/ExportTable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

namespace kotopal {

inline constexpr QStringView kExportSheetName = u"所見";

enum class XlsxCellKind {
    Number,  // written as a number where the text is one
    Text,    // a text cell, the column formatted as text
    Wrapped, // a text cell with wrapped lines
};

struct XlsxColumn {
    QString title; // the bold header cell; no header row when every title is empty
    XlsxCellKind kind = XlsxCellKind::Text;
    double width = 10; // in Excel's character units
};

// The bytes of a workbook of one sheet: the header row (frozen), then `rows`. An empty cell
// stays empty.
Result<QByteArray> workbookBytes(const QString &sheetName, const QList<XlsxColumn> &columns,
                                 const TextTable &rows);

// The class table as a workbook: one sheet "所見", a bold header row, 番号 as numbers and
// every other cell as text, the remark columns wide with wrapped text.
Result<QByteArray> xlsxBytes(const ExportTable &table);

} // namespace kotopal
