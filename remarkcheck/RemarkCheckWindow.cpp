// The check window.
#include "remarkcheck/RemarkCheckWindow.h"

#include "platform/Accessible.h"
#include "platform/Clipboard.h"
#include "platform/Contrast.h"
#include "platform/Fonts.h"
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

enum Column { SeverityColumn, NumberColumn, NameColumn, FieldColumn, RuleColumn, ContentColumn };
constexpr int kFindingRole = Qt::UserRole + 1;

QColor severityColour(Severity s)
{
    switch (s) {
    case Severity::Error: return QColor(200, 0, 0);
    case Severity::Warning: return QColor(180, 95, 0);
    case Severity::Info: return QColor(80, 80, 80);
    }
    return QColor();
}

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
    const FindingPlace p = f.places.isEmpty() ? FindingPlace{} : f.places.first();
    return u"%1|%2|%3|%4|%5"_s.arg(int(f.rule)).arg(p.row).arg(p.field).arg(p.start).arg(f.words);
}

} // namespace

RemarkCheckWindow::RemarkCheckWindow(Clipboard &clipboard, QWidget *parent)
    : QWidget(parent, Qt::Window), clipboard_(clipboard)
{
    setObjectName(u"RemarkCheckWindow"_s);
    setWindowTitle(u"所見チェック"_s);
    setAccessibleName(u"所見チェック"_s);
    setFont(gothic(9.75));
    resize(820, 560);
    // On a small screen (a laptop at 125 %, a screen at 200 %) the window takes the room
    // there is and its content scrolls.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"contentScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget;
    scroll->setWidget(content);
    outer->addWidget(scroll);
    keepInWorkArea(this);

    auto *top = new QVBoxLayout(content);
    auto *bar = new QHBoxLayout;
    summary = named(new QLabel(this), u"summary"_s, u"件数"_s);
    QFont bold = summary->font();
    bold.setBold(true);
    summary->setFont(bold);
    bar->addWidget(summary, 1);
    auto *filterLabel = new QLabel(u"表示する種類(&V)："_s, this);
    bar->addWidget(filterLabel);
    filter = named(new QComboBox(this), u"filter"_s, u"表示する種類"_s);
    filter->addItem(u"すべて"_s);
    filter->addItem(u"エラーと注意"_s);
    filterLabel->setBuddy(filter);
    bar->addWidget(filter);
    copyButton =
        named(new QPushButton(u"結果をコピー(&C)"_s, this), u"copyButton"_s, u"結果をコピー"_s);
    bar->addWidget(copyButton);
    top->addLayout(bar);

    list = named(new QTreeWidget(this), u"list"_s, u"チェック結果"_s);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    list->setHeaderLabels({u"区分"_s, u"番号"_s, u"氏名"_s, u"記入欄"_s, u"種類"_s, u"内容"_s});
    list->header()->setStretchLastSection(true);
    list->setColumnWidth(SeverityColumn, 60);
    list->setColumnWidth(NumberColumn, 80);
    list->setColumnWidth(NameColumn, 110);
    list->setColumnWidth(FieldColumn, 110);
    list->setColumnWidth(RuleColumn, 120);
    list->setToolTip(u"ダブルクリックか Enter で、その児童の所見を画面③で選びます"_s);
    top->addWidget(list, 1);

    auto *box = named(new QGroupBox(u"設定"_s, this), u"settings"_s, u"設定"_s);
    auto *grid = new QHBoxLayout(box);
    auto *left = new QFormLayout;
    auto *middle = new QFormLayout;
    auto *right = new QFormLayout;
    maxLength = spin(box, u"上限文字数"_s, 1, kMaxLengthLimit, QString(), u"文字"_s);
    maxLength->setToolTip(
        u"総合所見の上限です。ほかの記入欄の上限は「記入欄の設定」で記入欄ごとに決めます"_s);
    minLength = spin(box, u"下限文字数"_s, 0, kMaxLengthLimit, u"なし"_s, u"文字"_s);
    boxColumns = spin(box, u"1行の文字数"_s, 0, kBoxLimit, u"なし"_s, u"文字"_s);
    boxRows = spin(box, u"行数"_s, 0, kBoxLimit, u"なし"_s, u"行"_s);
    halfWidth = named(new QComboBox(box), u"halfWidth"_s, u"半角の数え方"_s);
    halfWidth->addItem(u"0.5文字"_s);
    halfWidth->addItem(u"1文字"_s);
    lineBreak = named(new QComboBox(box), u"lineBreak"_s, u"改行の数え方"_s);
    for (int n = 0; n <= kMaxLineBreakCount; ++n)
        lineBreak->addItem(u"%1文字"_s.arg(n), n);
    lineBreak->setToolTip(
        u"所見の中の改行を何文字と数えるか（チェック、画面③の文字数、書き出しの文字数に共通）"_s);
    characters = named(new QComboBox(box), u"characters"_s, u"使える文字"_s);
    for (CharacterTarget t :
         {CharacterTarget::JisLevels12, CharacterTarget::Cp932, CharacterTarget::Unrestricted})
        characters->addItem(characterTargetCaption(t), int(t));
    sharedPupils = spin(box, u"共通文の人数"_s, kSharedPupilsMin, 40, QString(), u"人から"_s);
    maxLength->setObjectName(u"maxLength"_s);
    minLength->setObjectName(u"minLength"_s);
    boxColumns->setObjectName(u"boxColumns"_s);
    boxRows->setObjectName(u"boxRows"_s);
    sharedPupils->setObjectName(u"sharedPupils"_s);
    previousTerm = named(new QComboBox(box), u"previousTerm"_s, u"前の学期"_s);
    previousTerm->setToolTip(
        u"前の学期の所見を保存したデータを選ぶと、同じ文を前の学期にも書いていないか調べます"_s);
    setPreviousTermChoices({});
    left->addRow(u"上限文字数(&U)"_s, maxLength);
    left->addRow(u"下限文字数(&L)"_s, minLength);
    middle->addRow(u"1行の文字数(&W)"_s, boxColumns);
    middle->addRow(u"行数(&R)"_s, boxRows);
    right->addRow(u"半角の数え方(&H)"_s, halfWidth);
    right->addRow(u"改行の数え方(&B)"_s, lineBreak);
    right->addRow(u"使える文字(&J)"_s, characters);
    right->addRow(u"共通文の人数(&N)"_s, sharedPupils);
    middle->addRow(u"前の学期(&P)"_s, previousTerm);
    grid->addLayout(left);
    grid->addLayout(middle);
    grid->addLayout(right);
    top->addWidget(box);
    note = named(new QLabel(this), u"note"_s, u"お知らせ"_s);
    note->setWordWrap(true);
    note->hide();
    top->addWidget(note);

    // Esc closes the window, as in every other window of the program.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { close(); });

    connect(filter, &QComboBox::currentIndexChanged, this, [this] { applyFilter(); });
    connect(list, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { itemActivated(item); });
    connect(copyButton, &QPushButton::clicked, this, [this] { copyFindings(); });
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

    setSettings(CheckSettings());
    showFindings({}, {});
}

