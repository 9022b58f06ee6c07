// Composition tools of the example screens.
#include "stock/StockTools.h"

#include "platform/Services.h"
#include "platform/Windows.h"
#include "platform/core/TextFile.h"
#include "shell/ExampleScreen.h"
#include "shell/Workbench.h"
#include "stock/StockExportDialog.h"
#include "stock/core/Hints.h"
#include "stock/core/Messages.h"
#include "stock/core/RemarkStock.h"

#include <QPushButton>
#include <QTextCursor>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// Does the work behind an example screen's stock buttons and hint timer. attachStockTools() makes
// one object per screen, whose constructor connects the given controls, and stockToolsOf() finds
// it again among the screen's direct children. Copying a remark numbers it and adds it to the
// stocks; saving puts the whole stock on the clipboard and can lead on to the export dialog. The
// entry counter and the hint position live in the workbench's shared state, not here.
QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// A missing button is accepted, since a screen need not supply every control.
void setBold(QPushButton *button, bool bold)
{
    if (!button)
        return;
    QFont f = button->font();
    f.setBold(bold);
    button->setFont(f);
}

} // namespace

// The screen becomes the QObject parent, so the tools are destroyed with it and must not be
// deleted separately. Null controls are left unconnected.
StockTools::StockTools(ExampleScreen &screen, const StockControls &controls)
    : QObject(&screen), screen_(screen)
{
    setObjectName(u"StockTools"_s);
    Command1 = controls.copy;
    Command2 = controls.deleteAll;
    Command3 = controls.deleteCurrent;
    Command4 = controls.saveAndCopy;
    if (Command1)
        connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    if (Command2)
        connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    if (Command3)
        connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    if (Command4) {
        connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
        // Screen ① offers the export too: a teacher who composed there keeps the stock
        // without going to screen ②.
        Command4->setVisible(true);
    }
    Timer2 = controls.hintTimer;
    // Only the tick is connected; starting and stopping the timer is left to others.
    if (Timer2)
        connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
}

void StockTools::Command1_Click()
{
    ExampleScreen &s = screen_;
    Workbench &bench = s.bench();
    Services &services = s.services();
    const QString remark = s.selectedRemark();
    if (remark.isEmpty()) {
        services.dialogs.inform(&s, text(stocktext::kNoDataCopyTitle), text(stocktext::kNoData));
    } else {
        qint64 &counter = bench.state().copyCounter;
        // Counted up before the entry is made, so a counter at 0 gives "1-…". An empty remark uses
        // no number. stockAfterExport() relies on the numbers being distinct.
        ++counter;
        // The clipboard gets the widgets' "\n" form: Qt writes it as CR LF on Windows and
        // keeps the line ends each other system expects.
        const bool copied = services.clipboard.setText(remark);
        // The entry is made from the box itself, never read back from the clipboard, which
        // another program may hold or change.
        const QString entry = toWidgetText(stockEntry(counter, remark));
        // Done whether or not the clipboard took the text, and before the message, which tells the
        // user that the remark is in the stock.
        bench.appendToRemarkStocks(entry);
        if (copied)
            services.dialogs.inform(&s, text(stocktext::kCopyDoneTitle),
                                    stocktext::copyDone(s.screenId()));
        else
            services.dialogs.inform(&s, QString(), messages::stock::clipboardFailedAfterCopy(),
                                    MessageIcon::Exclamation);
        bench.clearSelectedRemarks();
    }
    setBold(Command2, true);
}

void StockTools::Command2_Click()
{
    screen_.setSelectedRemark(QString());
    screen_.showHint(stocktext::deleteAllHint(screen_.screenId()));
    setBold(Command2, false);
}

void StockTools::Command3_Click()
{
    ExampleScreen &s = screen_;
    Services &services = s.services();
    const QString remark = s.selectedRemark();
    if (remark.isEmpty()) {
        services.dialogs.inform(&s, text(stocktext::kNoDataTitle), text(stocktext::kNoData));
    } else {
        const QString fragment = s.copyBuffer();
        // An empty copy buffer gives 0 and so an empty selection at the start. With "AB。CD。" in
        // the box and "CD。" in the buffer, the result is 3 and three characters are selected.
        const qsizetype at = findCurrentSentence(remark, fragment);
        if (at < 0) {
            services.dialogs.inform(&s, text(stocktext::kCannotDeleteTitle),
                                    text(stocktext::kCannotDelete));
            s.focusSelectedRemark();
            if (Command3)
                Command3->setEnabled(false);
            // Skips the Delete key hint, as nothing was selected for that key to remove.
            return;
        }
        // The user removes it with the Delete key; the program only selects it.
        s.focusSelectedRemark(at, fragment.size());
    }
    s.showHint(text(stocktext::kDelKeyHint));
}

void StockTools::Command4_Click()
{
    ExampleScreen &s = screen_;
    Services &services = s.services();
    // Comes before the stock is checked, so an empty stock still leaves the clipboard cleared.
    services.clipboard.clear();
    const QString stock = s.remarkStock();
    if (stock.isEmpty()) {
        services.dialogs.inform(&s, text(stocktext::kNoDataTitle), text(stocktext::kNoData));
        return;
    }
    if (services.clipboard.setText(stock))
        services.dialogs.inform(&s, text(stocktext::kAllCopiedTitle),
                                stocktext::allCopied(s.screenId()));
    else
        services.dialogs.inform(&s, QString(), messages::stock::clipboardFailedAfterSaveAndCopy(),
                                MessageIcon::Exclamation);
    // Asked even when the clipboard failed, because the export reads the stock and not the
    // clipboard.
    if (services.dialogs.askYesNo(&s, QString(), stocktext::askExport(s.screenId()),
                                  MessageIcon::Question))
        openExportDialog();
}

void StockTools::openExportDialog()
{
    Workbench &bench = screen_.bench();
    StockExportDialog *dialog = nullptr;
    if (screen_.screenId() == ScreenId::Form1)
        dialog = new Formhozon(bench);
    else
        dialog = new Formhozon2(bench);
    // Fills, sizes and places the dialog before it is registered and brought forward.
    dialog->Form_Load();
    bench.registerWindow(dialog);
    bringForward(dialog);
    // Remembers the newest dialog only; the pointer turns null by itself once that dialog is
    // destroyed.
    exportDialog_ = dialog;
}

void StockTools::Timer2_Timer()
{
    ProgramState &state = screen_.bench().state();
    const HintTick tick = hintTick(state.hintTopic, state.hintStep);
    if (tick.show)
        screen_.showHint(tick.text);
    // Stored even when no tip was shown, so hintTick() alone decides where the rotation goes on.
    state.hintStep = tick.nextStep;
}

StockTools *attachStockTools(ExampleScreen &screen, const StockControls &controls)
{
    // A repeated call returns the first object and ignores the new controls; a second one would
    // make every click act twice.
    if (StockTools *existing = stockToolsOf(screen))
        return existing;
    return new StockTools(screen, controls);
}

StockTools *stockToolsOf(const ExampleScreen &screen)
{
    return screen.findChild<StockTools *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace kotopal
