// The remark check as the program runs it.
#include "remarkcheck/RemarkCheck.h"

#include "classsheet/FrmHiper.h"
#include "classsheet/core/ClassFields.h"
#include "classsheet/core/ProtectedClass.h"
#include "examples/ExampleForm.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "platform/core/TextFile.h"
#include "remarkcheck/RemarkCheckWindow.h"
#include "remarkcheck/core/Messages.h"
#include "remarkcheck/core/SheetUsage.h"
#include "shell/Workbench.h"

#include <QFileInfo>

#include <utility>

using namespace Qt::StringLiterals;

namespace kotopal {

struct RemarkCheck::Worker {
    RemarkChecker checker;
    QString previousSet; // the set `previous` was read from
    PreviousTermSheet previous;
    QString previousProblem; // why it could not be read, or empty
};

RemarkCheck::RemarkCheck(FrmHiper &sheet, QList<ExampleForm *> panes, Services &services,
                         std::function<void(QWidget *)> registerWindow)
    : QObject(&sheet), sheet_(sheet), services_(services),
      registerWindow_(std::move(registerWindow)), worker_(std::make_unique<Worker>())
{
    // One check at a time: the checker keeps what it has read for the next one.
    thread_.setMaxThreadCount(1);
    thread_.setObjectName(u"remarkcheck"_s);
    for (ExampleForm *p : panes)
        panes_.append(p);
    settings_ = readCheckSettings(services_.settings);
    readWording();

    checkTimer_.setSingleShot(true);
    checkTimer_.setInterval(kQuietMs);
    paneTimer_.setSingleShot(true);
    paneTimer_.setInterval(kQuietMs);
    connect(&checkTimer_, &QTimer::timeout, this, [this] { startCheck(); });
    connect(&paneTimer_, &QTimer::timeout, this, [this] { markPanesNow(); });
    connect(&sheet_, &FrmHiper::sheetEdited, this, [this] { sheetEdited(); });
    connect(&sheet_, &FrmHiper::remarkCheckRequested, this, [this] { openWindow(); });
    // The findings are of every field: another field on the boxes takes its frames at once.
    connect(&sheet_, &FrmHiper::currentFieldChanged, this, [this] {
        applyMarks();
        usageGeneration_ = ~quint64(0);
        paneTimer_.start();
    });
    // New names or limits, or another class's fields with a load.
    connect(&sheet_, &FrmHiper::fieldsChanged, this, [this] { sheetEdited(); });
    for (ExampleForm *p : panes)
        connect(p, &ExampleForm::paneChanged, this, [this] { paneTimer_.start(); });

    sheet_.setOverLimitTest(
        [this](const QString &remark) { return exceedsLimits(remark, settings_); });
    showLimitOnSheet();
    startCheck();
}

void RemarkCheck::showLimitOnSheet()
{
    const CheckSettings &s = settings_;
    sheet_.setRemarkLimit(RemarkLimit{s.maxLength, s.boxColumns, s.boxRows}, s.countRules());
}

RemarkCheck::~RemarkCheck()
{
    // The check under way finishes first; what it posts back is dropped with this object.
    thread_.waitForDone();
    delete window_.data();
}

void RemarkCheck::readWording()
{
    pendingWording_ = readWordingList(wordingFilePath(services_.appFolder));
    pendingVariants_ = readVariantEntries(variantsFilePath(services_.appFolder)).entries;
    ++generation_;
}

void RemarkCheck::openWindow()
{
    if (!window_) {
        window_ = new RemarkCheckWindow(services_.clipboard, &sheet_);
        window_->setSettings(settings_);
        connect(window_, &RemarkCheckWindow::settingsEdited, this,
                [this](const CheckSettings &s) { settingsEdited(s); });
        connect(window_, &RemarkCheckWindow::placeChosen, this,
                [this](const FindingPlace &p) { placeChosen(p); });
        if (registerWindow_)
            registerWindow_(window_);
    }
    // The teacher may have edited the wording list, the spelling variants or the previous
    // term's class since.
    readWording();
    offerPreviousTerms();
    rereadPreviousTerm_ = true;
    checkNow();
    bringForward(window_);
}

void RemarkCheck::offerPreviousTerms()
{
    // Every class but the one on the sheet; a class's later fields are part of the class.
    QStringList sets = existingSetNames(services_.appFolder);
    const QStringList later = laterFieldSets(services_.appFolder);
    sets.removeIf([&](const QString &s) { return later.contains(s) || s == sheet_.setOnSheet(); });
    window_->setPreviousTermChoices(sets);
}

RemarkCheck::Snapshot RemarkCheck::snapshot()
{
    Snapshot s;
    s.generation = generation_;
    // Every field against its own limit; the first (総合所見) against the check's settings,
    // which are its limit on the sheet too.
    const QList<RemarkField> fields = sheet_.fields();
    for (int k = 0; k < int(fields.size()); ++k) {
        const RemarkLimit limit =
            k == 0 ? RemarkLimit{settings_.maxLength, settings_.boxColumns, settings_.boxRows}
                   : fields[k].limit;
        s.fields.append(CheckedField{fields[k].name, limit.maxLength, limit.boxColumns,
                                     limit.boxRows, sheet_.fieldRemarks(k)});
    }
    s.shownField = sheet_.currentField();
    s.names = sheet_.rosterNames();
    s.settings = settings_;
    s.wording = std::exchange(pendingWording_, std::nullopt);
    s.variants = std::exchange(pendingVariants_, std::nullopt);
    s.appFolder = services_.appFolder;
    // A protected previous term is read once the teacher has opened it (or read again when
    // its key has gone).
    const QHash<QString, SetKey> &opened = sheet_.bench().state().openedClassKeys;
    const auto key = opened.constFind(settings_.previousTermSet);
    const bool keyed = key != opened.constEnd();
    if (keyed)
        s.previousKey.insert(key.key(), key.value());
    if (keyed != std::exchange(previousKeyed_, keyed))
        rereadPreviousTerm_ = true;
    s.rereadPreviousTerm = std::exchange(rereadPreviousTerm_, false);
    return s;
}

// On the check's thread, or on the GUI thread once that thread is idle: never both.
RemarkCheck::Outcome RemarkCheck::run(Snapshot &s)
{
    Worker &w = *worker_;
    w.checker.setSettings(s.settings);
    if (s.wording)
        w.checker.setWording(std::move(*s.wording));
    if (s.variants)
        w.checker.setVariants(*s.variants);
    const QString set = s.settings.previousTermSet;
    if (set != w.previousSet || s.rereadPreviousTerm) {
        w.previousSet = set;
        w.previous = PreviousTermSheet();
        w.previousProblem.clear();
        const bool there =
            !set.isEmpty() && QFileInfo::exists(ClassDataSet(s.appFolder, set).markerFile());
        // A class under a passphrase is read only once the teacher has opened it.
        const Result<LoadedClass> loaded = there
                                               ? loadClassIfOpened(s.appFolder, set, s.previousKey)
                                               : Result<LoadedClass>(LoadedClass());
        if (set.isEmpty()) {
            // No previous term named.
        } else if (!there) {
            w.previousProblem = messages::remarkcheck::previousTermMissing(set);
        } else if (!loaded && loaded.error().code == ErrorCode::WrongPassphrase) {
            w.previousProblem = messages::remarkcheck::previousTermProtected(set);
        } else if (!loaded) {
            w.previousProblem =
                messages::remarkcheck::previousTermUnreadable(set, errorMessage(loaded.error()));
        } else {
            const LoadedClass &c = loaded.value();
            w.previous.names = toWidgetText(c.sets.value(0).sheet.roster).split(u'\n');
            for (qsizetype k = 0; k < c.fields.size() && k < c.sets.size(); ++k) {
                QStringList remarks;
                for (const QString &r : c.sets[k].sheet.remarks)
                    remarks.append(toWidgetText(r));
                w.previous.fields.append(CheckedField{c.fields[k].name, 0, 0, 0, remarks});
            }
        }
    }
    Outcome out;
    out.findings = w.checker.check(s.fields, s.names, w.previous);
    if (!w.previousProblem.isEmpty())
        out.findings.prepend(
            {Rule::PreviousTerm, Severity::Info, {}, QString(), w.previousProblem});
    out.usage = SheetUsage(s.fields.value(s.shownField).remarks);
    out.shownField = s.shownField;
    for (const CheckedField &f : s.fields)
        out.fieldNames.append(f.name);
    return out;
}

void RemarkCheck::sheetEdited()
{
    ++generation_;
    ++editsThisTurn_;
    if (!editsPosted_) {
        editsPosted_ = true;
        QMetaObject::invokeMethod(this, &RemarkCheck::editsSettled, Qt::QueuedConnection);
    }
}

void RemarkCheck::editsSettled()
{
    // A keystroke changes one box; a load, a copy to the class or a clearing changes many
    // at once, and then the frames should follow at once, not after the quiet time.
    const bool many = editsThisTurn_ > 1;
    editsThisTurn_ = 0;
    editsPosted_ = false;
    if (many)
        startCheck();
    else
        checkTimer_.start();
}

void RemarkCheck::startCheck()
{
    checkTimer_.stop();
    if (running_) {
        rerun_ = true;
        return;
    }
    running_ = true;
    Snapshot snap = snapshot();
    const quint64 generation = snap.generation;
    thread_.start([this, snap = std::move(snap), generation]() mutable {
        Outcome outcome = run(snap);
        QMetaObject::invokeMethod(
            this,
            [this, generation, outcome = std::move(outcome)] { checkDone(generation, outcome); },
            Qt::QueuedConnection);
    });
}

void RemarkCheck::checkDone(quint64 generation, const Outcome &outcome)
{
    if (!running_)
        return; // checkNow() took over
    running_ = false;
    if (generation == generation_)
        show(generation, outcome);
    if (std::exchange(rerun_, false) && generation != generation_)
        startCheck();
}

void RemarkCheck::checkNow()
{
    checkTimer_.stop();
    thread_.waitForDone();
    // What the thread posts back is older than this.
    running_ = false;
    rerun_ = false;
    Snapshot snap = snapshot();
    show(snap.generation, run(snap));
}

void RemarkCheck::show(quint64 generation, const Outcome &outcome)
{
    findings_ = outcome.findings;
    fieldNames_ = outcome.fieldNames;
    usage_ = outcome.usage;
    // The panes mark the field on the boxes; another one may be shown since.
    usageGeneration_ = outcome.shownField == sheet_.currentField() ? generation : ~quint64(0);
    findingNames_ = sheet_.rosterNames();
    applyMarks();
    if (window_)
        window_->showFindings(findings_, findingNames_, fieldNames_);
    markPanesNow();
    Q_EMIT checked();
}

void RemarkCheck::applyMarks()
{
    const QList<std::optional<Severity>> worst =
        worstPerRow(findings_, kPupilRows, sheet_.currentField());
    for (int row = 0; row < int(worst.size()); ++row) {
        const auto &w = worst[row];
        const FrmHiper::PupilMark mark = !w                      ? FrmHiper::PupilMark::None
                                         : *w == Severity::Error ? FrmHiper::PupilMark::Error
                                                                 : FrmHiper::PupilMark::Warning;
        // A box whose frame stays is not painted again.
        if (sheet_.pupilMark(row) != mark)
            sheet_.setPupilMark(row, mark);
    }
}

void RemarkCheck::markPanesNow()
{
    paneTimer_.stop();
    // The check's thread has read the sheet as it is now, unless it changed since.
    if (usageGeneration_ != generation_) {
        usage_ = SheetUsage(sheet_.pupilRemarks());
        usageGeneration_ = generation_;
    }
    for (const QPointer<ExampleForm> &p : panes_) {
        if (p)
            markPane(p, usage_);
    }
}

void RemarkCheck::markPane(ExampleForm *pane, const SheetUsage &usage)
{
    const QList<int> counts = usage.lineCounts(pane->paneText());
    QList<PaneLineMark> marks;
    marks.reserve(counts.size());
    for (int n : counts)
        marks.append(n > 0 ? PaneLineMark{messages::remarkcheck::paneLineMark(n),
                                          messages::remarkcheck::usageText(n)}
                           : PaneLineMark{});
    pane->setPaneLineMarks(marks);
}

void RemarkCheck::settingsEdited(const CheckSettings &s)
{
    if (s.previousTermSet != settings_.previousTermSet)
        rereadPreviousTerm_ = true;
    settings_ = s;
    ++generation_;
    if (!writeCheckSettings(services_.settings, s) && window_)
        window_->setNote(messages::remarkcheck::settingsNotSaved());
    sheet_.setOverLimitTest(
        [this](const QString &remark) { return exceedsLimits(remark, settings_); });
    showLimitOnSheet();
    checkTimer_.start();
}

void RemarkCheck::placeChosen(const FindingPlace &place)
{
    // A finding of another field: that field on the boxes first, with the pupil. What was
    // typed there for the pupil in the edit box and not written back stays in it, unmarked
    // (the finding's place is in the remark as its box holds it).
    if (place.field != sheet_.currentField()) {
        sheet_.openPupilInField(place.row, place.field);
        if (sheet_.selectedPupil() == place.row
            && sheet_.editBoxText() != sheet_.pupilRemark(place.row))
            return;
    }
    sheet_.selectPupilText(place.row, place.start, place.length);
}

RemarkCheck *attachRemarkCheck(FrmHiper &sheet, QList<ExampleForm *> panes, Services &services,
                               std::function<void(QWidget *)> registerWindow)
{
    // The sheet owns the result as its QObject parent; the caller must not delete it.
    return new RemarkCheck(sheet, std::move(panes), services, std::move(registerWindow));
}

} // namespace kotopal
