// Excel workbooks through libxlsxwriter, in the program's own process.
#include "sheetio/core/XlsxExport.h"

#include "platform/core/BoundedRead.h"
#include "platform/core/DisplayPath.h"
#include "sheetio/core/Messages.h"
#include "sheetio/core/XlsxWriterLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// A workbook of a class is a few dozen kilobytes; this is far beyond any.
constexpr qint64 kWorkbookReadLimit = 256ll * 1024 * 1024;

Error writerError(const QString &detail)
{
    return Error{ErrorCode::Other, QString(), messages::sheetio::workbookNotMade(detail)};
}

// libxlsxwriter opens its files through the C library, which takes a path in the system's
// 8-bit encoding (UTF-8 on Linux, the ANSI code page on Windows). A folder whose name that
// encoding cannot hold would be opened as some other name.
std::optional<QByteArray> nativePath(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (QFile::decodeName(encoded) != path)
        return std::nullopt;
    return encoded;
}

// The workbook as libxlsxwriter writes it, closed on every path out.
class Workbook {
public:
    Workbook(const XlsxWriterLibrary &lib, const QByteArray &path, const QByteArray &tmpdir)
        : lib_(lib), tmpdir_(tmpdir)
    {
        lxw_workbook_options options{};
        // Its temporary files in the folder given, not where tmpfile() puts them (the root of
        // the system drive on Windows, which a teacher's account cannot write).
        options.tmpdir = tmpdir_.data();
        book_ = lib_.workbook_new_opt(path.constData(), &options);
    }
    ~Workbook()
    {
        if (book_)
            lib_.workbook_close(book_);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    lxw_workbook *get() const { return book_; }
    // Writes the file; afterwards the workbook is gone.
    lxw_error close()
    {
        lxw_workbook *b = book_;
        book_ = nullptr;
        return b ? lib_.workbook_close(b) : LXW_ERROR_NULL_PARAMETER_IGNORED;
    }

private:
    const XlsxWriterLibrary &lib_;
    QByteArray tmpdir_;
    lxw_workbook *book_ = nullptr;
};

lxw_error writeSheet(const XlsxWriterLibrary &lib, lxw_workbook *book, const QString &sheetName,
                     const QList<XlsxColumn> &columns, const TextTable &rows)
{
    const QByteArray name = sheetName.toUtf8();
    lxw_worksheet *sheet =
        lib.workbook_add_worksheet(book, name.isEmpty() ? nullptr : name.constData());
    if (!sheet)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;

    lxw_format *header = lib.workbook_add_format(book);
    lib.format_set_bold(header);
    lib.format_set_align(header, LXW_ALIGN_VERTICAL_TOP);
    lxw_format *text = lib.workbook_add_format(book);
    lib.format_set_num_format(text, "@"); // a name such as 1-2 or 00123 stays text when edited
    lib.format_set_align(text, LXW_ALIGN_VERTICAL_TOP);
    lxw_format *wrapped = lib.workbook_add_format(book);
    lib.format_set_num_format(wrapped, "@");
    lib.format_set_text_wrap(wrapped);
    lib.format_set_align(wrapped, LXW_ALIGN_VERTICAL_TOP);
    lxw_format *number = lib.workbook_add_format(book);
    lib.format_set_align(number, LXW_ALIGN_VERTICAL_TOP);

    QList<lxw_format *> formats;
    bool hasHeader = false;
    lxw_error err = LXW_NO_ERROR;
    for (qsizetype c = 0; c < columns.size() && !err; ++c) {
        const XlsxColumn &col = columns[c];
        lxw_format *f = col.kind == XlsxCellKind::Number    ? number
                        : col.kind == XlsxCellKind::Wrapped ? wrapped
                                                            : text;
        formats.append(f);
        err = lib.worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), col.width, f);
        hasHeader = hasHeader || !col.title.isEmpty();
    }
    const lxw_row_t first = hasHeader ? 1 : 0;
    for (qsizetype c = 0; hasHeader && c < columns.size() && !err; ++c) {
        const QByteArray title = columns[c].title.toUtf8();
        err = lib.worksheet_write_string(sheet, 0, lxw_col_t(c), title.constData(), header);
    }
    for (qsizetype r = 0; r < rows.size() && !err; ++r) {
        const QStringList &cells = rows[r];
        const lxw_row_t row = lxw_row_t(first + r);
        for (qsizetype c = 0; c < cells.size() && !err; ++c) {
            const QString &v = cells[c];
            lxw_format *f = c < formats.size() ? formats[c] : text;
            if (v.isEmpty()) {
                // Empty, but formatted: what the teacher types there later wraps too.
                err = lib.worksheet_write_blank(sheet, row, lxw_col_t(c), f);
                continue;
            }
            if (c < columns.size() && columns[c].kind == XlsxCellKind::Number) {
                bool isNumber = false;
                const double d = v.toDouble(&isNumber);
                if (isNumber) {
                    err = lib.worksheet_write_number(sheet, row, lxw_col_t(c), d, f);
                    continue;
                }
            }
            err = lib.worksheet_write_string(sheet, row, lxw_col_t(c), v.toUtf8().constData(), f);
        }
    }
    if (!err && hasHeader)
        lib.worksheet_freeze_panes(sheet, 1, 0);
    return err;
}

} // namespace

