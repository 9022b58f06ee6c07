// Runs the remark check for the program: follows the class sheet through its owner's
// signal, checks a moment after the last keystroke, frames the pupil boxes, marks the
// example panes' lines in use, and keeps the check window and the settings.
#pragma once

#include "remarkcheck/RemarkCheckWindow.h"
#include "remarkcheck/core/RemarkChecker.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace kotopal {

class ExampleForm;
class FrmHiper;
struct Services;

class RemarkCheck : public QObject {
    Q_OBJECT
public:
    // The check waits this long after the last change, so that typing never waits for it.
    static constexpr int kQuietMs = 250;

    RemarkCheck(FrmHiper &sheet, QList<ExampleForm *> panes, Services &services,
                std::function<void(QWidget *)> registerWindow = {});
    ~RemarkCheck() override;

    // "所見チェック(&K)": shows the window (made on first use) and checks at once.
    void openWindow();
    RemarkCheckWindow *window() const { return window_.data(); }

    // Runs what is waiting now instead of after the quiet time.
    void checkNow();
    void markPanesNow();
    bool checkPending() const { return checkTimer_.isActive(); }
    const QList<Finding> &findings() const { return findings_; }
    const CheckSettings &settings() const { return checker_.settings(); }

private:
    void settingsEdited(const CheckSettings &settings);
    // The pupil boxes' counts show the limit and count the check uses.
    void showLimitOnSheet();
    void placeChosen(const FindingPlace &place);
    void markPane(ExampleForm *pane);
    void readWording();

    FrmHiper &sheet_;
    QList<QPointer<ExampleForm>> panes_;
    Services &services_;
    std::function<void(QWidget *)> registerWindow_;
    RemarkChecker checker_;
    QList<Finding> findings_;
    QPointer<RemarkCheckWindow> window_;
    QTimer checkTimer_;
    QTimer paneTimer_;
};

// Gives screen ③ its remark check and the example screens their marks.
RemarkCheck *attachRemarkCheck(FrmHiper &sheet, QList<ExampleForm *> panes, Services &services,
                               std::function<void(QWidget *)> registerWindow);

} // namespace kotopal
