// Screen ③'s export and spreadsheet copy.
#include "sheetio/SpreadsheetTools.h"

#include "classsheet/FrmHiper.h"
#include "sheetio/ExportDialog.h"
#include "shell/Workbench.h"

namespace kotopal {

namespace {

// The class on the sheet, every field of it.
ClassContent classOnSheet(const FrmHiper &sheet)
{
    return sheet.classContent();
}

} // namespace

void attachSpreadsheetTools(FrmHiper &sheet, Services &services)
{
    FrmHiper *s = &sheet;
    QObject::connect(s, &FrmHiper::exportRequested, s, [s, &services] {
        ExportDialog dialog(services, classOnSheet(*s), s->setOnSheet(), s);
        dialog.sayWritesInTheClear(!s->bench().state().sheetKey.isNull());
        dialog.exec();
    });
    QObject::connect(s, &FrmHiper::tableCopyRequested, s,
                     [s, &services] { copyTableForSpreadsheet(services, classOnSheet(*s), s); });
}

} // namespace kotopal
