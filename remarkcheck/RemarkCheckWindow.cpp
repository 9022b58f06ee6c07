// The check window.
#include "remarkcheck/RemarkCheckWindow.h"

#include "platform/Accessible.h"
#include "platform/Clipboard.h"
#include "platform/Contrast.h"
#include "platform/Fonts.h"
#include "remarkcheck/core/Messages.h"
#include "shell/FitToScreen.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// Builds the check window and keeps its list of findings, filter and settings controls in step
// with what the caller hands in. Each list row carries its index into findings_, and selecting,
// filtering, activating and copying all go back through that index, so findings_ and the rows must
// be replaced together, as showFindings() and refill() do. Activating a row emits placeChosen, and
// a user's edit of a setting emits settingsEdited with the whole set of values. settingUp_
// silences the second signal while code rather than the user changes the controls.
enum Column { SeverityColumn, NumberColumn, NameColumn, FieldColumn, RuleColumn, ContentColumn };
constexpr int kFindingRole = Qt::UserRole + 1;

// The starting colour for a severity; refill() passes it through readableOn() with the list's own
// backgrounds before using it.
QColor severityColour(Severity s)
{
    switch (s) {
    case Severity::Error: return QColor(200, 0, 0);
    case Severity::Warning: return QColor(180, 95, 0);
    case Severity::Info: return QColor(80, 80, 80);
    }
    return QColor();
}

// The off text replaces the number when the box stands at its minimum, so with a low of 0 the
// value 0 reads as the "no limit" caption. maxLength starts at 1 and passes no off text, so it
// always shows a number.
QSpinBox *spin(QWidget *parent, const QString &name, int low, int high,
               const QString &offText = QString(), const QString &suffix = QString())
{
    auto *s = named(new QSpinBox(parent), name, name);
    s->setRange(low, high);
    if (!offText.isEmpty())
        s->setSpecialValueText(offText);
    s->setSuffix(suffix);
    return s;
}

// A key that identifies a finding across re-checks, so that the chosen row stays chosen.
QString findingKey(const Finding &f)
{
    // A finding without places gets the default place, so it still has a key made of its rule and
    // words.
    const FindingPlace p = f.places.isEmpty() ? FindingPlace{} : f.places.first();
    // The words go in last because each arg() call replaces the lowest marker left in the string:
    // a remark containing "%1" would otherwise take a later argument. The start is part of the
    // key, so text inserted before a finding (start 12 becoming 13) gives a new key and the row is
    // not chosen again.
    return u"%1|%2|%3|%4|%5"_s.arg(int(f.rule)).arg(p.row).arg(p.field).arg(p.start).arg(f.words);
}

} // namespace

