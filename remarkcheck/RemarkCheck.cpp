// The remark check as the program runs it.
#include "remarkcheck/RemarkCheck.h"

#include "classsheet/FrmHiper.h"
#include "examples/ExampleForm.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "remarkcheck/RemarkCheckWindow.h"
#include "remarkcheck/core/SheetUsage.h"

using namespace Qt::StringLiterals;

namespace kotopal {

RemarkCheck::RemarkCheck(FrmHiper &sheet, QList<ExampleForm *> panes, Services &services,
                         std::function<void(QWidget *)> registerWindow)
    : QObject(&sheet), sheet_(sheet), services_(services),
      registerWindow_(std::move(registerWindow))
{
    for (ExampleForm *p : panes)
        panes_.append(p);
    checker_.setSettings(readCheckSettings(services_.settings));
    readWording();

    checkTimer_.setSingleShot(true);
    checkTimer_.setInterval(kQuietMs);
    paneTimer_.setSingleShot(true);
    paneTimer_.setInterval(kQuietMs);
    connect(&checkTimer_, &QTimer::timeout, this, [this] { checkNow(); });
    connect(&paneTimer_, &QTimer::timeout, this, [this] { markPanesNow(); });
    connect(&sheet_, &FrmHiper::sheetEdited, this, [this] { checkTimer_.start(); });
    connect(&sheet_, &FrmHiper::remarkCheckRequested, this, [this] { openWindow(); });
    for (ExampleForm *p : panes)
        connect(p, &ExampleForm::paneChanged, this, [this] { paneTimer_.start(); });

    sheet_.setOverLimitTest(
        [this](const QString &remark) { return exceedsLimits(remark, checker_.settings()); });
    showLimitOnSheet();
    checkNow();
}

void RemarkCheck::showLimitOnSheet()
{
    const CheckSettings &s = checker_.settings();
    sheet_.setRemarkLimit(RemarkLimit{s.maxLength, s.boxColumns, s.boxRows}, s.countRules());
}

RemarkCheck::~RemarkCheck()
{
    delete window_.data();
}

void RemarkCheck::readWording()
{
    checker_.setWording(readWordingList(wordingFilePath(services_.appFolder)));
    checker_.setVariants(readVariantEntries(variantsFilePath(services_.appFolder)).entries);
}

void RemarkCheck::openWindow()
{
    if (!window_) {
        window_ = new RemarkCheckWindow(services_.clipboard, &sheet_);
        window_->setSettings(checker_.settings());
        connect(window_, &RemarkCheckWindow::settingsEdited, this,
                [this](const CheckSettings &s) { settingsEdited(s); });
        connect(window_, &RemarkCheckWindow::placeChosen, this,
                [this](const FindingPlace &p) { placeChosen(p); });
        if (registerWindow_)
            registerWindow_(window_);
    }
    // The teacher may have edited the wording list or the spelling variants since.
    readWording();
    checkNow();
    bringForward(window_);
}

void RemarkCheck::checkNow()
{
    checkTimer_.stop();
    const QStringList remarks = sheet_.pupilRemarks();
    const QStringList names = sheet_.rosterNames();
    findings_ = checker_.check(remarks, names);
    const QList<std::optional<Severity>> worst = worstPerRow(findings_, int(remarks.size()));
    for (int row = 0; row < int(worst.size()); ++row) {
        const auto &w = worst[row];
        sheet_.setPupilMark(row, !w                      ? FrmHiper::PupilMark::None
                                 : *w == Severity::Error ? FrmHiper::PupilMark::Error
                                                         : FrmHiper::PupilMark::Warning);
    }
    if (window_)
        window_->showFindings(findings_, names);
    markPanesNow();
}

void RemarkCheck::markPanesNow()
{
    paneTimer_.stop();
    for (const QPointer<ExampleForm> &p : panes_) {
        if (p)
            markPane(p);
    }
}

void RemarkCheck::markPane(ExampleForm *pane)
{
    const SheetUsage usage(sheet_.pupilRemarks());
    const QList<int> counts = usage.lineCounts(pane->paneText());
    QList<PaneLineMark> marks;
    marks.reserve(counts.size());
    for (int n : counts)
        marks.append(n > 0 ? PaneLineMark{u"%1人"_s.arg(n), usageText(n)} : PaneLineMark{});
    pane->setPaneLineMarks(marks);
}

void RemarkCheck::settingsEdited(const CheckSettings &s)
{
    checker_.setSettings(s);
    if (!writeCheckSettings(services_.settings, s) && window_)
        window_->setNote(
            u"設定を保存できませんでした。この設定は次に起動したときには元に戻ります。"_s);
    sheet_.setOverLimitTest(
        [this](const QString &remark) { return exceedsLimits(remark, checker_.settings()); });
    showLimitOnSheet();
    checkTimer_.start();
}

void RemarkCheck::placeChosen(const FindingPlace &place)
{
    sheet_.selectPupilText(place.row, place.start, place.length);
}

RemarkCheck *attachRemarkCheck(FrmHiper &sheet, QList<ExampleForm *> panes, Services &services,
                               std::function<void(QWidget *)> registerWindow)
{
    return new RemarkCheck(sheet, std::move(panes), services, std::move(registerWindow));
}

} // namespace kotopal
