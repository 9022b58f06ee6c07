// Writing the class table.
#include "sheetio/core/SheetExport.h"

#include "platform/core/TextFile.h"
#include "sheetio/core/XlsxExport.h"

using namespace Qt::StringLiterals;

namespace kotopal {

// Turns a class table into the bytes or text of an export, for a file or for the clipboard. File
// output is built whole in memory first, and only then handed to the atomic write, so a failed
// conversion never touches the target. A workbook takes its own path at once; delimited text
// passes through cell neutralising, joining and encoding in that order. The functions share no
// state.
Result<QByteArray> exportBytes(const ExportTable &table, ExportFormat format, TextEncoding encoding,
                               FormulaCells formulas)
{
    if (format == ExportFormat::Xlsx)
        return xlsxBytes(table);
    const QChar separator = format == ExportFormat::Csv ? u',' : u'\t';
    // The header too: a field's name is the teacher's text.
    const bool neutralise = formulas == FormulaCells::Neutralise;
    const TextTable rows = neutralise ? neutralisedCells(table.rows) : table.rows;
    // The neutraliser works on whole tables, so the header goes in as a table of one row and its
    // first row is taken back.
    const QStringList header =
        neutralise ? neutralisedCells({table.header()}).first() : table.header();
    return encodeTableText(delimitedText(header, rows, separator), encoding);
}

Result<> writeExport(const QString &path, const ExportTable &table, ExportFormat format,
                     TextEncoding encoding, FormulaCells formulas)
{
    Result<QByteArray> bytes = exportBytes(table, format, encoding, formulas);
    if (!bytes) {
        Error e = bytes.error();
        // Whatever the conversion's own code was, the caller sees a failed write; the reason is
        // kept.
        e.code = ErrorCode::WriteFailed;
        e.path = path;
        return e;
    }
    return writeFileAtomically(path, *bytes, WriteTarget::ChosenFile); // from the save dialog
}

QString clipboardTsv(const ExportTable &table)
{
    return delimitedText(table.header(), table.rows, u'\t');
}

namespace {
QString htmlCell(const QString &text, bool header, bool asText)
{
    // Escaping must come before the line breaks are replaced, or the inserted tags would be
    // escaped too: "a<b" newline "c" becomes a&lt;b, the break tag, c.
    QString escaped = text.toHtmlEscaped();
    // Excel starts a new row at a bare <br>; with this style the break stays in the cell.
    escaped.replace(u"\n"_s, u"<br style=\"mso-data-placement:same-cell;\">"_s);
    const QString tag = header ? u"th"_s : u"td"_s;
    // The format \@ marks the cell as text, so that Excel does not turn a value such as 1-2 into a
    // date.
    const QString style =
        asText ? u" style=\"mso-number-format:'\\@';white-space:pre-wrap;vertical-align:top\""_s
               : u" style=\"vertical-align:top\""_s;
    return u'<' + tag + style + u'>' + escaped + u"</"_s + tag + u'>';
}
} // namespace

QString clipboardHtml(const ExportTable &table)
{
    QString html = u"<html><head><meta charset=\"utf-8\"></head><body><table border=\"1\">"_s;
    html += u"<tr>"_s;
    for (const QString &h : table.header())
        html += htmlCell(h, true, true);
    html += u"</tr>"_s;
    for (const QStringList &row : table.rows) {
        html += u"<tr>"_s;
        for (qsizetype c = 0; c < row.size(); ++c) {
            // A cell beyond the known columns counts as text; the bounds test must stand before
            // the lookup.
            const bool number =
                c < table.columns.size() && table.columns[c].kind == ExportColumn::Kind::Number;
            html += htmlCell(row[c], false, !number);
        }
        html += u"</tr>"_s;
    }
    html += u"</table></body></html>"_s;
    return html;
}

} // namespace kotopal
