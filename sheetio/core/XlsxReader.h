// Reading the first sheet of an Excel workbook (.xlsx) as a table of cell texts: the zip
// through minizip's unzip (the library libxlsxwriter writes with), read in memory, the
// sheet's XML through QXmlStreamReader. Shared strings and inline
// strings are read (phonetic guides left out), empty cells and rows are kept empty, numbers
// give their stored digits.
#pragma once

#include "platform/core/Result.h"
#include "sheetio/core/DelimitedText.h"

#include <QByteArray>
#include <QString>

namespace kotopal {

struct XlsxSheet {
    QString name;               // the sheet's tab name
    TextTable rows;             // row 1 first; each row as long as its last cell kept
    qsizetype cellsLeftOut = 0; // filled cells right of the columns read
};

// How much of a sheet is read: the cells of the first `columns` columns (A, B, …), and at
// most `cells` of them counting the empty ones a row holds before its last cell.
struct SheetLimits {
    int columns = 1024;
    qsizetype cells = 1 << 20;
};

// Errors say in Japanese what is wrong: a password-protected workbook (an encrypted
// package or encrypted zip entries), a file that is not a workbook or is damaged, a
// workbook without a sheet, a sheet with more cells than `limits` allows (refused as soon
// as it is seen, not read to its end).
Result<XlsxSheet> readFirstSheet(const QByteArray &bytes, const SheetLimits &limits = {});

// "Z": the name of the 0-based column `column`, as a sheet's header shows it.
QString columnName(int column);

} // namespace kotopal