void RemarkCheckWindow::setSettings(const CheckSettings &s)
{
    settingUp_ = true;
    maxLength->setValue(s.maxLength);
    minLength->setValue(s.minLength);
    boxColumns->setValue(s.boxColumns);
    boxRows->setValue(s.boxRows);
    halfWidth->setCurrentIndex(s.halfWidthIsHalf ? 0 : 1);
    lineBreak->setCurrentIndex(lineBreak->findData(s.lineBreakCount));
    characters->setCurrentIndex(characters->findData(int(s.target)));
    sharedPupils->setValue(s.sharedSentencePupils);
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
    const bool wasSettingUp = std::exchange(settingUp_, true);
    previousTermChoices_ = sets;
    choosePreviousTerm();
    settingUp_ = wasSettingUp;
}

void RemarkCheckWindow::choosePreviousTerm()
{
    previousTerm->clear();
    previousTerm->addItem(u"なし"_s, QString());
    QStringList sets = previousTermChoices_;
    // A set named before and gone since stays shown, so that the setting is not lost unseen.
    if (!previousTermSet_.isEmpty() && !sets.contains(previousTermSet_))
        sets.append(previousTermSet_);
    for (const QString &set : sets)
        previousTerm->addItem(set, set);
    previousTerm->setCurrentIndex(std::max(0, previousTerm->findData(previousTermSet_)));
}

void RemarkCheckWindow::setNote(const QString &text)
{
    note->setText(text);
    note->setVisible(!text.isEmpty());
}

void RemarkCheckWindow::showFindings(const QList<Finding> &findings, const QStringList &names,
                                     const QStringList &fieldNames)
{
    const QTreeWidgetItem *current = list->currentItem();
    const QString keep = current && current->data(0, kFindingRole).toInt() < findings_.size()
                             ? findingKey(findings_[current->data(0, kFindingRole).toInt()])
                             : QString();
    findings_ = findings;
    names_ = names;
    fieldNames_ = fieldNames;
    nextPlace_.clear();
    summary->setText(findingSummary(findings_));
    summary->setAccessibleDescription(summary->text());
    refill();
    if (!keep.isEmpty()) {
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list->topLevelItem(i);
            if (findingKey(findings_[item->data(0, kFindingRole).toInt()]) == keep) {
                list->setCurrentItem(item);
                break;
            }
        }
    }
}

void RemarkCheckWindow::refill()
{
    list->clear();
    QList<QTreeWidgetItem *> items;
    for (qsizetype i = 0; i < findings_.size(); ++i) {
        const Finding &f = findings_[i];
        QStringList who;
        for (int r : f.rows()) {
            const QString n = r < names_.size() ? names_[r].trimmed() : QString();
            if (!n.isEmpty())
                who.append(n);
        }
        QStringList inFields;
        for (const FindingPlace &p : f.places) {
            const QString name = fieldNames_.value(p.field);
            if (!name.isEmpty() && !inFields.contains(name))
                inFields.append(name);
        }
        auto *item =
            new QTreeWidgetItem({severityCaption(f.severity), findingNumbers(f), who.join(u'・'),
                                 inFields.join(u'・'), ruleCaption(f.rule), findingContent(f)});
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
    applyFilter();
}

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
    const FindingPlace place = f.places[next % f.places.size()];
    next = (next + 1) % int(f.places.size());
    Q_EMIT placeChosen(place);
}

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
        setNote(
            u"クリップボードにコピーできませんでした（ほかのソフトが使用中です）。もう一度お試しください。"_s);
    else
        setNote(QString());
}

} // namespace kotopal
