// Owns the three work screens and the program-wide values; runs the screen switches, the
// minimise and exit commands, the continue reminder, and opens the usage windows and the
// About box. Every screen reaches the others' boxes through it.
#pragma once

#include "platform/Services.h"
#include "shell/RecoveryKeeper.h"
#include "shell/core/ProgramState.h"
#include "shell/core/SwitchTable.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <initializer_list>

class QWidget;

namespace kotopal {

class WorkScreen;
class ExampleScreen;

class Workbench : public QObject {
    Q_OBJECT
public:
    // The windows of the other folders, given by main (or by a test).
    struct Factories {
        std::function<ExampleScreen *(Workbench &)> form1;
        std::function<ExampleScreen *(Workbench &)> form2;
        std::function<WorkScreen *(Workbench &)> frmHiper;
        std::function<QWidget *(Workbench &, ScreenId)> usageWindow; // Frmsetu, Frmsetu2, Frmsetu3
        std::function<QWidget *(Workbench &)> about;                 // frmAbout
        std::function<void(Workbench &)> openClassRemarkPicker;      // allsyoken
        std::function<void(Workbench &)> openSavedRemarkPicker;      // exported stock files
        std::function<QWidget *(const Workbench &)> openEditor;      // WndMain, when open
        std::function<void(Workbench &, ScreenId)> openLibrarySearch; // 文例検索, from ① or ②
    };

    Workbench(Services &services, Factories factories);
    ~Workbench() override;

    Services &services() const { return services_; }
    ProgramState &state() { return state_; }
    // The unsaved work and its recovery file.
    RecoveryKeeper &recovery() { return recovery_; }

    // The OK of the start window: loads ① and ② hidden, shows ③ and its usage window,
    // runs the start-up reminder test and moves the pointer.
    void startFromOk();
    bool screensLoaded() const { return form1_ != nullptr; }
    // Shows the work screen the teacher is on (restored if minimised, with its usage window)
    // in front of other programs' windows: what a second start of the program asks for.
    void bringCurrentScreenForward();

    ExampleScreen &form1() const { return *form1_; }
    ExampleScreen &form2() const { return *form2_; }
    WorkScreen &frmHiper() const { return *frmHiper_; }
    WorkScreen &screen(ScreenId id) const;

    // Runs the switch of `control` on screen `from` (a row of the switch table).
    void runSwitch(ScreenId from, SwitchControl control);
    void minimise(ScreenId id);
    void exitCommand(ScreenId id);

    // The "使い方(&S)" menu of a screen.
    void openUsageWindow(ScreenId id);
    QWidget *usageWindow(ScreenId id) const;
    // Usage windows close themselves; this lets the workbench forget them.
    void usageWindowClosed(ScreenId id);
    void openAbout();
    QWidget *aboutBox() const { return about_; }
    void openClassRemarkPicker();
    void openSavedRemarkPicker();
    // The text editor that is open, if any (its windows are the editor's own business).
    QWidget *openEditor() const;
    // "文例検索(&K)" of screen ① or ②: opens the search for that screen, or brings it forward.
    void openLibrarySearch(ScreenId from);

    // Windows opened from the screens (dialogs, the editor) that the exit must close first;
    // each is kept on the work area of its screen (keepInWorkArea).
    void registerWindow(QWidget *window);

    // What one window does to the boxes the screens share. Windows ask the workbench for
    // these instead of writing into another window's widgets; each takes the screens it
    // concerns, in the order their boxes change.
    static constexpr std::initializer_list<ScreenId> kAllScreens = {
        ScreenId::Form1, ScreenId::Form2, ScreenId::FrmHiper};
    static constexpr std::initializer_list<ScreenId> kExampleScreens = {ScreenId::Form1,
                                                                        ScreenId::Form2};
    // The example screen that is not `id` (① for ②, ② for ①).
    static ScreenId otherExampleScreen(ScreenId id);
    // Empties the selected-remark boxes (Text3).
    void clearSelectedRemarks(std::initializer_list<ScreenId> screens = kAllScreens);
    // Inserts `fragment` at the caret of the selected-remark boxes, replacing a selection.
    void insertIntoSelectedRemarks(const QString &fragment,
                                   std::initializer_list<ScreenId> screens);
    // Collapses the selection of the selected-remark boxes to its start.
    void collapseSelectedRemarks(std::initializer_list<ScreenId> screens);
    // The copy buffers (Text2) of the example screens receive `fragment`.
    void setCopyBuffers(const QString &fragment,
                        std::initializer_list<ScreenId> screens = kExampleScreens);
    // Appends a stock entry to both remark stocks (Text4), leaving what the user has
    // selected in them as it is.
    void appendToRemarkStocks(const QString &entry);
    // The remark stock of an example screen, and replacing it.
    QString remarkStock(ScreenId id) const;
    void setRemarkStock(ScreenId id, const QString &text);
    // Empties the remark stocks of the example screens.
    void clearRemarkStocks(std::initializer_list<ScreenId> screens = kExampleScreens);

    // The continue reminder: the test at start-up and the one on entry to screen ③.
    void startupReminderTest();
    void entryReminderTest();
    void showContinueReminder();
    bool lastSavePointerExists() const;

Q_SIGNALS:
    // Every window has closed after an exit command: the program ends.
    void finished();

private:
    ExampleScreen &exampleScreen(ScreenId id) const;
    void loadScreen(WorkScreen *screen);
    bool closeEverything();

    Services &services_;
    Factories factories_;
    ProgramState state_;
    RecoveryKeeper recovery_{*this};
    ExampleScreen *form1_ = nullptr;
    ExampleScreen *form2_ = nullptr;
    WorkScreen *frmHiper_ = nullptr;
    QPointer<QWidget> usage_[3];
    QPointer<QWidget> about_;
    QList<QPointer<QWidget>> others_;
};

} // namespace kotopal
