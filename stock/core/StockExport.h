// Export of the remark stock to a text file: the proposed file name, the quoted block that
// each export appends, and the write itself (code page 932, CR LF).
#pragma once

#include "platform/core/TextFile.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

namespace kotopal {

// "所見" and the Japanese long date, e.g. "所見2008年8月18日".
QString exportBaseName(const QDate &date);
// The file the export dialog proposes: the base name with ".txt" in the application folder.
QString proposedExportPath(const QString &appFolder, const QDate &date);
// The path the user left in the dialog; a bare name lies in the application folder, never
// in whatever folder happens to be current.
QString resolveExportPath(const QString &appFolder, const QString &typed);

// The bytes' text of one export: a double quote, the stock with CR LF line ends, a double
// quote and CR LF. Quotes inside the stock are written as they are.
QString exportBlock(QStringView stock);

// Characters of the stock that code page 932 cannot hold (written as substitutes).
QList<char32_t> exportUnmappable(QStringView stock);
// (`messages::stock::unmappableExportQuestion` is the question asked before they are.)

// What a stock keeps after an export of `exported`: the export dialog does not block the
// screens, so entries copied while it stood open must survive the emptying. Removes the
// longest start of `current` (ending after an entry's blank line) that `exported` ends
// with; with nothing in common the stock is kept whole. Both texts in the widgets' "\n" form.
QString stockAfterExport(QStringView current, QStringView exported);

// Appends the block of `stock` to `path` (created when missing). The file is replaced
// atomically, so a failed export leaves an existing file as it was.
Result<> appendStockExport(const QString &path, QStringView stock);

} // namespace kotopal
