// The pane 児童の所見一覧.
#include "classsheet/PupilRemarksPane.h"

#include "classsheet/FrmHiper.h"
#include "classsheet/SheetWidgets.h"
#include "platform/Accessible.h"
#include "platform/Fonts.h"
#include "shell/Workbench.h"

#include <QEvent>
#include <QHeaderView>
#include <QScreen>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// Two roles, not one, because both terms number their fields from their own list: field 2 of this
// term and field 2 of the previous term would otherwise look alike. A row that carries neither,
// such as the heading between the terms, matches no search and cannot be opened.
const int kFieldRole = Qt::UserRole + 1;    // the field of a row of this term
const int kPreviousRole = Qt::UserRole + 2; // the field of a row of the previous term
const QString kOpenNote =
    u"記入欄をダブルクリック（または Enter）すると、画面③でその記入欄のこの児童を開きます。"_s;

// The count keeps its colour on a selected row: the warning must not go under the highlight.
class CountDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        // addLine sets a background just where the badge has a valid fill colour, so a count
        // without one is highlighted like the rest of its row.
        if (index.data(Qt::BackgroundRole).isValid())
            o.state &= ~QStyle::State_Selected;
        QStyledItemDelegate::paint(painter, o, index);
    }
};

// The item has no owner until setItem hands it to the table, which then deletes it.
QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    return item;
}

} // namespace

// The sheet is the parent, so it destroys the pane, while Qt::Tool keeps the pane a window of its
// own. The pane holds references to the sheet and the services, so both must outlive it.
PupilRemarksPane::PupilRemarksPane(FrmHiper &sheet, Services &services,
                                   std::function<QString()> previousTermSet)
    : QWidget(&sheet, Qt::Tool), sheet_(sheet), services_(services),
      previousTermSet_(std::move(previousTermSet))
{
    setObjectName(u"PupilRemarksPane"_s);
    setWindowTitle(u"児童の所見一覧"_s);
    setAccessibleName(u"児童の所見一覧"_s);
    setFont(gothic(10));

    pupilLabel_ = named(new QLabel(this), u"pupilLabel"_s, QString());
    pupilLabel_->setFont(gothic(11));
    table_ = named(new QTableWidget(0, 3, this), u"remarkTable"_s, u"記入欄ごとの所見"_s);
    table_->setHorizontalHeaderLabels({u"記入欄"_s, u"文字数"_s, u"所見"_s});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setWordWrap(true);
    // The table does not take ownership of a column delegate; the parent given here is what
    // deletes it.
    table_->setItemDelegateForColumn(1, new CountDelegate(table_));
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    noteLabel_ = named(new QLabel(kOpenNote, this), u"noteLabel"_s, kOpenNote);
    noteLabel_->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pupilLabel_);
    layout->addWidget(table_, 1);
    layout->addWidget(noteLabel_);
    resize(620, 420);

    // The remark column wraps to its width: the rows follow it.
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, table_,
            [this] { table_->resizeRowsToContents(); });
    connect(table_, &QTableWidget::activated, this,
            [this](const QModelIndex &index) { openRow(index.row()); });
    // It follows the sheet while it is shown; showing it reads everything again.
    const auto follow = [this] {
        // Signals that arrive while the pane is hidden can be dropped, since showEvent reads
        // everything again.
        if (isVisible())
            refresh();
    };
    connect(&sheet_, &FrmHiper::sheetEdited, this, follow);
    connect(&sheet_, &FrmHiper::pupilSelected, this, follow);
    connect(&sheet_, &FrmHiper::currentFieldChanged, this, [this](int field) {
        if (!isVisible())
            return;
        // This comes before the row is looked up: refresh rebuilds the table and puts the old
        // selection back, which the new field's row then replaces.
        refresh();
        // The field switched to on screen ③ is the one chosen here too.
        const int row = tableRowOfField(field);
        if (row >= 0)
            table_->setCurrentCell(row, 0);
    });
    connect(&sheet_, &FrmHiper::fieldsChanged, this, follow);
    sheet_.installEventFilter(this);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Closing just hides the pane, as it is not set to delete itself on close; the same object is
    // shown the next time.
    connect(escape, &QShortcut::activated, this, [this] { close(); });
}

