// The editor's print and font dialogs, behind an interface so that tests answer them
// without a modal dialog (and print to a PDF file instead of a printer).
#pragma once

#include <QFont>
#include <optional>

class QPrinter;
class QWidget;

namespace kotopal {

class EditorDialogs {
public:
    virtual ~EditorDialogs() = default;
    // Sets up `printer` for the user's choice. The selection range is offered, and chosen in
    // advance, only when `hasSelection`. False when the user dismissed the dialog.
    virtual bool choosePrinter(QWidget *parent, QPrinter &printer, bool hasSelection) = 0;
    // The font the user chose, or nothing when the dialog was dismissed.
    virtual std::optional<QFont> chooseFont(QWidget *parent, const QFont &initial) = 0;
};

// QPrintDialog and QFontDialog.
class QtEditorDialogs final : public EditorDialogs {
public:
    bool choosePrinter(QWidget *parent, QPrinter &printer, bool hasSelection) override;
    std::optional<QFont> chooseFont(QWidget *parent, const QFont &initial) override;
};

} // namespace kotopal
