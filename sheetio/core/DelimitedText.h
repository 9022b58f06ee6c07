// Comma- and tab-separated text as spreadsheets write and read it: fields that hold the
// separator, a quote or a line break are quoted with their quotes doubled (RFC 4180), rows
// end with CR LF, a line break inside a cell is a lone LF (as Excel writes it).
#pragma once

#include "platform/core/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kotopal {

using TextTable = QList<QStringList>;

// One row of fields, without its CR LF.
QString delimitedRow(const QStringList &fields, QChar separator);
// The header and rows, each followed by CR LF.
QString delimitedText(const QStringList &header, const TextTable &rows, QChar separator);

// Splits text into rows of fields. A quoted field may hold separators, doubled quotes and
// line breaks (CR LF, CR or LF, each kept as "\n"); a quote inside an unquoted field is an
// ordinary character. A quoted field that never closes is an error that names the line it
// starts on. A final line break does not make an empty last row.
Result<TextTable> parseDelimited(QStringView text, QChar separator);

// A cell that begins with "=", "+", "-" or "@", a tab or a CR is a formula (or a command) to
// a spreadsheet program that opens the file: "=HYPERLINK(…)" in a pupil's name becomes a
// live link. Such a cell is written with a "'" before it (as OWASP advises for CSV), unless
// the teacher asks for the cells as they are, for a school system that needs exact bytes.
enum class FormulaCells { Neutralise, Verbatim };
QString neutralisedCell(const QString &cell);
TextTable neutralisedCells(TextTable rows);

enum class TextEncoding { Utf8Bom, Cp932 };
// UTF-8 with a byte order mark, or code page 932 (characters it cannot hold written as
// their usual substitute or "?"; ask with tableUnmappable first).
QByteArray encodeTableText(const QString &text, TextEncoding encoding);

// Text of a file from another program, trying what the roster import tries: a byte order
// mark (UTF-8, UTF-16), then UTF-8, then code page 932. Bytes that none of them reads are
// an error, so that a wrong encoding never becomes a roster of garbled names.
Result<QString> decodeTableText(QByteArrayView bytes);

} // namespace kotopal
