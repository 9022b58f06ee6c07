// The editor's print and font dialogs on Qt's own dialogs.
#include "editor/EditorDialogs.h"

#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace kotopal {

bool QtEditorDialogs::choosePrinter(QWidget *parent, QPrinter &printer, bool hasSelection)
{
    printer.setPrintRange(hasSelection ? QPrinter::Selection : QPrinter::AllPages);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, hasSelection);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QFont> QtEditorDialogs::chooseFont(QWidget *parent, const QFont &initial)
{
    bool ok = false;
    // Only fonts that can be drawn on screen; symbol fonts would show no Japanese text.
    const QFont f =
        QFontDialog::getFont(&ok, initial, parent, QString(),
                             QFontDialog::ScalableFonts | QFontDialog::NonScalableFonts);
    if (!ok)
        return std::nullopt;
    return f;
}

} // namespace kotopal
