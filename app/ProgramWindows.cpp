// The factories of every window the workbench opens.
#include "app/ProgramWindows.h"

#include "app/KeyboardAccess.h"

#include "classsheet/FrmHiper.h"
#include "editor/EditorEntry.h"
#include "examples/Form1.h"
#include "examples/Form2.h"
#include "help/UsageWindow.h"
#include "help/frmAbout.h"
#include "stock/StockTools.h"

namespace kotopal {

Workbench::Factories programFactories()
{
    Workbench::Factories factories;
    // The stock commands are given their work before each example screen loads.
    factories.form1 = [](Workbench &b) -> ExampleScreen * {
        auto *f = new Form1(b);
        attachStockTools(*f);
        enableKeyboardAccess(*f);
        return f;
    };
    factories.form2 = [](Workbench &b) -> ExampleScreen * {
        auto *f = new Form2(b);
        attachStockTools(*f);
        enableKeyboardAccess(*f);
        return f;
    };
    factories.frmHiper = [](Workbench &b) -> WorkScreen * {
        auto *f = new FrmHiper(b);
        enableKeyboardAccess(*f);
        return f;
    };
    factories.usageWindow = createUsageWindow;
    factories.about = createAboutBox;
    factories.openClassRemarkPicker = [](Workbench &b) {
        showClassRemarkPicker(
            b.services(), &b.frmHiper(),
            [&b](const QString &path) { b.state().viewerFilePath = path; },
            [&b](QWidget *w) { b.registerWindow(w); });
    };
    factories.openSavedRemarkPicker = [](Workbench &b) {
        QWidget *parent = b.form1().isVisible() ? static_cast<QWidget *>(&b.form1())
                                                : static_cast<QWidget *>(&b.form2());
        showSavedRemarkPicker(b.services(), parent, [&b](QWidget *w) { b.registerWindow(w); });
    };
    return factories;
}

} // namespace kotopal
