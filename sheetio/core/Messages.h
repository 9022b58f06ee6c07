// What the export to spreadsheets and school systems, the spreadsheet copy and the reading of
// spreadsheet rosters say to the teacher: the export dialog's captions and notes, its
// questions and results, and why a workbook or a roster could not be written or read. Kept
// here so that the wording can be read and changed without reading the code. (The column
// titles and the over-limit questions stay with the export table and the choices: they are
// built from the class's fields.)
#pragma once

#include <QList>
#include <QString>

namespace kotopal::messages::sheetio {

// Export dialog (ExportDialog) ---------------------------------------------------------------

// The dialog's title and spoken name; also the title of its messages and its file dialog.
QString exportTitle();
// The title of its questions.
QString exportQuestionTitle();
// The line under the choices, before and while the file is written.
QString exportNote();
QString writingNote();
// Shown for a class protected by a passphrase: the file is not.
QString writesInTheClear();
// Under the formula choice, and its description.
QString formulaNote();
// The save dialog's filters, one per format.
QString xlsxFilter();
QString csvFilter();
QString tsvFilter();
// The choices: each box's spoken name and label (with its key), and its items.
QString formatName();
QString formatLabel();
QString xlsxItem();
QString csvItem();
QString tsvItem();
QString encodingName();
QString encodingLabel();
QString utf8BomItem();
QString cp932Item();
QString columnsName();
QString columnsLabel();
QString columnsDescription();
QString moveUp();
QString moveUpName();
QString moveDown();
QString moveDownName();
QString rowsName();
QString rowsLabel();
QString allPupilsItem();
QString namedPupilsItem(qsizetype count);
QString lineBreaksName();
QString lineBreaksLabel();
QString keepLineBreaksItem();
QString removeLineBreaksItem();
QString fullWidthSpaceItem();
QString formulaChoice();
QString formulaName();
QString formulaLabel();
// The buttons (also the answers of the over-limit question).
QString exportButton();
QString cancelButton();
// Before anything is written.
QString noColumnChosen();
QString noDataTitle();
QString nothingToExport();
QString noNamedPupilsToExport();
// Characters a Shift-JIS file cannot hold.
QString substituteQuestion(const QList<char32_t> &chars);
// After the file was written; `shownPath` as the system spells it.
QString exportDoneTitle();
QString exportDone(qsizetype pupils, const QString &shownPath);

// Spreadsheet copy (copyTableForSpreadsheet) ---------------------------------------------------

QString copyTitle();
QString copyDoneTitle();
QString nothingToCopy();
QString noNamedPupilsToCopy();
QString clipboardFailed();
QString copyDone(qsizetype pupils);

// Excel workbooks written (XlsxExport) ---------------------------------------------------------

// "Excel ブックを作れませんでした。" followed by `detail`, one of the details below.
QString workbookNotMade(const QString &detail);
QString temporaryFolderUnusable(const QString &shownFolder);
QString workbookFileNotMade(const QString &shownPath);
QString writerLibraryFailed(const QString &reason);
// libxlsxwriter is opened when the first workbook is written: it could not be loaded (`why` is
// the loader's reason), or it lacks the function `function`.
QString writerLibraryNotLoaded(const QString &fileName, const QString &why);
QString writerLibraryLacks(const QString &function);
// A remark longer than a cell holds.
QString cellTooLong();

// Rosters read from spreadsheets (SpreadsheetRoster, DelimitedText, XlsxReader) --------------

// Why a roster was not read.
QString rosterTooLarge(const QString &limit);
QString noNameColumn();
QString noNames();
QString firstSheetEmptyColumns(const QString &sheet, const QString &lastColumn);
QString firstSheetEmpty(const QString &sheet);
QString fileEmpty();
QString unclosedQuote(qsizetype line);
QString unknownEncoding();
// Workbooks: damaged (with an optional detail below), protected, too large, without sheets.
QString workbookDamaged();
QString damageDetail(const QString &detail);
QString cellReference(const QString &reference);
QString sharedString(const QString &index);
QString entryMissing(const QString &entry);
QString workbookProtected();
QString workbookTooLarge();
QString tooManyCells(qsizetype limit);
QString noSheets();

} // namespace kotopal::messages::sheetio