void PupilRemarksPane::showEvent(QShowEvent *e)
{
    // The table is filled before the window is painted. Passing true also picks up a previous
    // term's set that was saved while the pane was hidden.
    refresh(true);
    QWidget::showEvent(e);
}

bool PupilRemarksPane::eventFilter(QObject *watched, QEvent *event)
{
    // A screen switch hides screen ③: the pane goes with it and comes back with it.
    if (watched == &sheet_) {
        // The flag is set just for a pane that was open when the sheet went away, so one the
        // teacher had closed stays closed when the sheet returns.
        if (event->type() == QEvent::Hide && isVisible()) {
            openedBySheet_ = true;
            hide();
        } else if (event->type() == QEvent::Show && openedBySheet_) {
            openedBySheet_ = false;
            show();
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString PupilRemarksPane::previousTermName() const
{
    // Calling an empty std::function throws, so a pane made without one is treated as having no
    // previous term.
    const QString name = previousTermSet_ ? previousTermSet_().trimmed() : QString();
    return name == sheet_.setOnSheet() ? QString() : name;
}

void PupilRemarksPane::readPreviousTerm(const QString &name)
{
    // Everything of the last read is dropped first, so that no early return below leaves another
    // class on show. The name is stored even if the read then fails; otherwise refresh would see a
    // changed name and go back to the files at every edit.
    previousClass_.reset();
    previousNote_.clear();
    previousName_ = name;
    previousKeyed_ = false;
    if (name.isEmpty())
        return;
    // A class under a passphrase is read once the teacher has opened it in this run.
    const QHash<QString, SetKey> &opened = sheet_.bench().state().openedClassKeys;
    // Remembered so that refresh notices when the key turns up later. If the class was read
    // without its key, this is false; once the teacher opens that class its name is in
    // openedClassKeys, the two differ, and the next refresh reads it again.
    previousKeyed_ = opened.contains(name);
    Result<PreviousTermClass> read = kotopal::readPreviousTerm(services_.appFolder, name, opened);
    if (!read && read.error().code == ErrorCode::WrongPassphrase) {
        previousNote_ =
            u"前の学期の「"_s + name
            + u"」はパスワードで保護されています。「作成データの読み込み」で一度開くと、"
              u"ここに並べます。"_s;
        return;
    }
    if (!read) {
        previousNote_ = u"前の学期の「"_s + name + u"」を読めませんでした。"_s + read.message();
        return;
    }
    previousClass_ = std::move(read.value());
}

void PupilRemarksPane::refresh(bool rereadPrevious)
{
    // Read again when asked, and when another set is named (in the check's settings).
    const QString previousName = previousTermName();
    if (rereadPrevious || previousName != previousName_
        || previousKeyed_ != sheet_.bench().state().openedClassKeys.contains(previousName))
        readPreviousTerm(previousName);
    // A selection outside the roster is brought to its nearest end, so pupil_ can serve as an
    // index: -1 becomes 0, which the label shows as 1番.
    pupil_ = std::clamp(sheet_.selectedPupil(), 0, kPupilRows - 1);
    const QList<RemarkField> fields = sheet_.fields();
    QList<QStringList> remarks;
    for (int f = 0; f < fields.size(); ++f)
        remarks.append(sheet_.fieldRemarks(f));
    const CountRules rules = readCountRules(services_.settings);
    current_ = pupilRemarkLines(fields, remarks, pupil_, rules);

    const QString name = sheet_.rosterNames().value(pupil_).trimmed();
    pupilLabel_->setText(u"名簿番号　"_s + QString::number(pupil_ + 1) + u"番"_s
                         + (name.isEmpty() ? QString() : u"　"_s + name));
    pupilLabel_->setAccessibleName(pupilLabel_->text());

    previous_.clear();
    QString note = kOpenNote;
    if (previousClass_) {
        // The pupil is looked up in the old roster, so then.row may differ from pupil_; the old
        // remarks must be taken with then.row.
        const PreviousTermPupil then =
            previousTermPupil(sheet_.rosterNames(), pupil_, previousClass_->names);
        // Tested before the row is used: with a shared name it is better to show nothing than
        // another child's remarks.
        if (then.sharedName) {
            note += u"\nこの児童と同じ名前の児童がほかにもいるため、前の学期の「"_s
                    + previousClass_->setName + u"」のどの児童かを決められません。"_s;
        } else if (then.row < 0) {
            note += u"\n前の学期の「"_s + previousClass_->setName
                    + u"」の名簿に、この児童の名前がありません。"_s;
        } else {
            // The previous term's 総合所見 is held to the limit the sheet's is (the remark
            // check's), as a set saved before fields records none of its own.
            QList<RemarkField> previousFields = previousClass_->fields;
            // The limit is changed in a copy, so previousClass_ stays as it was read and the next
            // refresh applies whatever limit the sheet has then. Both lists are tested because
            // first() must not be called on an empty one.
            if (!previousFields.isEmpty() && !fields.isEmpty())
                previousFields.first().limit = fields.first().limit;
            previous_ = pupilRemarkLines(previousFields, previousClass_->remarks, then.row, rules);
        }
    } else if (!previousNote_.isEmpty()) {
        note += u'\n' + previousNote_;
    }
    noteLabel_->setText(note);
    noteLabel_->setAccessibleName(note);
    fillTable();
}

void PupilRemarksPane::addLine(const PupilRemarkLine &line, bool current)
{
    const int row = table_->rowCount();
    table_->insertRow(row);
    auto *field = cell(line.fieldName);
    field->setData(current ? kFieldRole : kPreviousRole, line.field);
    if (current && line.field == sheet_.currentField()) {
        QFont bold = table_->font();
        bold.setBold(true);
        field->setFont(bold);
    }
    table_->setItem(row, 0, field);

    auto *count = cell(line.count.badgeText());
    count->setTextAlignment(Qt::AlignRight | Qt::AlignTop);
    count->setData(Qt::AccessibleTextRole, line.count.description());
    count->setToolTip(line.count.description());
    // The cast goes by number, so the two level enums must keep their values in step.
    const CountBadge::Level level = CountBadge::Level(int(line.count.level));
    const QColor fill = CountBadge::fill(level);
    if (fill.isValid()) {
        count->setBackground(fill);
        count->setForeground(level == CountBadge::Level::Over ? QColor(Qt::white)
                                                              : QColor(Qt::black));
    }
    table_->setItem(row, 1, count);

    auto *remark = cell(line.remark);
    // The cell itself stays blank; the words for an empty remark go to screen readers alone.
    remark->setData(Qt::AccessibleTextRole, line.remark.isEmpty() ? u"（未記入）"_s : line.remark);
    table_->setItem(row, 2, remark);
}

void PupilRemarksPane::fillTable()
{
    // Taken before the rows are removed, since removing them loses the current row. It is -1 when
    // nothing was chosen.
    const int selected = table_->currentRow();
    table_->setRowCount(0);
    for (const PupilRemarkLine &line : current_)
        addLine(line, true);
    if (previousClass_ && !previous_.isEmpty()) {
        const int row = table_->rowCount();
        table_->insertRow(row);
        auto *heading = cell(u"前の学期（"_s + previousClass_->setName + u"）"_s);
        // Without the selectable flag the heading cannot be chosen as a row of remarks.
        heading->setFlags(Qt::ItemIsEnabled);
        QFont bold = table_->font();
        bold.setBold(true);
        heading->setFont(bold);
        table_->setItem(row, 0, heading);
        table_->setSpan(row, 0, 1, 3);
        for (const PupilRemarkLine &line : previous_)
            addLine(line, false);
    }
    table_->resizeRowsToContents();
    // The row last chosen stays chosen; at first, the field screen ③ shows.
    const int row = selected >= 0 && selected < table_->rowCount()
                        ? selected
                        : tableRowOfField(sheet_.currentField());
    if (row >= 0)
        table_->setCurrentCell(row, 0);
}

int PupilRemarksPane::tableRowOfField(int field) const
{
    for (int r = 0; r < table_->rowCount(); ++r) {
        const QTableWidgetItem *item = table_->item(r, 0);
        // isValid matters because toInt gives 0 for missing data: without it, the heading and the
        // previous term's rows would pass for field 0.
        if (item && item->data(kFieldRole).isValid() && item->data(kFieldRole).toInt() == field)
            return r;
    }
    return -1;
}

int PupilRemarksPane::tableRowOfPreviousField(int field) const
{
    for (int r = 0; r < table_->rowCount(); ++r) {
        const QTableWidgetItem *item = table_->item(r, 0);
        if (item && item->data(kPreviousRole).isValid()
            && item->data(kPreviousRole).toInt() == field)
            return r;
    }
    return -1;
}

bool PupilRemarksPane::openRow(int row)
{
    const QTableWidgetItem *item = table_->item(row, 0);
    if (!item || !item->data(kFieldRole).isValid())
        return false;
    // The field number is read out before the call, so item is not needed afterwards, even if the
    // sheet's signals make refresh rebuild the table and delete it.
    sheet_.openPupilInField(pupil_, item->data(kFieldRole).toInt());
    return true;
}

namespace {

// Beside screen ③ where the screen has room, so that the pupil boxes stay in sight; else at
// the screen's right edge. Always wholly on the screen.
void placeBeside(QWidget &pane, const QWidget &sheet)
{
    const QScreen *screen = sheet.screen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    const QRect frame = sheet.frameGeometry();
    // The size it will have when shown: a larger font makes its layout ask for more.
    const QSize size = pane.size().expandedTo(pane.minimumSizeHint()).boundedTo(avail.size());
    pane.resize(size);
    // QRect::right() is the last pixel inside, hence the + 1. With a screen of 0 to 1919 and a
    // pane 620 wide, a sheet ending at 999 puts the pane at 1000; one ending at 1399 gives
    // min(1400, 1300), so the pane overlaps the sheet from 1300.
    const int x = std::min(frame.right() + 1, avail.right() + 1 - size.width());
    // The size was bounded to the screen above, so the upper limit is not below the lower one,
    // which std::clamp requires.
    const int y = std::clamp(frame.top(), avail.top(), avail.bottom() + 1 - size.height());
    pane.move(std::max(x, avail.left()), y);
}

// Once shown, with its frame: wholly on the screen, frame and all.
void keepOnScreen(QWidget &pane)
{
    const QScreen *screen = pane.screen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    const QRect frame = pane.frameGeometry();
    // The frame can be larger than the screen, and the inner max keeps the limits in order then:
    // with a top of 0, a height of 1040 and a frame of 1070, the upper limit is max(0, -30) = 0,
    // so the title bar stays in sight.
    const QPoint at(std::clamp(frame.left(), avail.left(),
                               std::max(avail.left(), avail.right() + 1 - frame.width())),
                    std::clamp(frame.top(), avail.top(),
                               std::max(avail.top(), avail.bottom() + 1 - frame.height())));
    if (at != frame.topLeft())
        pane.move(at);
}

} // namespace

PupilRemarksPane *pupilRemarksPane(const FrmHiper &sheet)
{
    // An empty name matches any name, so the pane is found by its type among the sheet's own
    // children.
    return sheet.findChild<PupilRemarksPane *>(QString(), Qt::FindDirectChildrenOnly);
}

void attachPupilRemarksPane(FrmHiper &sheet, Services &services,
                            std::function<QString()> previousTermSet)
{
    FrmHiper *s = &sheet;
    // The sheet is also the context object, so the connection ends with it. The services are
    // captured by reference and must live as long; the function is copied. Attaching twice to one
    // sheet would run the handler twice per request.
    QObject::connect(s, &FrmHiper::pupilRemarksRequested, s, [s, &services, previousTermSet] {
        PupilRemarksPane *pane = pupilRemarksPane(*s);
        const bool made = !pane;
        if (made) {
            pane = new PupilRemarksPane(*s, services, previousTermSet);
            placeBeside(*pane, *s);
        }
        // show() sends no show event to a window already visible, so the reading is done here; a
        // hidden pane gets it from showEvent.
        if (pane->isVisible())
            pane->refresh(true);
        pane->show();
        // Done after show(), when the frame's size is known, and just for a new pane, so that a
        // place the teacher has moved it to is kept.
        if (made)
            keepOnScreen(*pane);
        pane->raise();
        pane->activateWindow();
    });
}

} // namespace kotopal