RemarkCheckWindow::RemarkCheckWindow(Clipboard &clipboard, QWidget *parent)
    : QWidget(parent, Qt::Window), clipboard_(clipboard)
{
    setObjectName(u"RemarkCheckWindow"_s);
    setWindowTitle(messages::remarkcheck::windowTitle());
    setAccessibleName(messages::remarkcheck::windowTitle());
    setFont(gothic(9.75));
    resize(820, 560);
    // On a small screen (a laptop at 125 %, a screen at 200 %) the window takes the room
    // there is and its content scrolls.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"contentScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the size of the viewport and scrolls only once the window is smaller
    // than the content's minimum size.
    scroll->setWidgetResizable(true);
    // Keeps the scroll area itself out of the Tab order, so that focus moves between the controls
    // inside it.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget;
    scroll->setWidget(content);
    outer->addWidget(scroll);
    keepInWorkArea(this);

    // The widgets below are created with the window as parent; adding them to this layout moves
    // them under the scrolled content.
    auto *top = new QVBoxLayout(content);
    auto *bar = new QHBoxLayout;
    summary = named(new QLabel(this), u"summary"_s, messages::remarkcheck::summaryName());
    QFont bold = summary->font();
    bold.setBold(true);
    summary->setFont(bold);
    bar->addWidget(summary, 1);
    auto *filterLabel = new QLabel(messages::remarkcheck::filterLabel(), this);
    bar->addWidget(filterLabel);
    filter = named(new QComboBox(this), u"filter"_s, messages::remarkcheck::filterName());
    filter->addItem(messages::remarkcheck::filterAll());
    filter->addItem(messages::remarkcheck::filterErrorsAndWarnings());
    filterLabel->setBuddy(filter);
    bar->addWidget(filter);
    copyButton = named(new QPushButton(messages::remarkcheck::copyCaption(), this), u"copyButton"_s,
                       messages::remarkcheck::copyName());
    bar->addWidget(copyButton);
    top->addLayout(bar);

    list = named(new QTreeWidget(this), u"list"_s, messages::remarkcheck::listName());
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    list->setHeaderLabels(messages::remarkcheck::listColumns());
    list->header()->setStretchLastSection(true);
    list->setColumnWidth(SeverityColumn, 60);
    list->setColumnWidth(NumberColumn, 80);
    list->setColumnWidth(NameColumn, 110);
    list->setColumnWidth(FieldColumn, 110);
    list->setColumnWidth(RuleColumn, 120);
    list->setToolTip(messages::remarkcheck::listTooltip());
    top->addWidget(list, 1);

    auto *box = named(new QGroupBox(messages::remarkcheck::settingsCaption(), this), u"settings"_s,
                      messages::remarkcheck::settingsCaption());
    auto *grid = new QHBoxLayout(box);
    auto *left = new QFormLayout;
    auto *middle = new QFormLayout;
    auto *right = new QFormLayout;
    maxLength = spin(box, messages::remarkcheck::maxLengthName(), 1, kMaxLengthLimit, QString(),
                     messages::remarkcheck::charactersUnit());
    maxLength->setToolTip(messages::remarkcheck::maxLengthTooltip());
    minLength = spin(box, messages::remarkcheck::minLengthName(), 0, kMaxLengthLimit,
                     messages::remarkcheck::noLimit(), messages::remarkcheck::charactersUnit());
    boxColumns = spin(box, messages::remarkcheck::boxColumnsName(), 0, kBoxLimit,
                      messages::remarkcheck::noLimit(), messages::remarkcheck::charactersUnit());
    boxRows = spin(box, messages::remarkcheck::boxRowsName(), 0, kBoxLimit,
                   messages::remarkcheck::noLimit(), messages::remarkcheck::linesUnit());
    halfWidth = named(new QComboBox(box), u"halfWidth"_s, messages::remarkcheck::halfWidthName());
    halfWidth->addItem(messages::remarkcheck::halfWidthAsHalf());
    halfWidth->addItem(messages::remarkcheck::halfWidthAsOne());
    lineBreak = named(new QComboBox(box), u"lineBreak"_s, messages::remarkcheck::lineBreakName());
    // The count is stored as item data, which setSettings() looks up and settings() reads back, so
    // neither depends on the wording or position of the items.
    for (int n = 0; n <= kMaxLineBreakCount; ++n)
        lineBreak->addItem(messages::remarkcheck::lineBreakCount(n), n);
    lineBreak->setToolTip(messages::remarkcheck::lineBreakTooltip());
    characters =
        named(new QComboBox(box), u"characters"_s, messages::remarkcheck::charactersName());
    for (CharacterTarget t :
         {CharacterTarget::JisLevels12, CharacterTarget::Cp932, CharacterTarget::Unrestricted})
        characters->addItem(messages::remarkcheck::characterTargetCaption(t), int(t));
    sharedPupils = spin(box, messages::remarkcheck::sharedPupilsName(), kSharedPupilsMin, 40,
                        QString(), messages::remarkcheck::pupilsFromUnit());
    // spin() passes the displayed name for both names, so the spin boxes get fixed identifiers
    // here that do not change with the message texts.
    maxLength->setObjectName(u"maxLength"_s);
    minLength->setObjectName(u"minLength"_s);
    boxColumns->setObjectName(u"boxColumns"_s);
    boxRows->setObjectName(u"boxRows"_s);
    sharedPupils->setObjectName(u"sharedPupils"_s);
    previousTerm =
        named(new QComboBox(box), u"previousTerm"_s, messages::remarkcheck::previousTermName());
    previousTerm->setToolTip(messages::remarkcheck::previousTermTooltip());
    // Fills the box with its "none" entry. It needs previousTerm to exist already, and runs before
    // the signals are connected.
    setPreviousTermChoices({});
    left->addRow(messages::remarkcheck::maxLengthLabel(), maxLength);
    left->addRow(messages::remarkcheck::minLengthLabel(), minLength);
    middle->addRow(messages::remarkcheck::boxColumnsLabel(), boxColumns);
    middle->addRow(messages::remarkcheck::boxRowsLabel(), boxRows);
    right->addRow(messages::remarkcheck::halfWidthLabel(), halfWidth);
    right->addRow(messages::remarkcheck::lineBreakLabel(), lineBreak);
    right->addRow(messages::remarkcheck::charactersLabel(), characters);
    right->addRow(messages::remarkcheck::sharedPupilsLabel(), sharedPupils);
    middle->addRow(messages::remarkcheck::previousTermLabel(), previousTerm);
    grid->addLayout(left);
    grid->addLayout(middle);
    grid->addLayout(right);
    top->addWidget(box);
    note = named(new QLabel(this), u"note"_s, messages::remarkcheck::noteName());
    note->setWordWrap(true);
    note->hide();
    top->addWidget(note);

    // Esc closes the window, as in every other window of the program.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc works while the focus is on this window or on a widget inside it.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { close(); });

    connect(filter, &QComboBox::currentIndexChanged, this, [this] { applyFilter(); });
    connect(list, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { itemActivated(item); });
    connect(copyButton, &QPushButton::clicked, this, [this] { copyFindings(); });
    // One handler serves all the setting controls: whichever changed, the complete settings are
    // read back and sent. previousTermSet_ is updated first so that a later
    // setPreviousTermChoices() chooses the user's latest selection again.
    auto edited = [this] {
        if (settingUp_)
            return;
        previousTermSet_ = previousTerm->currentData().toString();
        Q_EMIT settingsEdited(settings());
    };
    for (QSpinBox *s : {maxLength, minLength, boxColumns, boxRows, sharedPupils})
        connect(s, &QSpinBox::valueChanged, this, edited);
    for (QComboBox *c : {halfWidth, lineBreak, characters, previousTerm})
        connect(c, &QComboBox::currentIndexChanged, this, edited);

    // The first fill comes last because it touches nearly all the controls made above.
    // setSettings() raises settingUp_, so no settingsEdited goes out from the constructor, and the
    // empty findings give the summary its first text.
    setSettings(CheckSettings());
    showFindings({}, {});
}

