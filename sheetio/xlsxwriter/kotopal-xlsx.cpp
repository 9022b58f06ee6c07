// kotopal-xlsx: writes one workbook with libxlsxwriter. Kotopal runs it for every Excel
// export, because libxlsxwriter's minizip and the QuaZip of the roster import export the
// same names and cannot share a process.
//
//   kotopal-xlsx OUTPUT.xlsx < request.json
//   {"sheet": "所見", "columns": [{"title": "番号", "kind": "number|text|wrapped",
//    "width": 6}, ...], "rows": [["1", "青木", ...], ...]}
//
// Exit 0: written. 2: a request it cannot read. 3: a cell longer than Excel allows.
// 1: libxlsxwriter failed. The reason goes to stderr, in Japanese where a teacher sees it.
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <xlsxwriter.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Returns `code` unchanged, so that main() can report and leave in one statement.
int fail(int code, const QString &why)
{
    const QByteArray b = why.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    std::fputc('\n', stderr);
    return code;
}

} // namespace

// The workbook is built in memory; workbook_close() writes the file and frees the book with its
// sheet and formats. Once workbook_new() has succeeded, every way out therefore passes through one
// workbook_close(), and `book`, `sheet` and the formats must not be used after it.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2)
        return fail(2, u"usage: kotopal-xlsx OUTPUT.xlsx < request.json"_s);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return fail(2, u"cannot read the request"_s);
    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &perr);
    if (perr.error != QJsonParseError::NoError || !doc.isObject())
        return fail(2, u"request: "_s + perr.errorString());
    const QJsonObject req = doc.object();
    const QJsonArray columns = req.value(u"columns"_s).toArray();
    const QJsonArray rows = req.value(u"rows"_s).toArray();

    const QByteArray path = QFile::encodeName(args[1]);
    lxw_workbook *book = workbook_new(path.constData());
    if (!book)
        return fail(1, u"libxlsxwriter: workbook_new"_s);
    // An empty name is passed on as null, for which libxlsxwriter picks a default name.
    const QByteArray sheetName = req.value(u"sheet"_s).toString().toUtf8();
    lxw_worksheet *sheet =
        workbook_add_worksheet(book, sheetName.isEmpty() ? nullptr : sheetName.constData());
    if (!sheet) {
        workbook_close(book);
        return fail(1, u"libxlsxwriter: workbook_add_worksheet"_s);
    }

    // The formats belong to the workbook and are shared by all cells of a kind. "@" is Excel's
    // text format; `number` keeps the general one.
    lxw_format *header = workbook_add_format(book);
    format_set_bold(header);
    format_set_align(header, LXW_ALIGN_VERTICAL_TOP);
    lxw_format *text = workbook_add_format(book);
    format_set_num_format(text, "@"); // a name such as 1-2 or 00123 stays text when edited
    format_set_align(text, LXW_ALIGN_VERTICAL_TOP);
    lxw_format *wrapped = workbook_add_format(book);
    format_set_num_format(wrapped, "@");
    format_set_text_wrap(wrapped);
    format_set_align(wrapped, LXW_ALIGN_VERTICAL_TOP);
    lxw_format *number = workbook_add_format(book);
    format_set_align(number, LXW_ALIGN_VERTICAL_TOP);

    // Both lists run parallel to `columns` and are looked up by column index while the rows are
    // written.
    QList<lxw_format *> formats;
    QList<bool> numeric;
    bool hasHeader = false;
    lxw_error err = LXW_NO_ERROR;
    // This loop and the two below stop at the first error, so `err` keeps the code of the call
    // that failed.
    for (qsizetype c = 0; c < columns.size() && !err; ++c) {
        const QJsonObject col = columns[c].toObject();
        const QString kind = col.value(u"kind"_s).toString();
        lxw_format *f = kind == u"number"_s ? number : kind == u"wrapped"_s ? wrapped : text;
        formats.append(f);
        numeric.append(kind == u"number"_s);
        // The format is set on the whole column, so it also holds for cells below the last row
        // written. A missing width counts as 10.
        err = worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c),
                                   col.value(u"width"_s).toDouble(10), f);
        const QString title = col.value(u"title"_s).toString();
        hasHeader = hasHeader || !title.isEmpty();
    }
    // One title that is not empty is enough for a header row. The data then starts at index 1,
    // otherwise at 0.
    const lxw_row_t first = hasHeader ? 1 : 0;
    for (qsizetype c = 0; hasHeader && c < columns.size() && !err; ++c) {
        const QByteArray title = columns[c].toObject().value(u"title"_s).toString().toUtf8();
        err = worksheet_write_string(sheet, 0, lxw_col_t(c), title.constData(), header);
    }
    for (qsizetype r = 0; r < rows.size() && !err; ++r) {
        const QJsonArray cells = rows[r].toArray();
        for (qsizetype c = 0; c < cells.size() && !err; ++c) {
            const QString v = cells[c].toString();
            // A row may hold more cells than there are columns; the surplus is written as text.
            // The test of `numeric` below has the same bound.
            lxw_format *f = c < formats.size() ? formats[c] : text;
            const lxw_row_t row = lxw_row_t(first + r);
            if (v.isEmpty()) {
                // Empty, but formatted: what the teacher types there later wraps too.
                err = worksheet_write_blank(sheet, row, lxw_col_t(c), f);
                continue;
            }
            // In a number column "12" is stored as the number 12, while "12a" does not parse and
            // falls through to the string call, so the text is kept.
            if (c < numeric.size() && numeric[c]) {
                bool isNumber = false;
                const double d = v.toDouble(&isNumber);
                if (isNumber) {
                    err = worksheet_write_number(sheet, row, lxw_col_t(c), d, f);
                    continue;
                }
            }
            err = worksheet_write_string(sheet, row, lxw_col_t(c), v.toUtf8().constData(), f);
        }
    }
    // The book has to be closed to be freed, and closing writes a file. The removal comes after
    // it, so that no incomplete workbook stays behind.
    if (err) {
        workbook_close(book);
        QFile::remove(args[1]);
        if (err == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
            return fail(3,
                        u"Excel の 1 つのセルに入る文字数（32767 文字）を超える所見があります。"_s);
        return fail(1, u"libxlsxwriter: "_s + QString::fromUtf8(lxw_strerror(err)));
    }
    if (hasHeader)
        worksheet_freeze_panes(sheet, 1, 0);
    // The file is written here, so a full disk or a folder that cannot be written to shows only in
    // this result.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR)
        return fail(1, u"libxlsxwriter: "_s + QString::fromUtf8(lxw_strerror(closed)));
    return 0;
}
