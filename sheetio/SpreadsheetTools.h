// Screen ③'s way out to spreadsheets: its ファイル menu's "表計算・校務システムへ書き出す" and
// "表計算ソフト用にコピー" get their work here. app/ProgramWindows attaches them, as it attaches
// the remark check, so that the sheet itself knows nothing of the export dialog.
#pragma once

#include "platform/Services.h"

namespace kotopal {

class FrmHiper;

// The export dialog (modal, on the class as it is when the menu is chosen — every field, not
// only the one shown — named by the class on the sheet) and the spreadsheet copy, on the
// sheet's two menu items.
void attachSpreadsheetTools(FrmHiper &sheet, Services &services);

} // namespace kotopal