// Shows the given settings without emitting settingsEdited: each setter below can fire a change
// signal, and the handler returns early while settingUp_ is true. A number outside a spin box's
// range is pulled to the nearest bound, so settings() may then differ from what was passed in.
void RemarkCheckWindow::setSettings(const CheckSettings &s)
{
    settingUp_ = true;
    maxLength->setValue(s.maxLength);
    minLength->setValue(s.minLength);
    boxColumns->setValue(s.boxColumns);
    boxRows->setValue(s.boxRows);
    // These two entries carry no data; their order is the meaning, 0 for half and 1 for one, and
    // settings() relies on the same order.
    halfWidth->setCurrentIndex(s.halfWidthIsHalf ? 0 : 1);
    lineBreak->setCurrentIndex(lineBreak->findData(s.lineBreakCount));
    characters->setCurrentIndex(characters->findData(int(s.target)));
    sharedPupils->setValue(s.sharedSentencePupils);
    // Must be set before the call below, which builds and selects the entries from it.
    previousTermSet_ = s.previousTermSet;
    choosePreviousTerm();
    settingUp_ = false;
}

CheckSettings RemarkCheckWindow::settings() const
{
    CheckSettings s;
    s.maxLength = maxLength->value();
    s.minLength = minLength->value();
    s.boxColumns = boxColumns->value();
    s.boxRows = boxRows->value();
    s.halfWidthIsHalf = halfWidth->currentIndex() == 0;
    s.lineBreakCount = lineBreak->currentData().toInt();
    s.target = CharacterTarget(characters->currentData().toInt());
    s.sharedSentencePupils = sharedPupils->value();
    s.previousTermSet = previousTerm->currentData().toString();
    return s;
}

