// libxlsxwriter's functions as the Excel export calls them. Where the build opens the library
// when it is first needed (KOTOPAL_XLSXWRITER_LIBRARY names it: Linux), no start of the
// program loads it, nor the libcrypto it brings: about a millisecond before the start window
// is on the screen. Elsewhere the table holds the linked functions.
#pragma once

#include "platform/core/Result.h"

#include <QString>

#include <xlsxwriter.h>

namespace kotopal {

struct XlsxWriterLibrary {
    decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::format_set_bold) format_set_bold = nullptr;
    decltype(&::format_set_align) format_set_align = nullptr;
    decltype(&::format_set_num_format) format_set_num_format = nullptr;
    decltype(&::format_set_text_wrap) format_set_text_wrap = nullptr;
    decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    decltype(&::worksheet_write_blank) worksheet_write_blank = nullptr;
    decltype(&::worksheet_freeze_panes) worksheet_freeze_panes = nullptr;
    decltype(&::lxw_strerror) lxw_strerror = nullptr;
};

// The library's functions (opened at the first call, and loaded from then on); the error says
// in Japanese which library could not be opened and why.
Result<XlsxWriterLibrary> xlsxWriterLibrary();

// Opens `fileName` (a library name or path, as the system's loader takes it) and finds every
// function of the table in it: for xlsxWriterLibrary(), and for tests. The library stays
// loaded.
Result<XlsxWriterLibrary> openXlsxWriterLibrary(const QString &fileName);

} // namespace kotopal
