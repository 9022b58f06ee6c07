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
    QString name;   // the sheet's tab name
    TextTable rows; // row 1 first; each row as long as its last cell
};

// Errors say in Japanese what is wrong: a password-protected workbook (an encrypted
// package or encrypted zip entries), a file that is not a workbook or is damaged, a
// workbook without a sheet. A sheet too large for a class list is refused, not read.
Result<XlsxSheet> readFirstSheet(const QByteArray &bytes);

} // namespace kotopal