void RemarkCheckWindow::setPreviousTermChoices(const QStringList &sets)
{
    // The earlier value is put back rather than false, so a call made while the controls are
    // already being set up does not end that state early.
    const bool wasSettingUp = std::exchange(settingUp_, true);
    previousTermChoices_ = sets;
    choosePreviousTerm();
    settingUp_ = wasSettingUp;
}

// Rebuilds the entries from previousTermChoices_ and selects previousTermSet_. Callers must hold
// settingUp_ true once the signals are connected: clear() changes the current index, and the
// handler would then overwrite previousTermSet_ before it is looked up here. With choices A and B
// and the set C, the entries become none, A, B, C and index 3 is chosen.
void RemarkCheckWindow::choosePreviousTerm()
{
    previousTerm->clear();
    previousTerm->addItem(messages::remarkcheck::noPreviousTerm(), QString());
    QStringList sets = previousTermChoices_;
    // A set named before and gone since stays shown, so that the setting is not lost unseen.
    if (!previousTermSet_.isEmpty() && !sets.contains(previousTermSet_))
        sets.append(previousTermSet_);
    for (const QString &set : sets)
        previousTerm->addItem(set, set);
    // findData gives -1 when nothing matches; the "none" entry at 0 is then chosen.
    previousTerm->setCurrentIndex(std::max(0, previousTerm->findData(previousTermSet_)));
}

// An empty text hides the line, so it takes no room in the layout.
void RemarkCheckWindow::setNote(const QString &text)
{
    note->setText(text);
    note->setVisible(!text.isEmpty());
}

void RemarkCheckWindow::showFindings(const QList<Finding> &findings, const QStringList &names,
                                     const QStringList &fieldNames)
{
    // The chosen finding's key has to be taken before findings_ is replaced, since the row's index
    // refers to the old list and refill() deletes the row itself.
    const QTreeWidgetItem *current = list->currentItem();
    const QString keep = current && current->data(0, kFindingRole).toInt() < findings_.size()
                             ? findingKey(findings_[current->data(0, kFindingRole).toInt()])
                             : QString();
    findings_ = findings;
    names_ = names;
    fieldNames_ = fieldNames;
    // The counters are kept by finding index, and an index may now mean another finding. Each
    // finding therefore starts again at its first place.
    nextPlace_.clear();
    summary->setText(findingSummary(findings_));
    summary->setAccessibleDescription(summary->text());
    refill();
    if (!keep.isEmpty()) {
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list->topLevelItem(i);
            if (findingKey(findings_[item->data(0, kFindingRole).toInt()]) == keep) {
                // This only marks the row as current; it does not activate it, so a re-check does
                // not send out placeChosen. If two findings share a key, the first one is taken.
                list->setCurrentItem(item);
                break;
            }
        }
    }
}

