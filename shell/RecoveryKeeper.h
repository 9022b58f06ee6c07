// Keeps the unsaved work safe between save-alls: knows whether the class sheet or a
// selected-remark box holds work that the last save-all or load did not cover, writes it
// to the recovery file (within 30 s of a change, and at every screen switch), offers it
// back after a start that followed an end without the exit command, and removes the file
// when the program ends by its exit command.
#pragma once

#include "platform/core/Result.h"
#include "platform/core/SetCrypto.h"
#include "shell/core/Recovery.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace kotopal {

class Workbench;

class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    explicit RecoveryKeeper(Workbench &bench);

    // How the class screen's sheet is read and put back; given by whoever builds it.
    struct Sheet {
        QString setName;
        QStringList remarks;              // file form; the first field's in a class of several
        QString roster;                   // file form
        QList<RecoveryField> fields = {}; // a class of several fields: every one
    };
    struct SheetHooks {
        std::function<bool()> unsaved; // differs from the last load or save-all
        std::function<Sheet()> content;
        std::function<void(const Sheet &)> restore;
        // Brings a kept sheet within the rules of the sheet's own inputs before it is put
        // back; gives one line for each part left out. None: taken as it is.
        std::function<QStringList(Sheet &)> check;
        // A recovery file of a protected set is sealed with that set's key: asks the teacher
        // for its passphrase (or 回復キー) and gives the key, or nothing when not opened.
        std::function<std::optional<SetKey>(const QByteArray &sealed)> unlock;
    };
    void setSheetHooks(SheetHooks hooks) { sheet_ = std::move(hooks); }

    // Watches the selected-remark boxes; called once the screens have loaded.
    void watchSelectedBoxes();

    // Something on the sheet or in a selected-remark box changed.
    void noteChange();
    // The sheet matches its files again (a save-all or a load completed).
    void sheetSaved();

    bool sheetUnsaved() const;
    // A selected-remark box holds text changed since the last save-all or load.
    bool compositionUnsaved() const;
    bool hasUnsavedWork() const { return sheetUnsaved() || compositionUnsaved(); }

    // Writes the recovery file now (or removes it when nothing is unsaved). The timer and
    // every screen switch call it; the typing itself never does. While a protected set is on
    // the sheet, the file is sealed with its key (ProgramState::sheetKey).
    void writeNow();
    QTimer &timer() { return timer_; }
    QString filePath() const;
    const QString &appFolder() const;

    // At start: when a recovery file is there, asks "前回の作業を復元しますか？" and puts
    // the work back on Yes. On No the work is written out as a readable file the question
    // names (kept kKeptWorkDays days), and so is the whole work when part of it could not
    // be put back. True when it was restored. Removes the written-out files that expired.
    // A sealed recovery file is opened through the `unlock` hook; its work is never written
    // out in the clear: what is not restored keeps it sealed under another name.
    bool offerRestore();
    // Where the work a start does not restore is written out.
    QString keptWorkFolder() const;
    // The program ends by its exit command: nothing needs recovering any more.
    void discard();

    static constexpr int kWriteDelayMs = 30000;

private:
    RecoveryData collect() const;
    // Writes `data` out as a kept-work file; the file's path, or the error.
    Result<QString> keepWork(const RecoveryData &data, const QString &path,
                             const QDateTime &workTime);
    void removeExpiredKeptWork();

    Workbench &bench_;
    SheetHooks sheet_;
    QTimer timer_;
    bool compositionChanged_ = false;
    bool dirtySinceWrite_ = false;
    bool restoring_ = false;
};

} // namespace kotopal
