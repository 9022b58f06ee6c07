// The export dialog and the spreadsheet copy.
#include "sheetio/ExportDialog.h"

#include "platform/Accessible.h"
#include "platform/Contrast.h"
#include "platform/Fonts.h"
#include "platform/core/DisplayPath.h"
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

const int kColumnRole = Qt::UserRole + 1;
const QString kNote = u"「書き出す」を押すと、保存先のファイル名を尋ねます。"_s;
const QString kWritingNote = u"書き出しています…"_s;
const QString kClearNote =
    u"書き出すファイルは保護されません（だれでも読める形です。保存先に注意してください）。"_s;
const QString kFormulaNote =
    u"CSV・タブ区切りのファイルを表計算ソフトで開いたとき、名前や所見が数式として動かないようにします。"
    u"校務システムが文字をそのまま求めるときは、印を外してください。Excel ブックのセルはいつも文字として書かれます。"_s;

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
    return c.field * 4 + int(c.kind);
}

ExportColumn columnOfData(int data)
{
    return ExportColumn{ExportColumn::Kind(data % 4), data / 4};
}

QString fileFilter(ExportFormat f)
{
    switch (f) {
    case ExportFormat::Xlsx: return u"Excel ブック (*.xlsx)"_s;
    case ExportFormat::Csv: return u"CSV（カンマ区切り） (*.csv)"_s;
    case ExportFormat::Tsv: return u"タブ区切りテキスト (*.tsv *.txt)"_s;
    }
    return QString();
}

QLabel *fieldLabel(const QString &text, QWidget *buddy)
{
    auto *l = new QLabel(text);
    l->setBuddy(buddy);
    return l;
}

} // namespace

ClassContent oneFieldClass(const SheetContent &sheet)
{
    return ClassContent{{firstRemarkField()}, {sheet.remarks}, sheet.roster};
}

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

