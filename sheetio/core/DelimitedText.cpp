// Comma- and tab-separated text.
#include "sheetio/core/DelimitedText.h"

#include "platform/core/Cp932.h"
#include "sheetio/core/Messages.h"

#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
// Turns tables of strings into separated text and bytes, and bytes back into tables. Going out,
// delimitedText joins the rows that delimitedRow has quoted, and encodeTableText makes the bytes;
// neutralisedCells has to run on the table before that, since it looks at the first character of
// the bare cell. Coming in, decodeTableText settles the encoding and turns away control
// characters, and parseDelimited splits the text in one pass. The functions share no state.
bool needsQuotes(const QString &field, QChar separator)
{
    for (QChar c : field) {
        if (c == separator || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    }
    return false;
}
} // namespace

QString neutralisedCell(const QString &cell)
{
    if (cell.isEmpty())
        return cell;
    // The first character alone decides: "=1+2" becomes "'=1+2" and "-5" becomes "'-5", while
    // "1+2" stays as it is.
    switch (cell.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r': return u'\'' + cell;
    default: return cell;
    }
}

TextTable neutralisedCells(TextTable rows)
{
    for (QStringList &row : rows) {
        for (QString &cell : row)
            cell = neutralisedCell(cell);
    }
    return rows;
}

QString delimitedRow(const QStringList &fields, QChar separator)
{
    QString out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += separator;
        QString f = fields[i];
        // Inside a cell a line break is LF alone; CR LF there would become two breaks in
        // some readers.
        f.replace(u"\r\n"_s, u"\n"_s);
        // Has to follow the CR LF replacement; the other way round, each pair would end up as two
        // LFs.
        f.replace(u'\r', u'\n');
        // Tested before the quotes are doubled. With a comma as separator, the cell a"b,c is
        // written as "a""b,c".
        if (needsQuotes(f, separator)) {
            f.replace(u"\""_s, u"\"\""_s);
            out += u'"' + f + u'"';
        } else {
            out += f;
        }
    }
    return out;
}

QString delimitedText(const QStringList &header, const TextTable &rows, QChar separator)
{
    // With no rows the result is still the header line and its CR LF.
    QString out = delimitedRow(header, separator) + u"\r\n"_s;
    for (const QStringList &r : rows)
        out += delimitedRow(r, separator) + u"\r\n"_s;
    return out;
}

Result<TextTable> parseDelimited(QStringView text, QChar separator)
{
    TextTable rows;
    QStringList row;
    QString field;
    qsizetype line = 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool rowOpen = false;   // something of the current row has been read
    bool fieldStart = true; // nothing of the current field has been read
    auto endField = [&] {
        row.append(field);
        field.clear();
        fieldStart = true;
    };
    auto endRow = [&] {
        endField();
        rows.append(row);
        row.clear();
        rowOpen = false;
    };
    while (i < n) {
        const QChar c = text[i];
        if (c == u'"' && fieldStart) {
            // A quoted field, up to its closing quote.
            const qsizetype startLine = line;
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar q = text[i];
                if (q == u'"') {
                    // Two quotes in a row stand for one and the field goes on; a lone quote closes
                    // it.
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (q == u'\r' || q == u'\n') {
                    i += (q == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
                    field += u'\n';
                    ++line;
                    continue;
                }
                field += q;
                ++i;
            }
            if (!closed) {
                return Error{ErrorCode::InvalidContent, QString(),
                             messages::sheetio::unclosedQuote(startLine)};
            }
            // Needed for an empty quoted field: `field` stays empty, and rowOpen alone makes a
            // text of just "" give one row with one empty field.
            rowOpen = true;
            // Characters after the closing quote join the same field as ordinary text, so "a"b
            // reads as ab.
            fieldStart = false;
            continue;
        }
        if (c == separator) {
            endField();
            // Another field is due after a separator even if the text ends here: "a," gives a and
            // an empty field.
            rowOpen = true;
            ++i;
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            i += (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
            ++line;
            // A blank line gives a row of one empty field, not a row without fields.
            endRow();
            continue;
        }
        field += c;
        rowOpen = true;
        fieldStart = false;
        ++i;
    }
    // Ends a last row that has no line break of its own. Empty text gives an empty table.
    if (rowOpen || !field.isEmpty())
        endRow();
    return rows;
}

QByteArray encodeTableText(const QString &text, TextEncoding encoding)
{
    if (encoding == TextEncoding::Cp932)
        return encodeCp932(text).bytes;
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

Result<QString> decodeTableText(QByteArrayView bytes)
{
    // Decodes all of `b` as `e`; false when a byte sequence is not valid there.
    auto strict = [](QStringConverter::Encoding e, QByteArrayView b, QString *out) {
        // Stateless makes a sequence cut off at the end of the bytes an error, instead of holding
        // it back for a next call.
        QStringDecoder dec(e, QStringConverter::Flag::Stateless);
        *out = dec(b);
        return !dec.hasError();
    };
    QString text;
    // A byte order mark settles the encoding: when the bytes after it are not valid there, no
    // other encoding is tried.
    bool ok = false;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        ok = strict(QStringConverter::Utf8, bytes.sliced(3), &text);
    else if (bytes.startsWith("\xFF\xFE"))
        ok = strict(QStringConverter::Utf16LE, bytes.sliced(2), &text);
    else if (bytes.startsWith("\xFE\xFF"))
        ok = strict(QStringConverter::Utf16BE, bytes.sliced(2), &text);
    else if (strict(QStringConverter::Utf8, bytes, &text))
        ok = true;
    else {
        // Code page 932 comes last because many UTF-8 byte runs are valid in it too and would be
        // read as wrong characters without an error.
        Cp932Decoded d = decodeCp932(bytes);
        ok = d.invalidSequences == 0;
        text = std::move(d.text);
    }
    // NUL and other control characters never stand in a roster or a remark; a file full of
    // them is binary, or UTF-16 without its byte order mark.
    if (ok && std::any_of(text.cbegin(), text.cend(), [](QChar c) {
            // The bytes 41 00 42 00 are valid UTF-8 and decode to A, NUL, B, NUL; here the NULs
            // turn that success into a failure.
            return c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n';
        }))
        ok = false;
    if (!ok) {
        return Error{ErrorCode::InvalidContent, QString(), messages::sheetio::unknownEncoding()};
    }
    return text;
}

} // namespace kotopal
