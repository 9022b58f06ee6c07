// The export dialog and the spreadsheet copy.
#include "sheetio/ExportDialog.h"

#include "platform/Accessible.h"
#include "platform/Contrast.h"
#include "platform/Fonts.h"
#include "platform/core/DisplayPath.h"
#include "sheetio/core/Messages.h"
#include "sheetio/core/SheetExport.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// The item data role under which a row of the column list carries its column. showChoices() stores
// the value of columnData() there and choices() reads it back with columnOfData(), so neither
// depends on the row's position or its translated title.
const int kColumnRole = Qt::UserRole + 1;

// True when there is nothing worth writing out. A remark counts as content as soon as it holds one
// character, even a space, while a roster of nothing but white space counts as empty. A class with
// names but no remarks is therefore not empty.
bool classIsEmpty(const ClassContent &content)
{
    for (const QStringList &field : content.remarks) {
        for (const QString &r : field) {
            if (!r.isEmpty())
                return false;
        }
    }
    return content.roster.trimmed().isEmpty();
}

// A column as the list's items keep it.
int columnData(ExportColumn c)
{
    // Packs the field and the kind into one int. This holds while kinds stay within 0 to 3 and
    // fields are not negative: field 2 with kind 1 gives 2 * 4 + 1 = 9. A fifth kind would need a
    // larger factor here and in columnOfData().
    return c.field * 4 + int(c.kind);
}

ExportColumn columnOfData(int data)
{
    // The reverse of columnData(): for 9, 9 % 4 gives kind 1 and 9 / 4 gives field 2.
    return ExportColumn{ExportColumn::Kind(data % 4), data / 4};
}

QString fileFilter(ExportFormat f)
{
    switch (f) {
    case ExportFormat::Xlsx: return messages::sheetio::xlsxFilter();
    case ExportFormat::Csv: return messages::sheetio::csvFilter();
    case ExportFormat::Tsv: return messages::sheetio::tsvFilter();
    }
    // Reached when the value is none of the three formats; the file dialog then gets an empty
    // filter.
    return QString();
}

// The buddy ties the label to its input, so a mnemonic in the label's text moves the focus there.
// The label has no parent yet; the form layout it is added to sees to that.
QLabel *fieldLabel(const QString &text, QWidget *buddy)
{
    auto *l = new QLabel(text);
    l->setBuddy(buddy);
    return l;
}

} // namespace

// Wraps a single sheet as a class with one field, so that the sheet versions of the dialog and of
// the copy run through the same code as a whole class.
ClassContent oneFieldClass(const SheetContent &sheet)
{
    return ClassContent{{firstRemarkField()}, {sheet.remarks}, sheet.roster};
}

// The names stay empty for a class with one field. That empty list is also what exportClicked()
// tests to choose between the two over-limit questions, and it goes along when the stored choices
// are read and written.
QStringList exportFieldNames(const ClassContent &content)
{
    QStringList names;
    if (content.fields.size() > 1) {
        for (const RemarkField &f : content.fields)
            names.append(f.name);
    }
    return names;
}

ExportDialog::ExportDialog(Services &services, const SheetContent &sheet, QString setName,
                           QWidget *parent)
    : ExportDialog(services, oneFieldClass(sheet), std::move(setName), parent)
{}