ExportDialog::ExportDialog(Services &services, ClassContent content, QString className,
                           QWidget *parent)
    : QDialog(parent), services_(services), content_(std::move(content)),
      fieldNames_(exportFieldNames(content_)), className_(std::move(className))
{
    setObjectName(u"ExportDialog"_s);
    setWindowTitle(u"書き出し"_s);
    setAccessibleName(u"書き出し"_s);
    setModal(true);
    // A dialog to answer, not a window to keep: a title and a close button, as the sheet's
    // other dialogs have.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::CustomizeWindowHint);
    setFont(gothic(10));

    formatBox = named(new QComboBox(this), u"formatBox"_s, u"形式"_s);
    formatBox->addItem(u"Excel ブック (.xlsx)"_s, int(ExportFormat::Xlsx));
    formatBox->addItem(u"CSV（カンマ区切り） (.csv)"_s, int(ExportFormat::Csv));
    formatBox->addItem(u"タブ区切りテキスト (.tsv)"_s, int(ExportFormat::Tsv));

    encodingBox = named(new QComboBox(this), u"encodingBox"_s, u"文字コード"_s);
    encodingBox->addItem(u"UTF-8（BOM付き）― 表計算ソフト向け"_s, int(TextEncoding::Utf8Bom));
    encodingBox->addItem(u"Shift-JIS（CP932）― 古い校務システム向け"_s, int(TextEncoding::Cp932));

    columnList = named(new QListWidget(this), u"columnList"_s, u"列"_s);
    columnList->setAccessibleDescription(u"書き出す列に印を付け、上から順に並べます"_s);
    columnList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every column in sight: 番号, 氏名 and each field's remark and 文字数.
    const qsizetype rowsShown =
        std::min<qsizetype>(allExportColumns(content_.fields.size()).size(), 10);
    columnList->setMaximumHeight(columnList->fontMetrics().height() * int(rowsShown) + 16);
    upButton = named(new QPushButton(u"▲ 上へ"_s, this), u"upButton"_s, u"列を上へ"_s);
    downButton = named(new QPushButton(u"▼ 下へ"_s, this), u"downButton"_s, u"列を下へ"_s);
    for (QPushButton *b : {upButton, downButton})
        b->setAutoDefault(false);
    auto *columnButtons = new QVBoxLayout;
    columnButtons->addWidget(upButton);
    columnButtons->addWidget(downButton);
    columnButtons->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addWidget(columnList, 1);
    columns->addLayout(columnButtons);

    rowsBox = named(new QComboBox(this), u"rowsBox"_s, u"行"_s);
    rowsBox->addItem(u"全員（40人）"_s, int(ExportRows::All));
    rowsBox->addItem(u"名簿に名前のある児童だけ（"_s
                         + QString::number(namedPupils(pupilRows(content_))) + u"人）"_s,
                     int(ExportRows::Named));

    lineBreakBox = named(new QComboBox(this), u"lineBreakBox"_s, u"所見の改行"_s);
    lineBreakBox->addItem(u"そのまま残す（セルの中で改行）"_s, int(RemarkLineBreaks::Keep));
    lineBreakBox->addItem(u"取り除いて続ける"_s, int(RemarkLineBreaks::Remove));
    lineBreakBox->addItem(u"全角スペースに置き換える"_s, int(RemarkLineBreaks::FullWidthSpace));

    formulaBox =
        named(new QCheckBox(u"「=」「+」「-」「@」で始まるセルの先頭に「'」を付ける"_s, this),
              u"formulaBox"_s, u"数式にならないようにする"_s);
    formulaNote = named(new QLabel(kFormulaNote, this), u"formulaNote"_s, kFormulaNote);
    formulaNote->setWordWrap(true);
    formulaBox->setAccessibleDescription(kFormulaNote);

    auto *form = new QFormLayout;
    form->addRow(fieldLabel(u"形式(&F):"_s, formatBox), formatBox);
    form->addRow(fieldLabel(u"文字コード(&C):"_s, encodingBox), encodingBox);
    form->addRow(fieldLabel(u"列(&L):"_s, columnList), columns);
    form->addRow(fieldLabel(u"行(&R):"_s, rowsBox), rowsBox);
    form->addRow(fieldLabel(u"所見の改行(&B):"_s, lineBreakBox), lineBreakBox);
    form->addRow(fieldLabel(u"数式(&M):"_s, formulaBox), formulaBox);
    form->addRow(QString(), formulaNote);

    noteLabel = named(new QLabel(kNote, this), u"noteLabel"_s, kNote);
    noteLabel->setWordWrap(true);
    clearNote = named(new QLabel(kClearNote, this), u"clearNote"_s, kClearNote);
    clearNote->setWordWrap(true);
    setReadableTextColour(clearNote, QColor(192, 0, 0)); // on the system's background, dark too
    clearNote->hide();

    exportButton = named(new QPushButton(u"書き出す"_s, this), u"exportButton"_s, u"書き出す"_s);
    cancelButton = named(new QPushButton(u"やめる"_s, this), u"cancelButton"_s, u"やめる"_s);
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

    connect(rowsBox, &QComboBox::activated, this, [this] { rowsTouched_ = true; });

    kept_ = readExportChoices(services_.settings, fieldNames_);
    ExportChoices shown = kept_;
    shown.options.rows = initialRows(kept_, pupilRows(content_));
    showChoices(shown);
}

void ExportDialog::sayWritesInTheClear(bool protectedClass)
{
    clearNote->setVisible(protectedClass);
}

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
    QDialog::reject();
}

void ExportDialog::setWriting(bool writing)
{
    for (QWidget *w : QList<QWidget *>{formatBox, columnList, upButton, downButton, rowsBox,
                                       lineBreakBox, exportButton, cancelButton})
        w->setEnabled(!writing);
    if (writing) {
        encodingBox->setEnabled(false);
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
        updateEnabled();
    }
    noteLabel->setText(writing ? kWritingNote : kNote);
    noteLabel->setAccessibleName(noteLabel->text());
}