Result<QByteArray> workbookBytes(const QString &sheetName, const QList<XlsxColumn> &columns,
                                 const TextTable &rows)
{
    // libxlsxwriter writes to a file: one in a private folder, read back and removed with it.
    QTemporaryDir dir;
    if (!dir.isValid())
        return Error{ErrorCode::WriteFailed, dir.path(), dir.errorString()};
    const QString out = dir.filePath(u"book.xlsx"_s);
    const std::optional<QByteArray> nativeOut = nativePath(QDir::toNativeSeparators(out));
    const std::optional<QByteArray> nativeDir = nativePath(QDir::toNativeSeparators(dir.path()));
    if (!nativeOut || !nativeDir)
        return writerError(messages::sheetio::temporaryFolderUnusable(displayPath(dir.path())));

    const Result<XlsxWriterLibrary> lib = xlsxWriterLibrary();
    if (!lib)
        return lib.error();
    Workbook book(*lib, *nativeOut, *nativeDir);
    if (!book.get())
        return writerError(messages::sheetio::workbookFileNotMade(displayPath(out)));
    const lxw_error err = writeSheet(*lib, book.get(), sheetName, columns, rows);
    if (err == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) {
        // The one limit a teacher can meet: a cell's length.
        return Error{ErrorCode::InvalidContent, QString(), messages::sheetio::cellTooLong()};
    }
    if (err)
        return writerError(
            messages::sheetio::writerLibraryFailed(QString::fromUtf8(lib->lxw_strerror(err))));
    const lxw_error closed = book.close();
    if (closed)
        return writerError(
            messages::sheetio::writerLibraryFailed(QString::fromUtf8(lib->lxw_strerror(closed))));
    return readRegularFile(out, kWorkbookReadLimit);
}

Result<QByteArray> xlsxBytes(const ExportTable &table)
{
    // One remark column is wide; beside others each is narrower, so that a row of several
    // fields still reads on a screen.
    qsizetype remarkColumns = 0;
    for (ExportColumn c : table.columns)
        remarkColumns += c.kind == ExportColumn::Kind::Remark ? 1 : 0;
    const double remarkWidth = remarkColumns > 1 ? 50 : 80;
    QList<XlsxColumn> columns;
    for (ExportColumn c : table.columns) {
        const QString title = columnTitle(c, table.fieldNames);
        switch (c.kind) {
        case ExportColumn::Kind::Number: columns.append({title, XlsxCellKind::Number, 6}); break;
        case ExportColumn::Kind::Name: columns.append({title, XlsxCellKind::Text, 16}); break;
        case ExportColumn::Kind::Remark:
            columns.append({title, XlsxCellKind::Wrapped, remarkWidth});
            break;
        case ExportColumn::Kind::Length:
            columns.append({title, XlsxCellKind::Text, table.fieldNames.isEmpty() ? 8.0 : 14.0});
            break;
        }
    }
    return workbookBytes(kExportSheetName.toString(), columns, table.rows);
}

} // namespace kotopal