// The names are taken from content_, because the parameter has been moved from by then. Members
// are initialised in the order the class declares them, so content_ has to be declared before
// fieldNames_.
ExportDialog::ExportDialog(Services &services, ClassContent content, QString className,
                           QWidget *parent)
    : QDialog(parent), services_(services), content_(std::move(content)),
      fieldNames_(exportFieldNames(content_)), className_(std::move(className))
{
    setObjectName(u"ExportDialog"_s);
    setWindowTitle(messages::sheetio::exportTitle());
    setAccessibleName(messages::sheetio::exportTitle());
    setModal(true);
    // A dialog to answer, not a window to keep: a title and a close button, as the sheet's
    // other dialogs have.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::CustomizeWindowHint);
    setFont(gothic(10));

    formatBox = named(new QComboBox(this), u"formatBox"_s, messages::sheetio::formatName());
    // Items carry their enum value as data. showChoices() finds them by that value and choices()
    // casts it back, so the order of the items can change without touching either.
    formatBox->addItem(messages::sheetio::xlsxItem(), int(ExportFormat::Xlsx));
    formatBox->addItem(messages::sheetio::csvItem(), int(ExportFormat::Csv));
    formatBox->addItem(messages::sheetio::tsvItem(), int(ExportFormat::Tsv));

    encodingBox = named(new QComboBox(this), u"encodingBox"_s, messages::sheetio::encodingName());
    encodingBox->addItem(messages::sheetio::utf8BomItem(), int(TextEncoding::Utf8Bom));
    encodingBox->addItem(messages::sheetio::cp932Item(), int(TextEncoding::Cp932));

    columnList = named(new QListWidget(this), u"columnList"_s, messages::sheetio::columnsName());
    columnList->setAccessibleDescription(messages::sheetio::columnsDescription());
    columnList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every column in sight: 番号, 氏名 and each field's remark and 文字数.
    const qsizetype rowsShown =
        std::min<qsizetype>(allExportColumns(content_.fields.size()).size(), 10);
    // At most ten rows count towards the height, and a longer list scrolls. With a line height of
    // 20, twelve columns give 20 * 10 + 16 = 216 pixels.
    columnList->setMaximumHeight(columnList->fontMetrics().height() * int(rowsShown) + 16);
    upButton = named(new QPushButton(messages::sheetio::moveUp(), this), u"upButton"_s,
                     messages::sheetio::moveUpName());
    downButton = named(new QPushButton(messages::sheetio::moveDown(), this), u"downButton"_s,
                       messages::sheetio::moveDownName());
    // Buttons in a dialog are auto-default unless told otherwise. Without this, Enter pressed
    // while one of the two has the focus would move a column instead of reaching the export
    // button.
    for (QPushButton *b : {upButton, downButton})
        b->setAutoDefault(false);
    auto *columnButtons = new QVBoxLayout;
    columnButtons->addWidget(upButton);
    columnButtons->addWidget(downButton);
    columnButtons->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addWidget(columnList, 1);
    columns->addLayout(columnButtons);

    rowsBox = named(new QComboBox(this), u"rowsBox"_s, messages::sheetio::rowsName());
    rowsBox->addItem(messages::sheetio::allPupilsItem(), int(ExportRows::All));
    rowsBox->addItem(messages::sheetio::namedPupilsItem(namedPupils(pupilRows(content_))),
                     int(ExportRows::Named));

    lineBreakBox =
        named(new QComboBox(this), u"lineBreakBox"_s, messages::sheetio::lineBreaksName());
    lineBreakBox->addItem(messages::sheetio::keepLineBreaksItem(), int(RemarkLineBreaks::Keep));
    lineBreakBox->addItem(messages::sheetio::removeLineBreaksItem(), int(RemarkLineBreaks::Remove));
    lineBreakBox->addItem(messages::sheetio::fullWidthSpaceItem(),
                          int(RemarkLineBreaks::FullWidthSpace));

    formulaBox = named(new QCheckBox(messages::sheetio::formulaChoice(), this), u"formulaBox"_s,
                       messages::sheetio::formulaName());
    const QString formulaText = messages::sheetio::formulaNote();
    formulaNote = named(new QLabel(formulaText, this), u"formulaNote"_s, formulaText);
    formulaNote->setWordWrap(true);
    formulaBox->setAccessibleDescription(formulaText);

    auto *form = new QFormLayout;
    form->addRow(fieldLabel(messages::sheetio::formatLabel(), formatBox), formatBox);
    form->addRow(fieldLabel(messages::sheetio::encodingLabel(), encodingBox), encodingBox);
    form->addRow(fieldLabel(messages::sheetio::columnsLabel(), columnList), columns);
    form->addRow(fieldLabel(messages::sheetio::rowsLabel(), rowsBox), rowsBox);
    form->addRow(fieldLabel(messages::sheetio::lineBreaksLabel(), lineBreakBox), lineBreakBox);
    form->addRow(fieldLabel(messages::sheetio::formulaLabel(), formulaBox), formulaBox);
    form->addRow(QString(), formulaNote);

    noteLabel = named(new QLabel(messages::sheetio::exportNote(), this), u"noteLabel"_s,
                      messages::sheetio::exportNote());
    noteLabel->setWordWrap(true);
    clearNote = named(new QLabel(messages::sheetio::writesInTheClear(), this), u"clearNote"_s,
                      messages::sheetio::writesInTheClear());
    clearNote->setWordWrap(true);
    setReadableTextColour(clearNote, QColor(192, 0, 0)); // on the system's background, dark too
    clearNote->hide();

    exportButton = named(new QPushButton(messages::sheetio::exportButton(), this),
                         u"exportButton"_s, messages::sheetio::exportButton());
    cancelButton = named(new QPushButton(messages::sheetio::cancelButton(), this),
                         u"cancelButton"_s, messages::sheetio::cancelButton());
    exportButton->setDefault(true);
    cancelButton->setAutoDefault(false);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(exportButton, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancelButton, QDialogButtonBox::RejectRole);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(clearNote);
    layout->addWidget(noteLabel);
    layout->addWidget(buttons);

    connect(formatBox, &QComboBox::currentIndexChanged, this, [this] { updateEnabled(); });
    connect(columnList, &QListWidget::currentRowChanged, this, [this] { updateEnabled(); });
    connect(columnList, &QListWidget::itemChanged, this, [this] { updateEnabled(); });
    connect(upButton, &QPushButton::clicked, this, [this] { moveColumn(-1); });
    connect(downButton, &QPushButton::clicked, this, [this] { moveColumn(1); });
    // Not the button box's accepted(): the dialog stays open when the export does not happen.
    connect(exportButton, &QPushButton::clicked, this, [this] { exportClicked(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });

    // activated() comes from the user's own choice and not from setCurrentIndex(), so
    // showChoices() filling the box does not count as a touch. Picking the item already shown does
    // count.
    connect(rowsBox, &QComboBox::activated, this, [this] { rowsTouched_ = true; });

    // kept_ stays as it was read, while the copy shown gets the rows offered for this class.
    // writeFinished() needs the difference to put back the stored rows when the teacher did not
    // choose any.
    kept_ = readExportChoices(services_.settings, fieldNames_);
    ExportChoices shown = kept_;
    shown.options.rows = initialRows(kept_, pupilRows(content_));
    showChoices(shown);
}

void ExportDialog::sayWritesInTheClear(bool protectedClass)
{
    clearNote->setVisible(protectedClass);
}

// Waits for a write still under way, which blocks the calling thread until the file is done. The
// thread's work uses copies and not the dialog, so waiting is enough. A finished() call still
// queued for the dialog is dropped with it, so writer_ has to be deleted here.
ExportDialog::~ExportDialog()
{
    if (writer_) {
        writer_->wait();
        delete writer_;
    }
}

void ExportDialog::reject()
{
    // The file being written is finished first; Esc and the close button wait for it.
    if (isWriting())
        return;
    // The cancel button, Esc and the window's close button all end up here, since QDialog turns a
    // close into reject() and stays open when it is still visible afterwards.
    QDialog::reject();
}

void ExportDialog::setWriting(bool writing)
{
    // This switches the listed inputs on or off as a block. On the way back, updateEnabled() must
    // come after it, because it turns off again what does not fit the format or the current row.
    for (QWidget *w : QList<QWidget *>{formatBox, columnList, upButton, downButton, rowsBox,
                                       lineBreakBox, exportButton, cancelButton})
        w->setEnabled(!writing);
    if (writing) {
        // Switched off here but left to updateEnabled() afterwards, since a workbook must leave it
        // disabled.
        encodingBox->setEnabled(false);
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
        updateEnabled();
    }
    noteLabel->setText(writing ? messages::sheetio::writingNote()
                               : messages::sheetio::exportNote());
    // The accessible name was set to a fixed text in the constructor, so it has to follow the
    // label by hand or a screen reader would keep announcing the old note.
    noteLabel->setAccessibleName(noteLabel->text());
}

void ExportDialog::showChoices(const ExportChoices &c)
{
    formatBox->setCurrentIndex(formatBox->findData(int(c.format)));
    encodingBox->setCurrentIndex(encodingBox->findData(int(c.encoding)));
    rowsBox->setCurrentIndex(rowsBox->findData(int(c.options.rows)));
    lineBreakBox->setCurrentIndex(lineBreakBox->findData(int(c.options.lineBreaks)));
    formulaBox->setChecked(c.formulas == FormulaCells::Neutralise);
    // Filling the list would otherwise emit a signal for many of the steps below and run
    // updateEnabled() on a half-built list. One call at the end covers them.
    columnList->blockSignals(true);
    columnList->clear();
    // The chosen columns come first in their stored order, and the rest follow unticked in the
    // standard order. With columns A, B, C, D and a stored choice of C, A, the list shows C, A, B,
    // D with the first two ticked.
    QList<ExportColumn> order = c.options.columns;
    for (ExportColumn e : allExportColumns(content_.fields.size())) {
        if (!order.contains(e))
            order.append(e);
    }
    for (ExportColumn e : order) {
        auto *item = new QListWidgetItem(columnTitle(e, fieldNames_), columnList);
        item->setData(kColumnRole, columnData(e));
        // Dragging is not among the flags, so the order changes through the two buttons and
        // moveColumn().
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(c.options.columns.contains(e) ? Qt::Checked : Qt::Unchecked);
    }
    columnList->setCurrentRow(0);
    columnList->blockSignals(false);
    // No widget shows the folder. It is held here so that choices() can hand it on to
    // suggestedPath().
    folder_ = c.folder;
    updateEnabled();
}

// Reads the widgets back into the form showChoices() takes. The folder and leftOut have no widget
// and are passed on from folder_ and kept_.
ExportChoices ExportDialog::choices() const
{
    ExportChoices c;
    c.format = ExportFormat(formatBox->currentData().toInt());
    c.encoding = TextEncoding(encodingBox->currentData().toInt());
    c.options.rows = ExportRows(rowsBox->currentData().toInt());
    c.options.lineBreaks = RemarkLineBreaks(lineBreakBox->currentData().toInt());
    c.formulas = formulaBox->isChecked() ? FormulaCells::Neutralise : FormulaCells::Verbatim;
    c.options.columns.clear();
    // Going from top to bottom makes the order of the list the order of the exported columns.
    // Unticked rows are skipped, so the result can be empty, which exportClicked() checks for.
    for (int i = 0; i < columnList->count(); ++i) {
        const QListWidgetItem *item = columnList->item(i);
        if (item->checkState() == Qt::Checked)
            c.options.columns.append(columnOfData(item->data(kColumnRole).toInt()));
    }
    c.folder = folder_;
    c.leftOut = kept_.leftOut;
    return c;
}

void ExportDialog::updateEnabled()
{
    // A workbook holds any character and every cell is text; only the text files have an
    // encoding to choose and formulas to keep from working.
    const bool textFile = ExportFormat(formatBox->currentData().toInt()) != ExportFormat::Xlsx;
    encodingBox->setEnabled(textFile);
    formulaBox->setEnabled(textFile);
    // The current row is -1 when there is none, and both buttons are then off. In a list of four,
    // row 0 can only go down and row 3 only up.
    const int row = columnList->currentRow();
    upButton->setEnabled(row > 0);
    downButton->setEnabled(row >= 0 && row < columnList->count() - 1);
}

void ExportDialog::moveColumn(int by)
{
    const int row = columnList->currentRow();
    const int to = row + by;
    // Covers a missing current row and a move past either end: in a list of four, row 3 moved by 1
    // gives 4, which equals the count, and nothing happens.
    if (row < 0 || to < 0 || to >= columnList->count())
        return;
    columnList->blockSignals(true);
    // takeItem() hands the item to the caller and insertItem() gives it back to the list, so the
    // same item moves with its tick and its column data. Signals are blocked because the current
    // row shifts in between.
    QListWidgetItem *item = columnList->takeItem(row);
    columnList->insertItem(to, item);
    columnList->blockSignals(false);
    columnList->setCurrentRow(to);
    // Called directly as well, because setCurrentRow() emits nothing when the row is already
    // current.
    updateEnabled();
}

// A stored folder may have been removed or sit on a drive that is not connected, so it is checked
// each time. The documents folder comes next, then the home folder.
QString ExportDialog::suggestedPath(const ExportChoices &c) const
{
    QString folder = c.folder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(defaultExportFileName(className_, c.format));
}

// The checks that need no answer come first, then the questions, then the file name, and the
// writing last. Leaving at any of these steps writes nothing and keeps the dialog open with its
// choices.
void ExportDialog::exportClicked()
{
    if (isWriting())
        return;
    ExportChoices c = choices();
    Dialogs &dialogs = services_.dialogs;
    if (c.options.columns.isEmpty()) {
        dialogs.inform(this, messages::sheetio::exportTitle(), messages::sheetio::noColumnChosen(),
                       MessageIcon::Exclamation);
        columnList->setFocus();
        return;
    }
    if (classIsEmpty(content_)) {
        dialogs.inform(this, messages::sheetio::noDataTitle(), messages::sheetio::nothingToExport(),
                       MessageIcon::None);
        return;
    }
    const QList<PupilRow> pupils = pupilRows(content_);
    // Built once and used for the empty check, the character check, the row count and the file, so
    // what the teacher was asked about is what gets written.
    const ExportTable table = buildExportTable(pupils, c.options, fieldNames_);
    if (table.rows.isEmpty()) {
        dialogs.inform(this, messages::sheetio::exportTitle(),
                       messages::sheetio::noNamedPupilsToExport(), MessageIcon::Exclamation);
        rowsBox->setFocus();
        return;
    }
    const CheckSettings limits = readCheckSettings(services_.settings);
    const QList<OverLimitPupil> over = pupilsOverLimit(pupils, c.options, limits, content_.fields);
    const QString overQuestion =
        fieldNames_.isEmpty() ? overLimitQuestion(over, limits) : fieldsOverLimitQuestion(over);
    if (!over.isEmpty()
        && !dialogs.askChoice(this, messages::sheetio::exportQuestionTitle(), overQuestion,
                              messages::sheetio::exportButton(), messages::sheetio::cancelButton(),
                              MessageIcon::Warning))
        return;
    // The format has to be tested too: the encoding box keeps its selection while disabled, so
    // Cp932 can still be set when a workbook is chosen.
    if (c.format != ExportFormat::Xlsx && c.encoding == TextEncoding::Cp932) {
        const QList<char32_t> lost = tableUnmappable(table);
        if (!lost.isEmpty()
            && !dialogs.askYesNo(this, messages::sheetio::exportQuestionTitle(),
                                 messages::sheetio::substituteQuestion(lost),
                                 MessageIcon::Question))
            return;
    }
    QString path = services_.fileDialogs.saveFileName(this, messages::sheetio::exportTitle(),
                                                      suggestedPath(c), fileFilter(c.format));
    if (path.isEmpty())
        return;
    // A name without a suffix gets the one of the format. A name that already has another suffix
    // keeps it, and the contents still follow the format box.
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + formatExtension(c.format);
    // Made and replaced off this thread: the window keeps answering, and a slow disk or a
    // share cannot freeze it.
    auto written = std::make_shared<Result<>>();
    const qsizetype rowCount = table.rows.size();
    // The thread gets its own copies and touches no widget or member. The result is shared through
    // a pointer, which the dialog reads after finished(), when the thread no longer writes to it.
    writer_ = QThread::create(
        [written, path, table, format = c.format, encoding = c.encoding, formulas = c.formulas] {
            *written = writeExport(path, table, format, encoding, formulas);
        });
    // With the dialog as context, the slot runs in the dialog's thread. writer_ is cleared before
    // writeFinished(), whose message box and accept() may lead to the dialog's end; a stale
    // pointer would be deleted a second time by the destructor.
    connect(writer_, &QThread::finished, this, [this, written, path, rowCount, c] {
        delete writer_;
        writer_ = nullptr;
        setWriting(false);
        writeFinished(path, rowCount, c, *written);
    });
    setWriting(true);
    // Started last, when finished() is connected and the inputs are locked.
    writer_->start();
}

// On failure it gives the message and returns: no choices are stored, and the dialog stays open
// for another try. c is a copy because the folder and the rows are adjusted before it is stored.
void ExportDialog::writeFinished(const QString &path, qsizetype pupils, ExportChoices c,
                                 const Result<> &written)
{
    Dialogs &dialogs = services_.dialogs;
    if (!written) {
        dialogs.inform(this, messages::sheetio::exportTitle(), written.message(),
                       MessageIcon::Warning);
        return;
    }
    writtenPath_ = path;
    c.folder = QFileInfo(path).absolutePath();
    // The rows are kept once the teacher chose them; what the dialog offered by itself (the
    // roster's pupils, or all 40 for a sheet without names) is offered again next time.
    c.rowsKept = rowsTouched_ || kept_.rowsKept;
    // If All was stored and the dialog offered Named by itself, All is stored again, so an offer
    // does not turn into the teacher's choice.
    if (!rowsTouched_)
        c.options.rows = kept_.options.rows;
    (void)writeExportChoices(services_.settings, c, fieldNames_); // a convenience for next time
    dialogs.inform(this, messages::sheetio::exportDoneTitle(),
                   messages::sheetio::exportDone(pupils, displayPath(path)), MessageIcon::None);
    accept();
}

void copyTableForSpreadsheet(Services &services, const SheetContent &sheet, QWidget *parent)
{
    copyTableForSpreadsheet(services, oneFieldClass(sheet), parent);
}

// Copies without a dialog, using the choices stored by the last export. The rows go through
// initialRows() as in the dialog, so both start from the same pupils. File format and encoding
// play no part, and there is no question about length limits.
void copyTableForSpreadsheet(Services &services, const ClassContent &content, QWidget *parent)
{
    if (classIsEmpty(content)) {
        services.dialogs.inform(parent, messages::sheetio::noDataTitle(),
                                messages::sheetio::nothingToCopy(), MessageIcon::None);
        return;
    }
    const QStringList fieldNames = exportFieldNames(content);
    const ExportChoices choices = readExportChoices(services.settings, fieldNames);
    const QList<PupilRow> pupils = pupilRows(content);
    ExportOptions options = choices.options;
    options.rows = initialRows(choices, pupils);
    const ExportTable table = buildExportTable(pupils, options, fieldNames);
    if (table.rows.isEmpty()) {
        services.dialogs.inform(parent, messages::sheetio::copyTitle(),
                                messages::sheetio::noNamedPupilsToCopy(), MessageIcon::Exclamation);
        return;
    }
    // Both forms go to the clipboard in one call, tab-separated text and HTML, so the program
    // pasted into can take the one it understands.
    if (!services.clipboard.setTable(clipboardTsv(table), clipboardHtml(table))) {
        services.dialogs.inform(parent, messages::sheetio::copyTitle(),
                                messages::sheetio::clipboardFailed(), MessageIcon::Warning);
        return;
    }
    services.dialogs.inform(parent, messages::sheetio::copyDoneTitle(),
                            messages::sheetio::copyDone(table.rows.size()), MessageIcon::None);
}

} // namespace kotopal
