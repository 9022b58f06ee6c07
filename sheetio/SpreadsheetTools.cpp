// Screen ③'s export and spreadsheet copy.
#include "sheetio/SpreadsheetTools.h"

#include "classsheet/FrmHiper.h"
#include "sheetio/ExportDialog.h"

namespace kotopal {

void attachSpreadsheetTools(FrmHiper &sheet, Services &services)
{
    FrmHiper *s = &sheet;
    QObject::connect(s, &FrmHiper::exportRequested, s, [s, &services] {
        ExportDialog dialog(services, s->sheetContent(), s->setOnSheet(), s);
        dialog.exec();
    });
    QObject::connect(s, &FrmHiper::tableCopyRequested, s,
                     [s, &services] { copyTableForSpreadsheet(services, s->sheetContent(), s); });
}

} // namespace kotopal
