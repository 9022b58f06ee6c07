// The program-wide object of the work screens.
#include "shell/Workbench.h"

#include "platform/Windows.h"
#include "platform/core/AppFolder.h"
#include "shell/ExampleScreen.h"
#include "shell/FitToScreen.h"
#include "shell/FramePlacement.h"
#include "shell/WorkScreen.h"
#include "shell/core/SwitchTable.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace kotopal {

// Creates the work screens, switches between them, closes them, and carries changes from one
// window to the boxes the screens share. startFromOk comes first: until it runs the screen
// pointers are null, and screen() and exampleScreen() dereference them without a test. The usage
// windows, the About box and registered windows are held by QPointer, so one destroyed elsewhere
// reads as null. An exit runs from exitCommand through closeEverything, and finished() is emitted
// only when that succeeds.
Workbench::Workbench(Services &services, Factories factories)
    : services_(services), factories_(std::move(factories))
{}

// Deletes the secondary windows before the screens. A QPointer clears itself when its window dies,
// so a window already destroyed is not deleted twice. The body runs before the members are
// destroyed, so state_ and recovery_ still exist while the windows go.
Workbench::~Workbench()
{
    for (QPointer<QWidget> &w : usage_)
        delete w.data();
    delete about_.data();
    for (QPointer<QWidget> &w : others_)
        delete w.data();
    delete frmHiper_;
    delete form2_;
    delete form1_;
}

// Loads and places a screen without showing it; startFromOk shows only frmHiper_.
void Workbench::loadScreen(WorkScreen *screen)
{
    screen->Form_Load();
    // The screens stand at the top-left of the work area, title bar and all.
    placeFrame(*screen, workAreaTopLeft());
}

void Workbench::startFromOk()
{
    // A second call does nothing, so the screens are built once.
    if (screensLoaded())
        return;
    // From this assignment on screensLoaded() is true, although form2_ and frmHiper_ are still
    // null. Code that runs during the loading below can't take it as proof that all three screens
    // exist.
    form1_ = factories_.form1(*this);
    loadScreen(form1_);
    form2_ = factories_.form2(*this);
    loadScreen(form2_);
    frmHiper_ = factories_.frmHiper(*this);
    loadScreen(frmHiper_);
    recovery_.watchSelectedBoxes();
    frmHiper_->show();
    if (factories_.usageWindow) {
        usage_[int(ScreenId::FrmHiper)] = factories_.usageWindow(*this, ScreenId::FrmHiper);
        if (QWidget *u = usage_[int(ScreenId::FrmHiper)])
            u->show();
    }
    // Work put back from the recovery file is newer than any saved set: the reminder to
    // load the saved set first would lead to loading over it.
    if (!recovery_.offerRestore())
        startupReminderTest();
    QCursor::setPos(100, 100);
}

// Needs loaded screens. A value outside the enum falls through to frmHiper_.
WorkScreen &Workbench::screen(ScreenId id) const
{
    switch (id) {
    case ScreenId::Form1: return *form1_;
    case ScreenId::Form2: return *form2_;
    case ScreenId::FrmHiper: return *frmHiper_;
    }
    return *frmHiper_;
}

void Workbench::runSwitch(ScreenId from, SwitchControl control)
{
    // The table decides both the target and the order of the steps. A control without a row on
    // this screen does nothing.
    const SwitchRow *row = findSwitch(from, control);
    if (!row || !screensLoaded())
        return;
    WorkScreen &source = screen(row->from);
    WorkScreen &target = screen(row->to);
    for (SwitchStep step : row->steps) {
        switch (step) {
        case SwitchStep::HideSource: source.hide(); break;
        // The remark is read once and written to the two other screens. The source is left out, so
        // its own box isn't rewritten.
        case SwitchStep::Mirror: {
            const QString text = source.selectedRemark();
            for (ScreenId id : {ScreenId::Form1, ScreenId::Form2, ScreenId::FrmHiper}) {
                if (id != row->from)
                    screen(id).setSelectedRemark(text);
            }
            break;
        }
        case SwitchStep::ResetHints:
            state_.hintTopic = 0;
            state_.hintStep = 0;
            break;
        // The hint timer belongs to form1_, whichever screen is the source.
        case SwitchStep::StopHintTimer: form1_->stopHintRotation(); break;
        case SwitchStep::ShowTargetUsage:
            if (QWidget *u = usage_[int(row->to)])
                showRestored(*u);
            break;
        case SwitchStep::HideSourceUsage:
            if (QWidget *u = usage_[int(row->from)])
                u->hide();
            break;
        // Restored first, then raised and activated: a hidden or minimised window can't come to
        // the front.
        case SwitchStep::ShowTarget:
            showRestored(target);
            target.raise();
            target.activateWindow();
            break;
        case SwitchStep::EntryReminder: entryReminderTest(); break;
        }
    }
    // Comes after the last step, when a mirrored remark is already in all the boxes.
    recovery_.writeNow();
}

void Workbench::minimise(ScreenId id)
{
    WorkScreen &s = screen(id);
    showMinimisedToRestore(s);
    // The usage window follows only if the screen really was minimised.
    if (s.isMinimized()) {
        if (QWidget *u = usage_[int(id)])
            showMinimisedToRestore(*u);
    }
}

