// The factories of every window the workbench opens.
#include "app/ProgramWindows.h"

#include "app/KeyboardAccess.h"

#include "classsheet/FrmHiper.h"
#include "classsheet/IdleLock.h"
#include "classsheet/PupilRemarksPane.h"
#include "classsheet/SheetProtection.h"
#include "classsheet/core/RestoredSheet.h"
#include "editor/EditorEntry.h"
#include "editor/WndMain.h"
#include "examples/Form1.h"
#include "examples/Form2.h"
#include "help/UsageWindow.h"
#include "help/frmAbout.h"
#include "remarkcheck/RemarkCheck.h"
#include "remarkcheck/core/CheckSettings.h"
#include "remarkcheck/core/SheetUsage.h"
#include "search/LibrarySearchWindow.h"
#include "search/SearchWarmUp.h"
#include "sheetio/SpreadsheetTools.h"
#include "stock/StockTools.h"

#include <QPointer>
#include <memory>

namespace kotopal {

namespace {
ExampleForm &exampleForm(Workbench &b, ScreenId id)
{
    return static_cast<ExampleForm &>(id == ScreenId::Form2 ? b.form2() : b.form1());
}

// What the search window may ask of the screens.
LibrarySearchHost librarySearchHost(Workbench &b, std::shared_ptr<SearchThread> thread)
{
    LibrarySearchHost host;
    host.settings = &b.services().settings;
    host.thread = std::move(thread);
    host.insertRemark = [&b](ScreenId screen, const QString &text) {
        exampleForm(b, screen).composeFromElsewhere(text);
    };
    host.showCategory = [&b](ScreenId, const SearchSource &category) {
        const ScreenId owner = category.letter == u'z' ? ScreenId::Form2 : ScreenId::Form1;
        // The category's screen comes to the front by the switch the teacher would use from
        // the screen now in front, so that its selected remark is carried over as always.
        if (!b.screen(owner).isVisible()) {
            for (ScreenId from : {ScreenId::Form1, ScreenId::Form2, ScreenId::FrmHiper}) {
                if (from == owner || !b.screen(from).isVisible())
                    continue;
                const bool fromClass = from == ScreenId::FrmHiper;
                b.runSwitch(from, fromClass && owner == ScreenId::Form1 ? SwitchControl::Command2
                                                                        : SwitchControl::Command5);
                break;
            }
        }
        exampleForm(b, owner).showCategory(category.group, category.item);
        return owner;
    };
    // Counted as the remark check counts the lines of the example panes.
    host.usageCounts = [&b](const QStringList &remarks) {
        const SheetUsage usage(static_cast<FrmHiper &>(b.frmHiper()).sheetContent().remarks);
        QList<int> counts;
        for (const QString &r : remarks)
            counts.append(usage.pupilsUsing(r));
        return counts;
    };
    // The protected classes opened in this run are searched with their keys.
    host.openedClasses = [&b] { return b.state().openedClassKeys; };
    return host;
}
} // namespace

namespace {
// A class as the recovery file keeps it: the first field's remarks and the roster as a sheet
// of one field has them, and every field when there are several.
RecoveryKeeper::Sheet keptSheet(const QString &setName, const ClassContent &c)
{
    RecoveryKeeper::Sheet s{setName, c.remarks.value(0), c.roster};
    if (c.fields.size() > 1) {
        for (int i = 0; i < c.fields.size(); ++i) {
            const RemarkField &f = c.fields[i];
            s.fields.append(RecoveryField{f.name, f.limit.maxLength, f.limit.boxColumns,
                                          f.limit.boxRows, f.note,
                                          i == 0 ? QStringList() : c.remarks.value(i)});
        }
    }
    return s;
}

ClassContent keptClass(const RecoveryKeeper::Sheet &s)
{
    ClassContent c{{firstRemarkField()}, {s.remarks}, s.roster};
    for (int i = 0; i < s.fields.size(); ++i) {
        const RecoveryField &f = s.fields[i];
        const RemarkField field{f.name, RemarkLimit{f.maxLength, f.boxColumns, f.boxRows}, f.note};
        if (i == 0) {
            c.fields[0] = field;
            continue;
        }
        c.fields.append(field);
        c.remarks.append(f.remarks);
    }
    return c;
}

// The recovery file keeps the class sheet between save-alls.
void keepSheetSafe(FrmHiper &sheet, RecoveryKeeper &keeper)
{
    using namespace Qt::StringLiterals;
    FrmHiper *h = &sheet;
    keeper.setSheetHooks(
        {[h] { return h->hasUnsavedChanges(); },
         [h] { return keptSheet(h->setOnSheet(), h->classContent()); },
         [h](const RecoveryKeeper::Sheet &s) { h->restoreClass(s.setName, keptClass(s)); },
         [app = keeper.appFolder()](RecoveryKeeper::Sheet &s) {
             RestoredClass r = checkRestoredClass(app, s.setName, keptClass(s));
             s = keptSheet(r.setName, r.content);
             return r.leftOut;
         },
         [h](const QByteArray &sealed) {
             return askKeyOfSealed(h, h->services(), u"前回の作業"_s, sealed);
         }});
    QObject::connect(h, &FrmHiper::sheetEdited, &keeper, &RecoveryKeeper::noteChange);
    QObject::connect(h, &FrmHiper::unsavedChangesChanged, &keeper, [&keeper](bool unsaved) {
        if (!unsaved)
            keeper.sheetSaved();
    });
}

// The stock buttons of an example screen and its hint timer, for the stock tools.
StockControls stockControls(const ExampleForm &f, QTimer *hintTimer)
{
    using Command = ExampleForm::ExampleCommand;
    return {f.commandButton(Command::Copy), f.commandButton(Command::DeleteAll),
            f.commandButton(Command::DeleteCurrent), f.commandButton(Command::SaveAndCopy),
            hintTimer};
}
} // namespace

Workbench::Factories programFactories()
{
    Workbench::Factories factories;
    // The library search's thread, warmed up after start-up (below) and then the search
    // window's.
    auto searchThread = std::make_shared<SearchThread>();
    // The stock commands are given their work before each example screen loads.
    factories.form1 = [](Workbench &b) -> ExampleScreen * {
        auto *f = new Form1(b);
        attachStockTools(*f, stockControls(*f, f->hintTimer()));
        enableKeyboardAccess(*f);
        return f;
    };
    factories.form2 = [](Workbench &b) -> ExampleScreen * {
        auto *f = new Form2(b);
        attachStockTools(*f, stockControls(*f, nullptr));
        enableKeyboardAccess(*f);
        return f;
    };
    // One search window for both example screens, kept while the program runs.
    auto search = std::make_shared<QPointer<LibrarySearchWindow>>();
    factories.frmHiper = [search, searchThread](Workbench &b) -> WorkScreen * {
        auto *f = new FrmHiper(b);
        keepSheetSafe(*f, b.recovery());
        auto *lock = new IdleLock(*f); // the sheet's child
        // The search shows the remarks of the protected classes it has read.
        lock->setOtherWindows([search] {
            QList<QWidget *> windows;
            if (*search && (*search)->holdsProtectedClasses())
                windows.append(search->data());
            return windows;
        });
        attachSpreadsheetTools(*f, b.services());
        // The previous term's class is the one the check's settings name.
        attachPupilRemarksPane(*f, b.services(), [&b] {
            return readCheckSettings(b.services().settings).previousTermSet;
        });
        enableKeyboardAccess(*f);
        // The example screens are made first; the check marks their panes.
        attachRemarkCheck(
            *f, {qobject_cast<ExampleForm *>(&b.form1()), qobject_cast<ExampleForm *>(&b.form2())},
            b.services(), [&b](QWidget *w) { b.registerWindow(w); });
        new SearchWarmUp(f, searchThread, b.services().appFolder);
        return f;
    };
    factories.usageWindow = createUsageWindow;
    factories.about = createAboutBox;
    // The editor's windows, made on first use and kept while the program runs.
    auto editors = std::make_shared<std::unique_ptr<EditorWindows>>();
    const auto editorWindows = [editors](Workbench &b) -> EditorWindows & {
        if (!*editors) {
            *editors = std::make_unique<EditorWindows>(b.services(),
                                                       [&b](QWidget *w) { b.registerWindow(w); });
        }
        return **editors;
    };
    factories.openClassRemarkPicker = [editorWindows](Workbench &b) {
        editorWindows(b).showClassRemarkPicker(
            &b.frmHiper(), [&b](const QString &path) { b.state().viewerFilePath = path; });
    };
    factories.openSavedRemarkPicker = [editorWindows](Workbench &b) {
        QWidget *parent = b.form1().isVisible() ? static_cast<QWidget *>(&b.form1())
                                                : static_cast<QWidget *>(&b.form2());
        editorWindows(b).showSavedRemarkPicker(parent);
    };
    factories.openEditor = [editors](const Workbench &) -> QWidget * {
        return *editors ? (*editors)->editor() : nullptr;
    };
    factories.openLibrarySearch = [window = search, searchThread](Workbench &b, ScreenId from) {
        if (!*window) {
            *window =
                new LibrarySearchWindow(b.services().appFolder, librarySearchHost(b, searchThread));
            b.registerWindow(*window);
        }
        (*window)->openFor(from, &b.screen(from));
    };
    return factories;
}

} // namespace kotopal