// Rebuilds the rows in the order of findings_, then applies the filter, since new rows start out
// visible.
void RemarkCheckWindow::refill()
{
    list->clear();
    QList<QTreeWidgetItem *> items;
    for (qsizetype i = 0; i < findings_.size(); ++i) {
        const Finding &f = findings_[i];
        QStringList who;
        for (int r : f.rows()) {
            // A row beyond the roster, or one with a blank name, adds nothing to the name column.
            const QString n = r < names_.size() ? names_[r].trimmed() : QString();
            if (!n.isEmpty())
                who.append(n);
        }
        QStringList inFields;
        for (const FindingPlace &p : f.places) {
            // value() gives an empty string for an index outside the list, so the field column
            // stays blank when no field names were given. Several places in one field name it
            // once.
            const QString name = fieldNames_.value(p.field);
            if (!name.isEmpty() && !inFields.contains(name))
                inFields.append(name);
        }
        auto *item = new QTreeWidgetItem(
            {messages::remarkcheck::severityCaption(f.severity), findingNumbers(f),
             messages::remarkcheck::joined(who), messages::remarkcheck::joined(inFields),
             messages::remarkcheck::ruleCaption(f.rule), findingContent(f)});
        // The link from the row back to its finding, which the other methods read instead of
        // counting rows.
        item->setData(0, kFindingRole, int(i));
        // Readable on the plain rows and on the shaded ones, in a light or a dark theme.
        item->setForeground(SeverityColumn,
                            readableOn(severityColour(f.severity),
                                       {list->palette().color(QPalette::Base),
                                        list->palette().color(QPalette::AlternateBase)}));
        QFont fnt = list->font();
        fnt.setBold(f.severity == Severity::Error);
        item->setFont(SeverityColumn, fnt);
        item->setToolTip(ContentColumn, findingContent(f));
        item->setToolTip(FieldColumn, item->text(FieldColumn));
        item->setToolTip(RuleColumn, item->text(RuleColumn));
        items.append(item);
    }
    list->addTopLevelItems(items);
    // Has to follow the insertion: setHidden() has no effect on an item that is not yet in a tree.
    applyFilter();
}

// Hides rows but removes none, so changing the filter keeps the row indexes, the selection and the
// nextPlace_ counters. The first filter entry shows everything; the other hides only Info.
void RemarkCheckWindow::applyFilter()
{
    const bool all = filter->currentIndex() == 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        const Finding &f = findings_[item->data(0, kFindingRole).toInt()];
        item->setHidden(!all && f.severity == Severity::Info);
    }
}

int RemarkCheckWindow::shownRowCount() const
{
    int n = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        n += list->topLevelItem(i)->isHidden() ? 0 : 1;
    return n;
}

// Counts visible rows only. With rows shown, hidden, shown, visibleRow 1 skips the hidden one and
// gives the third. A number past the end or below zero gives null. The pointer leads into
// findings_ and must not be kept across showFindings().
const Finding *RemarkCheckWindow::shownFinding(int visibleRow) const
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        if (item->isHidden())
            continue;
        if (visibleRow-- == 0)
            return &findings_[item->data(0, kFindingRole).toInt()];
    }
    return nullptr;
}

// Counts like shownFinding() and follows the path of a real activation, with the row made current
// first. It does nothing when there is no such row.
void RemarkCheckWindow::activateRow(int visibleRow)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        if (item->isHidden())
            continue;
        if (visibleRow-- == 0) {
            list->setCurrentItem(item);
            itemActivated(item);
            return;
        }
    }
}

void RemarkCheckWindow::itemActivated(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const int index = item->data(0, kFindingRole).toInt();
    if (index < 0 || index >= findings_.size())
        return;
    const Finding &f = findings_[index];
    if (f.places.isEmpty())
        return;
    // A shared sentence: each repeat goes to the next pupil that has it.
    int &next = nextPlace_[index];
    // The place is copied and the counter advanced before the signal goes out, because a receiver
    // may call showFindings(), which replaces findings_ and clears nextPlace_ while this method is
    // still running.
    const FindingPlace place = f.places[next % f.places.size()];
    next = (next + 1) % int(f.places.size());
    Q_EMIT placeChosen(place);
}

// Copies the findings the filter leaves visible, in list order, whatever row is chosen. The
// outcome goes to the note line, so a successful copy also clears any note set there earlier.
void RemarkCheckWindow::copyFindings()
{
    QList<Finding> shown;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (!list->topLevelItem(i)->isHidden())
            shown.append(findings_[list->topLevelItem(i)->data(0, kFindingRole).toInt()]);
    }
    clipboard_.clear();
    // A class of one field copies as it always has; with more, each line names its field.
    if (!clipboard_.setText(
            findingsText(shown, names_, fieldNames_.size() > 1 ? fieldNames_ : QStringList())))
        setNote(messages::remarkcheck::copyFailed());
    else
        setNote(QString());
}

} // namespace kotopal
