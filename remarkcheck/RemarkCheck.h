// Runs the remark check for the program: follows the class sheet through its owner's
// signal, checks on a thread of its own a moment after the last keystroke (at once after a
// load), frames the pupil boxes, marks the example panes' lines in use, and keeps the check
// window and the settings.
#pragma once

#include "remarkcheck/RemarkCheckWindow.h"
#include "remarkcheck/core/RemarkChecker.h"
#include "remarkcheck/core/SheetUsage.h"

#include "platform/core/SetCrypto.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace kotopal {

class ExampleForm;
class FrmHiper;
struct Services;

class RemarkCheck : public QObject {
    Q_OBJECT
public:
    // The check waits this long after the last keystroke, so that the frames do not flicker
    // while the teacher types; the check itself never runs on the GUI thread then.
    static constexpr int kQuietMs = 250;

    RemarkCheck(FrmHiper &sheet, QList<ExampleForm *> panes, Services &services,
                std::function<void(QWidget *)> registerWindow = {});
    ~RemarkCheck() override;

    // "所見チェック(&K)": shows the window (made on first use) and checks at once.
    void openWindow();
    RemarkCheckWindow *window() const { return window_.data(); }

    // Checks the sheet as it is now and shows the result before returning (waiting for a
    // check under way on the thread first), instead of after the quiet time.
    void checkNow();
    void markPanesNow();
    // A check is waiting for the quiet time, or under way on the thread.
    bool checkPending() const { return checkTimer_.isActive() || editsPosted_ || running_; }
    const QList<Finding> &findings() const { return findings_; }
    const CheckSettings &settings() const { return settings_; }

Q_SIGNALS:
    // The findings shown (and the frames) are those of the sheet as it now is.
    void checked();

private:
    // What one check reads, taken on the GUI thread.
    struct Snapshot {
        quint64 generation = 0;
        QList<CheckedField> fields;
        QStringList names;
        CheckSettings settings;
        std::optional<WordingList> wording;
        std::optional<QList<QStringList>> variants;
        QString appFolder;
        bool rereadPreviousTerm = false;
        // The key of the previous term's class when it is protected and opened in this run.
        QHash<QString, SetKey> previousKey;
        int shownField = 0; // the field on the boxes, whose lines the panes mark
    };
    struct Outcome {
        QList<Finding> findings;
        SheetUsage usage; // of the field on the boxes
        int shownField = 0;
        QStringList fieldNames;
    };
    // The checker's side: touched only by the one check that runs at a time.
    struct Worker;

    Snapshot snapshot();
    Outcome run(Snapshot &s);
    void startCheck();
    void checkDone(quint64 generation, const Outcome &outcome);
    void show(quint64 generation, const Outcome &outcome);
    void sheetEdited();
    void editsSettled();
    void settingsEdited(const CheckSettings &settings);
    // The pupil boxes' counts show the limit and count the check uses.
    void showLimitOnSheet();
    void placeChosen(const FindingPlace &place);
    void markPane(ExampleForm *pane, const SheetUsage &usage);
    void readWording();
    void offerPreviousTerms();
    void applyMarks();

    FrmHiper &sheet_;
    QList<QPointer<ExampleForm>> panes_;
    Services &services_;
    std::function<void(QWidget *)> registerWindow_;
    CheckSettings settings_;
    std::optional<WordingList> pendingWording_;
    std::optional<QList<QStringList>> pendingVariants_;
    bool rereadPreviousTerm_ = true;
    bool previousKeyed_ = false; // the previous term's key was there at the last check
    QList<Finding> findings_;
    QStringList findingNames_; // the roster the findings were made with
    QStringList fieldNames_;   // and the fields
    SheetUsage usage_;
    quint64 usageGeneration_ = ~quint64(0); // the sheet usage_ was made from
    QPointer<RemarkCheckWindow> window_;
    QTimer checkTimer_;
    QTimer paneTimer_;

    // Every edit of the sheet and every new setting makes what a check under way will say
    // out of date: its result is let go and the sheet checked again.
    quint64 generation_ = 0;
    int editsThisTurn_ = 0;
    bool editsPosted_ = false;
    bool running_ = false;
    bool rerun_ = false;
    std::unique_ptr<Worker> worker_;
    QThreadPool thread_; // one thread
};

// Gives screen ③ its remark check and the example screens their marks.
RemarkCheck *attachRemarkCheck(FrmHiper &sheet, QList<ExampleForm *> panes, Services &services,
                               std::function<void(QWidget *)> registerWindow);

} // namespace kotopal