void ExportDialog::showChoices(const ExportChoices &c)
{
    formatBox->setCurrentIndex(formatBox->findData(int(c.format)));
    encodingBox->setCurrentIndex(encodingBox->findData(int(c.encoding)));
    rowsBox->setCurrentIndex(rowsBox->findData(int(c.options.rows)));
    lineBreakBox->setCurrentIndex(lineBreakBox->findData(int(c.options.lineBreaks)));
    formulaBox->setChecked(c.formulas == FormulaCells::Neutralise);
    columnList->blockSignals(true);
    columnList->clear();
    QList<ExportColumn> order = c.options.columns;
    for (ExportColumn e : allExportColumns(content_.fields.size())) {
        if (!order.contains(e))
            order.append(e);
    }
    for (ExportColumn e : order) {
        auto *item = new QListWidgetItem(columnTitle(e, fieldNames_), columnList);
        item->setData(kColumnRole, columnData(e));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(c.options.columns.contains(e) ? Qt::Checked : Qt::Unchecked);
    }
    columnList->setCurrentRow(0);
    columnList->blockSignals(false);
    folder_ = c.folder;
    updateEnabled();
}

ExportChoices ExportDialog::choices() const
{
    ExportChoices c;
    c.format = ExportFormat(formatBox->currentData().toInt());
    c.encoding = TextEncoding(encodingBox->currentData().toInt());
    c.options.rows = ExportRows(rowsBox->currentData().toInt());
    c.options.lineBreaks = RemarkLineBreaks(lineBreakBox->currentData().toInt());
    c.formulas = formulaBox->isChecked() ? FormulaCells::Neutralise : FormulaCells::Verbatim;
    c.options.columns.clear();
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
    const int row = columnList->currentRow();
    upButton->setEnabled(row > 0);
    downButton->setEnabled(row >= 0 && row < columnList->count() - 1);
}

void ExportDialog::moveColumn(int by)
{
    const int row = columnList->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= columnList->count())
        return;
    columnList->blockSignals(true);
    QListWidgetItem *item = columnList->takeItem(row);
    columnList->insertItem(to, item);
    columnList->blockSignals(false);
    columnList->setCurrentRow(to);
    updateEnabled();
}

QString ExportDialog::suggestedPath(const ExportChoices &c) const
{
    QString folder = c.folder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(defaultExportFileName(className_, c.format));
}

void ExportDialog::exportClicked()
{
    if (isWriting())
        return;
    ExportChoices c = choices();
    Dialogs &dialogs = services_.dialogs;
    if (c.options.columns.isEmpty()) {
        dialogs.inform(this, u"書き出し"_s, u"書き出す列に 1 つ以上印を付けてください。"_s,
                       MessageIcon::Exclamation);
        columnList->setFocus();
        return;
    }
    if (classIsEmpty(content_)) {
        dialogs.inform(this, u" ノーデータ "_s, u" 書き出す所見データがありません "_s,
                       MessageIcon::None);
        return;
    }
    const QList<PupilRow> pupils = pupilRows(content_);
    const ExportTable table = buildExportTable(pupils, c.options, fieldNames_);
    if (table.rows.isEmpty()) {
        dialogs.inform(
            this, u"書き出し"_s,
            u"クラス名簿に名前のある児童がいません。\n「行」で「全員（40人）」を選ぶか、クラス名簿に名前を入れてください。"_s,
            MessageIcon::Exclamation);
        rowsBox->setFocus();
        return;
    }
    const CheckSettings limits = readCheckSettings(services_.settings);
    const QList<OverLimitPupil> over = pupilsOverLimit(pupils, c.options, limits, content_.fields);
    const QString overQuestion =
        fieldNames_.isEmpty() ? overLimitQuestion(over, limits) : fieldsOverLimitQuestion(over);
    if (!over.isEmpty()
        && !dialogs.askChoice(this, u"（（　書き出し　））"_s, overQuestion, u"書き出す"_s,
                              u"やめる"_s, MessageIcon::Warning))
        return;
    if (c.format != ExportFormat::Xlsx && c.encoding == TextEncoding::Cp932) {
        const QList<char32_t> lost = tableUnmappable(table);
        if (!lost.isEmpty()
            && !dialogs.askYesNo(this, u"（（　書き出し　））"_s, exportSubstituteQuestion(lost),
                                 MessageIcon::Question))
            return;
    }
    QString path = services_.fileDialogs.saveFileName(this, u"書き出し"_s, suggestedPath(c),
                                                      fileFilter(c.format));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + formatExtension(c.format);
    // Made and replaced off this thread: the window keeps answering, and a slow disk or a
    // share cannot freeze it.
    auto written = std::make_shared<Result<>>();
    const qsizetype rowCount = table.rows.size();
    writer_ = QThread::create(
        [written, path, table, format = c.format, encoding = c.encoding, formulas = c.formulas] {
            *written = writeExport(path, table, format, encoding, formulas);
        });
    connect(writer_, &QThread::finished, this, [this, written, path, rowCount, c] {
        delete writer_;
        writer_ = nullptr;
        setWriting(false);
        writeFinished(path, rowCount, c, *written);
    });
    setWriting(true);
    writer_->start();
}

