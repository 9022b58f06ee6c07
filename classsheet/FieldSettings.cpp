// 記入欄の設定.
#include "classsheet/FieldSettings.h"

#include "platform/Accessible.h"
#include "platform/Fonts.h"
#include "platform/Services.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// As the remark check's settings allow.
constexpr int kLengthHigh = 10000;
// Upper end of both box spins; the lower end is 0, which the spins show as なし.
constexpr int kBoxHigh = 200;
constexpr int kNewFieldLength = 100;

// Builds the size shown in a list line. A limit of 100 characters with a box of 5 rows by 20
// columns reads 100文字・5行×20字; without a box shape it stops at 100文字.
QString limitText(const RemarkLimit &limit)
{
    QString s = QString::number(limit.maxLength) + u"文字"_s;
    if (limit.hasBoxShape())
        s += u"・"_s + QString::number(limit.boxRows) + u"行×"_s + QString::number(limit.boxColumns)
             + u"字"_s;
    return s;
}

// Qt shows the special value text in place of the number, without the suffix, when the box stands
// at its minimum. With low 0 and なし, a 0 therefore reads なし and a 5 reads 5行. An empty offText
// leaves the minimum an ordinary number, as the length box needs.
QSpinBox *spin(QWidget *parent, const QString &name, const QString &spoken, int low, int high,
               const QString &offText, const QString &suffix)
{
    auto *s = named(new QSpinBox(parent), name, spoken);
    s->setRange(low, high);
    if (!offText.isEmpty())
        s->setSpecialValueText(offText);
    s->setSuffix(suffix);
    return s;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption,
                    const QString &spoken)
{
    auto *b = named(new QPushButton(caption, parent), name, spoken);
    // Push buttons in a dialog are auto-default unless told otherwise, and the one with the focus
    // would then take Enter. Switched off here, Enter stays with 閉じる, the dialog's only default
    // button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Builds the widgets first, then connects them, then fills them from the host. The host and the
// services are kept as references, so both must outlive the window.
FieldSettings::FieldSettings(FieldHost &host, Services &services, QWidget *parent)
    : QDialog(parent), host_(host), services_(services)
{
    setObjectName(u"FieldSettings"_s);
    setWindowTitle(u"記入欄の設定"_s);
    setAccessibleName(u"記入欄の設定"_s);
    // The sheet stays usable while this window is open, so its fields and remarks can change
    // underneath. That is why the methods below read host_.fields() afresh instead of keeping a
    // copy.
    setModal(false);
    setFont(gothic(9.75));

    auto *top = new QVBoxLayout(this);
    auto *lead = new QLabel(
        u"通知表の記入欄です。最初の「総合所見」は学級の所見そのもので、動かしたり消したりできません。"_s,
        this);
    lead->setWordWrap(true);
    top->addWidget(lead);

    auto *middle = new QHBoxLayout;
    fieldList_ = named(new QListWidget(this), u"fieldList"_s, u"記入欄の一覧"_s);
    fieldList_->setSelectionMode(QAbstractItemView::SingleSelection);
    fieldList_->setMinimumWidth(260);
    middle->addWidget(fieldList_, 1);

    auto *order = new QVBoxLayout;
    upButton_ = button(this, u"upButton"_s, u"上へ(&U)"_s, u"上へ"_s);
    downButton_ = button(this, u"downButton"_s, u"下へ(&D)"_s, u"下へ"_s);
    removeButton_ = button(this, u"removeButton"_s, u"削除(&X)"_s, u"削除"_s);
    order->addWidget(upButton_);
    order->addWidget(downButton_);
    order->addSpacing(12);
    order->addWidget(removeButton_);
    order->addStretch(1);
    middle->addLayout(order);
    top->addLayout(middle, 1);

    auto *editor =
        named(new QGroupBox(u"選んだ記入欄"_s, this), u"fieldEditor"_s, u"選んだ記入欄"_s);
    auto *form = new QFormLayout(editor);
    auto *nameRow = new QHBoxLayout;
    fieldName_ = named(new QLineEdit(editor), u"fieldName"_s, u"記入欄の名前"_s);
    fieldName_->setMaxLength(40);
    addButton_ = button(editor, u"addButton"_s, u"追加(&A)"_s, u"追加"_s);
    renameButton_ = button(editor, u"renameButton"_s, u"名前の変更(&R)"_s, u"名前の変更"_s);
    nameRow->addWidget(fieldName_, 1);
    nameRow->addWidget(addButton_);
    nameRow->addWidget(renameButton_);
    // A row of several controls gets no buddy from the form: Alt+N needs one.
    auto *nameLabel = new QLabel(u"記入欄の名前(&N)"_s, editor);
    nameLabel->setBuddy(fieldName_);
    form->addRow(nameLabel, nameRow);
    maxLength_ =
        spin(editor, u"maxLength"_s, u"上限文字数"_s, 1, kLengthHigh, QString(), u"文字"_s);
    form->addRow(u"上限文字数(&L)"_s, maxLength_);
    auto *shape = new QHBoxLayout;
    boxRows_ = spin(editor, u"boxRows"_s, u"行数"_s, 0, kBoxHigh, u"なし"_s, u"行"_s);
    boxColumns_ = spin(editor, u"boxColumns"_s, u"1行の文字数"_s, 0, kBoxHigh, u"なし"_s, u"字"_s);
    shape->addWidget(boxRows_);
    shape->addWidget(new QLabel(u"×"_s, editor));
    shape->addWidget(boxColumns_);
    shape->addStretch(1);
    form->addRow(u"枠の大きさ（行数×字数）"_s, shape);
    // The first field is held to the remark check's settings, there and on the boxes.
    auto *firstLimitNote = named(
        new QLabel(u"総合所見の上限文字数と枠の大きさは、所見チェックの設定で変えます。"_s, editor),
        u"firstLimitNote"_s, QString());
    firstLimitNote->setWordWrap(true);
    form->addRow(firstLimitNote);
    note_ = named(new QLineEdit(editor), u"note"_s, u"記入欄のメモ"_s);
    note_->setPlaceholderText(u"たとえば「3・4年」「大くくりの評価で」"_s);
    form->addRow(u"メモ(&M)"_s, note_);
    top->addWidget(editor);

    auto *presetRow = new QHBoxLayout;
    auto *presetLabel = new QLabel(u"よく使う組み合わせ(&P)"_s, this);
    presets_ = named(new QComboBox(this), u"presets"_s, u"よく使う組み合わせ"_s);
    // The entries follow the order of fieldPresets(), because applyPreset() uses the combo's index
    // as an index into that same list.
    for (const FieldPreset &p : fieldPresets())
        presets_->addItem(p.caption);
    presetLabel->setBuddy(presets_);
    presetButton_ =
        button(this, u"presetButton"_s, u"この組み合わせにする"_s, u"この組み合わせにする"_s);
    presetRow->addWidget(presetLabel);
    presetRow->addWidget(presets_, 1);
    presetRow->addWidget(presetButton_);
    top->addLayout(presetRow);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    closeButton_ = named(new QPushButton(u"閉じる"_s, this), u"closeButton"_s, u"閉じる"_s);
    closeButton_->setDefault(true);
    bottom->addWidget(closeButton_);
    top->addLayout(bottom);

    connect(fieldList_, &QListWidget::currentRowChanged, this, [this] { showChosen(); });
    connect(addButton_, &QPushButton::clicked, this, [this] { addField(); });
    connect(renameButton_, &QPushButton::clicked, this, [this] { renameField(); });
    connect(upButton_, &QPushButton::clicked, this, [this] { moveField(-1); });
    connect(downButton_, &QPushButton::clicked, this, [this] { moveField(1); });
    connect(removeButton_, &QPushButton::clicked, this, [this] { removeField(); });
    connect(presetButton_, &QPushButton::clicked, this, [this] { applyPreset(); });
    connect(closeButton_, &QPushButton::clicked, this, [this] { close(); });
    // valueChanged also fires when the code sets a value, not just when the teacher does, so
    // limitEdited() has to tell the two apart by showing_. The note box uses textEdited, which
    // setText() does not emit.
    for (QSpinBox *s : {maxLength_, boxRows_, boxColumns_})
        connect(s, &QSpinBox::valueChanged, this, [this] { limitEdited(); });
    connect(note_, &QLineEdit::textEdited, this, [this] { noteEdited(); });
    // Enter in the name box adds a field of that name unless it is the chosen one's; it is
    // not also the dialog's Enter, which would close the window (eventFilter).
    fieldName_->installEventFilter(this);

    // The list is still empty here, so the chosen row is -1 and refresh() brings it up to row 0,
    // filling the editors for the first field.
    refresh();
    fieldList_->setCurrentRow(0);
}

// Handles a plain Enter in the name box, from the main keys or the keypad. With Shift, Ctrl or Alt
// held, the key goes on to QDialog's own handling.
bool FieldSettings::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fieldName_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & ~Qt::KeypadModifier)) {
            // With no row chosen, value(-1) yields a default field instead of failing. The
            // comparison ignores spaces around the typed name, so 道徳 with a trailing space still
            // counts as the chosen field 道徳 and adds nothing.
            const QList<RemarkField> f = host_.fields();
            if (fieldName_->text().trimmed() != f.value(chosenField()).name)
                addField();
            // The key is consumed even when nothing was added, so it never reaches the default
            // button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Gives the row as an index into host_.fields(), since the list has one line per field in the
// host's order; -1 when no row is chosen.
int FieldSettings::chosenField() const
{
    return fieldList_->currentRow();
}

// The row change signal fills the editors, so no further call is needed here.
void FieldSettings::chooseField(int field)
{
    fieldList_->setCurrentRow(field);
}

void FieldSettings::refresh()
{
    // The host tells of the change this window made itself: apply() shows it.
    if (applying_)
        return;
    // Read before fillList(), which clears the list and with it the current row.
    const int chosen = chosenField();
    fillList();
    // If row 3 was chosen and the host now has two fields, the choice falls to row 1. The host
    // must list at least one field, as clamp needs an upper bound not below the lower one.
    fieldList_->setCurrentRow(std::clamp(chosen, 0, fieldList_->count() - 1));
    showChosen();
}

void FieldSettings::refreshList()
{
    const int chosen = chosenField();
    fillList();
    // The blocker inside fillList() has ended by now. Without this one, restoring the row would
    // signal a change, and showChosen() would overwrite a name being typed.
    const QSignalBlocker block(fieldList_);
    fieldList_->setCurrentRow(std::clamp(chosen, 0, fieldList_->count() - 1));
}

void FieldSettings::fillList()
{
    const QSignalBlocker block(fieldList_);
    fieldList_->clear();
    const QList<RemarkField> fields = host_.fields();
    for (int i = 0; i < fields.size(); ++i) {
        const RemarkField &f = fields[i];
        const int filled = pupilsWithText(host_.fieldRemarks(i));
        QString line = f.name + u"（"_s + limitText(f.limit) + u"）"_s;
        if (filled > 0)
            line += u"　記入 "_s + QString::number(filled) + u"人"_s;
        if (!f.note.isEmpty())
            line += u"　"_s + f.note;
        fieldList_->addItem(line);
    }
}

void FieldSettings::showChosen()
{
    // Must be set before the first setValue(). Otherwise changing the length box would run
    // limitEdited(), which would store the previous field's rows and columns, still in their
    // boxes, in the field just chosen. The rollback puts back the former value on leaving, so
    // nested calls are fine too.
    const QScopedValueRollback<bool> filling(showing_, true);
    const QList<RemarkField> fields = host_.fields();
    const FieldLayout layout(fields);
    const int i = chosenField();
    const bool any = i >= 0 && i < fields.size();
    const RemarkField f = any ? fields[i] : RemarkField{};
    fieldName_->setText(f.name);
    maxLength_->setValue(f.limit.maxLength);
    boxRows_->setValue(f.limit.boxRows);
    boxColumns_->setValue(f.limit.boxColumns);
    note_->setText(f.note);
    // The first field's limit is the remark check's setting, changed there.
    const bool ownLimit = any && i > 0;
    for (QWidget *w : {static_cast<QWidget *>(maxLength_), static_cast<QWidget *>(boxRows_),
                       static_cast<QWidget *>(boxColumns_)})
        w->setEnabled(ownLimit);
    note_->setEnabled(any);
    // The layout decides what the chosen field permits, and i may be -1 here. The buttons are set
    // again on each showing because a move or removal changes the answers for the same row.
    renameButton_->setEnabled(layout.canRename(i));
    upButton_->setEnabled(layout.canMove(i, -1));
    downButton_->setEnabled(layout.canMove(i, 1));
    removeButton_->setEnabled(layout.canRemove(i));
}

// The host takes the layout first and the list is then read back from it, so the lines show what
// the host holds. applying_ covers just the host's call: a refresh() from inside it returns at
// once, and the row and the editors are set here afterwards.
void FieldSettings::apply(const FieldLayout &layout, int chosen, bool showAgain)
{
    {
        const QScopedValueRollback<bool> applying(applying_, true);
        host_.arrangeFields(layout.fields(), layout.origins());
    }
    fillList();
    {
        // A limit or a note being typed stays in its box as it is.
        const QSignalBlocker block(showAgain ? nullptr : fieldList_);
        // A null blocker blocks nothing, so with showAgain the row change may fill the editors.
        // After the last of four fields is removed, chosen is 3 and the clamp gives row 2.
        fieldList_->setCurrentRow(std::clamp(chosen, 0, fieldList_->count() - 1));
    }
    if (showAgain)
        showChosen();
}

void FieldSettings::tell(const QString &problem)
{
    services_.dialogs.inform(this, u"記入欄の設定"_s, problem, MessageIcon::Warning);
}

// Works on a copy of the host's fields, so a refused name leaves the sheet untouched. The text is
// then selected for retyping.
void FieldSettings::addField()
{
    FieldLayout layout(host_.fields());
    // A new field starts at the size of the usual later fields; its limit is set once it is
    // chosen.
    const RemarkField f{fieldName_->text(), RemarkLimit{kNewFieldLength, 0, 0}, QString()};
    if (std::optional<QString> problem = layout.add(f)) {
        tell(*problem);
        fieldName_->setFocus();
        fieldName_->selectAll();
        return;
    }
    // A new field goes to the end, so the last entry is the one to choose.
    apply(layout, int(layout.entries().size()) - 1);
}

void FieldSettings::renameField()
{
    FieldLayout layout(host_.fields());
    const int i = chosenField();
    if (std::optional<QString> problem = layout.rename(i, fieldName_->text())) {
        tell(*problem);
        fieldName_->setFocus();
        fieldName_->selectAll();
        return;
    }
    apply(layout, i);
}

void FieldSettings::moveField(int step)
{
    FieldLayout layout(host_.fields());
    const int i = chosenField();
    // A refused move changes nothing. After a successful one the choice follows the field: moving
    // row 2 up chooses row 1.
    if (layout.move(i, step))
        apply(layout, i + step);
}

// The indices in dropped count the host's present fields, so this has to be asked before the
// layout reaches the host. One field can give two lines, one for its written remarks and one for a
// draft. what is a phrase such as 削除する that the question's と continues.
bool FieldSettings::mayDrop(const QList<int> &dropped, const QString &what)
{
    const QList<RemarkField> fields = host_.fields();
    QStringList holding;
    for (int i : dropped) {
        const int filled = pupilsWithText(host_.fieldRemarks(i));
        if (filled > 0)
            holding.append(u"記入欄「"_s + fields.value(i).name + u"」には "_s
                           + QString::number(filled) + u"人分の所見があります。"_s);
        if (host_.holdsDraft(i))
            holding.append(u"記入欄「"_s + fields.value(i).name
                           + u"」には、まだ「修正」していない書きかけの所見があります。"_s);
    }
    if (holding.isEmpty())
        return true;
    return services_.dialogs.askYesNoDefaultNo(
        this, u"記入欄の設定"_s,
        holding.join(u'\n') + u"\n\n"_s + what
            + u"と、この所見は画面から消えます（保存済みのファイルは残ります）。よろしいですか？"_s,
        MessageIcon::Question);
}

void FieldSettings::removeField()
{
    FieldLayout layout(host_.fields());
    const int i = chosenField();
    // Tested here as well as on the button, because the method is public and can be called without
    // it.
    if (!layout.canRemove(i))
        return;
    if (!mayDrop({i}, u"削除する"_s))
        return;
    layout.remove(i);
    // The same index now names the field that followed the removed one, or the new last field once
    // apply() clamps it.
    apply(layout, i);
}

void FieldSettings::applyPreset()
{
    const QList<FieldPreset> presets = fieldPresets();
    const int p = presets_->currentIndex();
    if (p < 0 || p >= presets.size())
        return;
    FieldLayout layout(host_.fields());
    // droppedBy() is asked while the layout still matches the host, before the preset rearranges
    // it.
    if (!mayDrop(layout.droppedBy(presets[p]), u"「"_s + presets[p].caption + u"」にする"_s))
        return;
    layout.applyPreset(presets[p]);
    apply(layout, chosenField());
}

void FieldSettings::limitEdited()
{
    if (showing_)
        return;
    FieldLayout layout(host_.fields());
    const int i = chosenField();
    // RemarkLimit takes the length, then columns, then rows, while the window shows rows first.
    // 200 characters in 5行×20字 is passed as 200, 20, 5. All three are stored together whichever
    // box changed.
    layout.setLimit(i, RemarkLimit{maxLength_->value(), boxColumns_->value(), boxRows_->value()});
    apply(layout, i, false);
}

void FieldSettings::noteEdited()
{
    if (showing_)
        return;
    FieldLayout layout(host_.fields());
    const int i = chosenField();
    // The stored note is trimmed but the box keeps what was typed. Refilling it from the field
    // would swallow a space the moment it was typed at the end, before the next word.
    layout.setNote(i, note_->text().trimmed());
    apply(layout, i, false);
}

} // namespace kotopal
