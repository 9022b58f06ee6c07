// Class rosters from spreadsheets and school systems: CSV, tab-separated text and Excel
// workbooks. Which column holds the names is found from the header (氏名, 名前, 児童名,
// なまえ; or 姓 and 名, 氏 and 名 as two columns), else it is the first column of text
// that is not a number.
#pragma once

#include "classsheet/core/RosterFile.h"
#include "platform/core/Result.h"
#include "sheetio/core/DelimitedText.h"

#include <QString>
#include <QStringList>

namespace kotopal {

struct RosterNames {
    QStringList names;   // at most the number asked for, pupil 1 first
    qsizetype found = 0; // names the file holds, the dropped ones included
};

// The names of `table`, pupil 1 first. The header row (found among the first rows, so that
// a title line above it is passed over) is skipped; a row without a name keeps its place,
// trailing rows without a name are dropped. A name's own line breaks and tabs become
// full-width spaces, since one line of the roster is one pupil. An error when the table
// holds no name at all.
Result<RosterNames> rosterNamesOf(const TextTable &table, int maxNames);

// Whether `path` is read as a spreadsheet roster (.csv, .tsv, .xlsx) and not as text.
bool isSpreadsheetRoster(const QString &path);

// Reads a .csv, .tsv or .xlsx roster. Errors name the file and say in Japanese why it
// cannot be used; nothing is read from anything but a regular file of sensible size. A text
// file is held to the roster import's limit (kRosterFileLimit) and its encoding recognised
// as that import's text files are; of a workbook only the columns A to Z are read, and a
// limited number of cells. The names may come to no more than a text roster can hold.
Result<RosterNames> readSpreadsheetRoster(const QString &path, int maxNames);

// The same as the roster import's text files give it: the names, each followed by CR LF,
// or the error that names the file.
Result<QString> readSpreadsheetRosterText(const QString &path, int maxNames);

} // namespace kotopal