// Takes the first visible screen in the order of kAllScreens and stops there. The usage window is
// raised before the screen, so the screen ends on top and active. A hidden usage window stays
// hidden.
void Workbench::bringCurrentScreenForward()
{
    if (!screensLoaded())
        return;
    for (ScreenId id : kAllScreens) {
        WorkScreen &s = screen(id);
        // A minimised screen is still the visible one; a switch hides the others.
        if (!s.isVisible())
            continue;
        if (QWidget *u = usage_[int(id)]; u && u->isVisible()) {
            showRestored(*u);
            u->raise();
        }
        showRestored(s);
        s.raise();
        s.activateWindow();
        return;
    }
}

// Asks, closes, then stores which reminder is due next. Leaving from frmHiper_ stores 1, so
// startupReminderTest reminds at the next start. Leaving from an example screen stores 0, so the
// next start is silent and entryReminderTest reminds on the first entry.
void Workbench::exitCommand(ScreenId id)
{
    QString question;
    int flag = 0;
    const bool unsaved = recovery_.hasUnsavedWork();
    // Work that no save-all covers is named first, on every screen.
    const QString unsavedWarning =
        u"保存していない所見があります。このまま終了すると失われます。"_s;
    if (id == ScreenId::FrmHiper) {
        question = unsaved ? unsavedWarning + u"\r\n\r\n終了しますか？"_s
                           : u"保存していないデータがあれば消失します。　終了しますか？"_s;
        flag = 1;
    } else {
        // The cast holds because FrmHiper took the branch above, leaving only Form1 and Form2.
        const bool stockHasData = !static_cast<ExampleScreen &>(screen(id)).remarkStock().isEmpty();
        if (unsaved)
            question = unsavedWarning
                       + (stockHasData ? u"「 所見ストック 」にもデータがあります。"_s : QString())
                       + u"\r\n\r\n終了しますか？"_s;
        else
            question = stockHasData ? u"「 所見ストック 」にデータがあります。終了しますか？"_s
                                    : u"終了しますか？"_s;
    }
    const bool yes =
        services_.dialogs.askYesNo(&screen(id), QString(), question, MessageIcon::Question);
    bool ended = false;
    if (yes)
        ended = closeEverything();
    // The flag is stored whatever the answer. The recovery data is discarded only when everything
    // closed, so a No or a window that refuses keeps it.
    writeReminderFlag(services_.settings, flag);
    if (ended) {
        recovery_.discard();
        Q_EMIT finished();
    }
}

// Returns false at the first refusal. Windows closed before it stay closed, but the usage, About
// and screen steps below are not reached.
bool Workbench::closeEverything()
{
    // Windows that may refuse (the editor with unsaved work) are asked first, so that a
    // refusal leaves the work screens standing and the program is never left without one.
    QList<QWidget *> others;
    // The windows are gathered in a list of their own first, because closing one can change
    // others_ while it is being walked.
    for (const QPointer<QWidget> &w : others_) {
        if (w)
            others.append(w);
    }
    // Adds visible top-level windows that were never registered. The work screens are left out
    // because they close last.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == form1_ || w == form2_ || w == frmHiper_ || others.contains(w))
            continue;
        if (w->isVisible() && !w->inherits("QMenu"))
            others.append(w);
    }
    for (QWidget *w : others) {
        if (!w->close())
            return false;
    }
    for (QPointer<QWidget> &u : usage_) {
        if (u)
            u->close();
    }
    if (about_)
        about_->close();
    // The casts give the braced list a single element type, which the loop needs. allowClose()
    // must come before close() for each screen.
    for (WorkScreen *s :
         {static_cast<WorkScreen *>(form1_), static_cast<WorkScreen *>(form2_), frmHiper_}) {
        s->allowClose();
        s->close();
    }
    return true;
}

// Keeps at most one usage window per screen. If one exists, even minimised, the user gets a
// message and no second window is made.
void Workbench::openUsageWindow(ScreenId id)
{
    if (usage_[int(id)]) {
        const QString first = id == ScreenId::Form2
                                  ? u"「使い方」は、起動中か、または最小化されています。"_s
                                  : u"「使い方」は起動中か、または最小化されています。"_s;
        services_.dialogs.inform(&screen(id), QString(),
                                 first + u"\n\r"_s + u"タスクバーに見あたりませんか。"_s,
                                 MessageIcon::None);
        return;
    }
    if (!factories_.usageWindow)
        return;
    QWidget *u = factories_.usageWindow(*this, id);
    // Stored before the null test: a factory that returns null leaves the slot empty, so the next
    // call tries again.
    usage_[int(id)] = u;
    if (!u)
        return;
    u->show();
    // The example screens take the focus back from their new usage window; on frmHiper_ it stays
    // in front.
    if (id != ScreenId::FrmHiper) {
        screen(id).activateWindow();
        screen(id).raise();
    }
}

QWidget *Workbench::usageWindow(ScreenId id) const
{
    return usage_[int(id)];
}