void ExportDialog::writeFinished(const QString &path, qsizetype pupils, ExportChoices c,
                                 const Result<> &written)
{
    Dialogs &dialogs = services_.dialogs;
    if (!written) {
        dialogs.inform(this, u"書き出し"_s, written.message(), MessageIcon::Warning);
        return;
    }
    writtenPath_ = path;
    c.folder = QFileInfo(path).absolutePath();
    // The rows are kept once the teacher chose them; what the dialog offered by itself (the
    // roster's pupils, or all 40 for a sheet without names) is offered again next time.
    c.rowsKept = rowsTouched_ || kept_.rowsKept;
    if (!rowsTouched_)
        c.options.rows = kept_.options.rows;
    (void)writeExportChoices(services_.settings, c, fieldNames_); // a convenience for next time
    dialogs.inform(this, u"書き出し完了"_s,
                   QString::number(pupils) + u" 人分の所見を書き出しました。\n\n"_s
                       + displayPath(path),
                   MessageIcon::None);
    accept();
}

void copyTableForSpreadsheet(Services &services, const SheetContent &sheet, QWidget *parent)
{
    copyTableForSpreadsheet(services, oneFieldClass(sheet), parent);
}

void copyTableForSpreadsheet(Services &services, const ClassContent &content, QWidget *parent)
{
    if (classIsEmpty(content)) {
        services.dialogs.inform(parent, u" ノーデータ "_s, u" コピーする所見データがありません "_s,
                                MessageIcon::None);
        return;
    }
    const QStringList fieldNames = exportFieldNames(content);
    const ExportChoices choices = readExportChoices(services.settings, fieldNames);
    const QList<PupilRow> pupils = pupilRows(content);
    ExportOptions options = choices.options;
    options.rows = initialRows(choices, pupils);
    const ExportTable table = buildExportTable(pupils, options, fieldNames);
    if (table.rows.isEmpty()) {
        services.dialogs.inform(
            parent, u"コピー"_s,
            u"クラス名簿に名前のある児童がいません。\n「表計算・校務システムへ書き出す」で「行」を「全員（40人）」にしてください。"_s,
            MessageIcon::Exclamation);
        return;
    }
    if (!services.clipboard.setTable(clipboardTsv(table), clipboardHtml(table))) {
        services.dialogs.inform(
            parent, u"コピー"_s,
            u"クリップボードにコピーできませんでした。ほかのソフトがクリップボードを使っていないか確かめて、もう一度試してください。"_s,
            MessageIcon::Warning);
        return;
    }
    services.dialogs.inform(
        parent, u"コピー終了"_s,
        QString::number(table.rows.size())
            + u" 人分の所見を表の形でクリップボードにコピーしました。\n\n表計算ソフトに貼り付けると、1 人が 1 行になります。"_s,
        MessageIcon::None);
}

} // namespace kotopal
