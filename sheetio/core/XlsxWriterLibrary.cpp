// libxlsxwriter, opened when the first workbook is written.
#include "sheetio/core/XlsxWriterLibrary.h"

#include "sheetio/core/Messages.h"

#include <QLibrary>

#include <type_traits>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// Fills a table of function pointers to libxlsxwriter, either by resolving each name in a library
// opened at run time or from the linked functions, as the build decides. Both ways in which the
// opening can fail, the load and a lookup, end in an Error made here. A caller therefore gets a
// complete table or an error, never a table with null entries.
Error libraryError(const QString &fileName, const QString &why)
{
    return Error{ErrorCode::Other, QString(),
                 messages::sheetio::writerLibraryNotLoaded(fileName, why)};
}

} // namespace

Result<XlsxWriterLibrary> openXlsxWriterLibrary(const QString &fileName)
{
    // QLibrary's destructor does not unload, so this local object can go while the pointers in the
    // table stay valid.
    QLibrary library(fileName);
    if (!library.load())
        return libraryError(fileName, library.errorString());
    XlsxWriterLibrary table;
    QString missing;
    // The cast takes its type from the member passed in, so one lambda serves every signature;
    // nothing checks that the symbol really has that signature.
    const auto find = [&](auto &function, const char *name) {
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        // Keeps the first name not found: if workbook_close and lxw_strerror are both absent, the
        // error names workbook_close.
        if (!function && missing.isEmpty())
            missing = QString::fromLatin1(name);
    };
    find(table.workbook_new_opt, "workbook_new_opt");
    find(table.workbook_close, "workbook_close");
    find(table.workbook_add_worksheet, "workbook_add_worksheet");
    find(table.workbook_add_format, "workbook_add_format");
    find(table.format_set_bold, "format_set_bold");
    find(table.format_set_align, "format_set_align");
    find(table.format_set_num_format, "format_set_num_format");
    find(table.format_set_text_wrap, "format_set_text_wrap");
    find(table.worksheet_set_column, "worksheet_set_column");
    find(table.worksheet_write_string, "worksheet_write_string");
    find(table.worksheet_write_number, "worksheet_write_number");
    find(table.worksheet_write_blank, "worksheet_write_blank");
    find(table.worksheet_freeze_panes, "worksheet_freeze_panes");
    find(table.lxw_strerror, "lxw_strerror");
    if (!missing.isEmpty()) {
        // The table is dropped on this path, so no pointer into the library outlives the
        // unloading.
        library.unload();
        return libraryError(fileName, messages::sheetio::writerLibraryLacks(missing));
    }
    // Not unloaded: the functions are used for the rest of the program's life.
    return table;
}

Result<XlsxWriterLibrary> xlsxWriterLibrary()
{
#ifdef KOTOPAL_XLSXWRITER_LIBRARY
    // After the first time the system's loader finds the library already loaded.
    return openXlsxWriterLibrary(QStringLiteral(KOTOPAL_XLSXWRITER_LIBRARY));
#else
    // Filled by position, so the order must follow the struct's members; format_set_bold and
    // format_set_text_wrap share a signature and would swap unnoticed.
    return XlsxWriterLibrary{&::workbook_new_opt,       &::workbook_close,
                             &::workbook_add_worksheet, &::workbook_add_format,
                             &::format_set_bold,        &::format_set_align,
                             &::format_set_num_format,  &::format_set_text_wrap,
                             &::worksheet_set_column,   &::worksheet_write_string,
                             &::worksheet_write_number, &::worksheet_write_blank,
                             &::worksheet_freeze_panes, &::lxw_strerror};
#endif
}

} // namespace kotopal