// Only forgets the window, without deleting it. The next openUsageWindow then creates a new one,
// and the destructor no longer deletes the old one.
void Workbench::usageWindowClosed(ScreenId id)
{
    usage_[int(id)] = nullptr;
}

void Workbench::openAbout()
{
    // Created on first use and reused while it lives. Once destroyed, the pointer is null and the
    // factory is asked again.
    if (!about_ && factories_.about)
        about_ = factories_.about(*this);
    if (about_) {
        bringForward(about_);
    }
}

void Workbench::openClassRemarkPicker()
{
    if (factories_.openClassRemarkPicker)
        factories_.openClassRemarkPicker(*this);
}

QWidget *Workbench::openEditor() const
{
    return factories_.openEditor ? factories_.openEditor(*this) : nullptr;
}

void Workbench::openSavedRemarkPicker()
{
    if (factories_.openSavedRemarkPicker)
        factories_.openSavedRemarkPicker(*this);
}

void Workbench::openLibrarySearch(ScreenId from)
{
    // Unlike the pickers above, this also needs the screens to be loaded.
    if (factories_.openLibrarySearch && screensLoaded())
        factories_.openLibrarySearch(*this, from);
}

void Workbench::registerWindow(QWidget *window)
{
    // Drops the entries of windows that have died, so the list doesn't grow with each dialog. A
    // null argument does only this.
    others_.removeAll(nullptr);
    if (window && !others_.contains(window))
        others_.append(window);
    // Every window opened from the screens stays on the work area of its screen, however
    // small the screen or large the font (the editor, the dialogs, the pickers).
    if (window && window->isWindow())
        keepInWorkArea(window);
}

bool Workbench::lastSavePointerExists() const
{
    return QFileInfo::exists(appFile(services_.appFolder, u"ydata.dtt"_s));
}

void Workbench::showContinueReminder()
{
    // Before the screens are loaded the message has no parent window.
    services_.dialogs.inform(
        screensLoaded() ? &frmHiper() : nullptr, u"ご注意！"_s,
        u"前回の所見作成の続きをする場合は、\r\n\r\n必ず右上の　「作成データの読み込み」　から、\r\n\r\n前回の保存データを読み込んで始めて下さい！　"_s,
        MessageIcon::None);
}

// Reminds when the flag is 1 and leaves it at 1, so entryReminderTest stays quiet afterwards. With
// 0 it shows nothing and leaves the reminder to the first entry. Without the save pointer file
// neither test reminds.
void Workbench::startupReminderTest()
{
    if (!lastSavePointerExists())
        return;
    if (readReminderFlag(services_.settings) == 1) {
        writeReminderFlag(services_.settings, 1);
        showContinueReminder();
    }
}

void Workbench::entryReminderTest()
{
    if (!lastSavePointerExists())
        return;
    if (readReminderFlag(services_.settings) == 0) {
        // Set before the message, so the reminder comes once: the next entry reads 1 and shows
        // nothing.
        writeReminderFlag(services_.settings, 1);
        showContinueReminder();
    }
}

// --- Shared boxes of the screens -------------------------------------------------------

ScreenId Workbench::otherExampleScreen(ScreenId id)
{
    // FrmHiper also gives Form1.
    return id == ScreenId::Form1 ? ScreenId::Form2 : ScreenId::Form1;
}

void Workbench::clearSelectedRemarks(std::initializer_list<ScreenId> screens)
{
    for (ScreenId id : screens)
        screen(id).setSelectedRemark(QString());
}

void Workbench::insertIntoSelectedRemarks(const QString &fragment,
                                          std::initializer_list<ScreenId> screens)
{
    // The screens change in the order the caller lists them.
    for (ScreenId id : screens)
        screen(id).insertIntoSelectedRemark(fragment);
}

void Workbench::collapseSelectedRemarks(std::initializer_list<ScreenId> screens)
{
    for (ScreenId id : screens)
        screen(id).collapseSelectedRemark();
}

void Workbench::setCopyBuffers(const QString &fragment, std::initializer_list<ScreenId> screens)
{
    for (ScreenId id : screens)
        exampleScreen(id).setCopyBuffer(fragment);
}

void Workbench::appendToRemarkStocks(const QString &entry)
{
    for (ScreenId id : kExampleScreens) {
        exampleScreen(id).appendToRemarkStock(entry);
    }
}

QString Workbench::remarkStock(ScreenId id) const
{
    return exampleScreen(id).remarkStock();
}

void Workbench::setRemarkStock(ScreenId id, const QString &text)
{
    exampleScreen(id).setRemarkStock(text);
}

void Workbench::clearRemarkStocks(std::initializer_list<ScreenId> screens)
{
    for (ScreenId id : screens)
        setRemarkStock(id, QString());
}

// Only for Form1 and Form2. The assertion is active in debug builds only; without it FrmHiper
// would give form1_.
ExampleScreen &Workbench::exampleScreen(ScreenId id) const
{
    Q_ASSERT(id != ScreenId::FrmHiper);
    return id == ScreenId::Form2 ? *form2_ : *form1_;
}

} // namespace kotopal
