// Screen ③'s way out to spreadsheets and school systems, driven as a teacher drives it: the
// 書き出し dialog and its questions, the files it writes, the spreadsheet copy on the
// clipboard, and rosters from CSV and Excel files through 名簿ファイルを開く.
#include "app/ProgramWindows.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/SheetWidgets.h"
#include "classsheet/frmFO.h"
#include "examples/Form1.h"
#include "examples/Form2.h"
#include "platform/Clipboard.h"
#include "platform/core/DisplayPath.h"
#include "platform/core/TextFile.h"
#include "sheetio/ExportDialog.h"
#include "sheetio/SpreadsheetTools.h"
#include "sheetio/core/SheetExport.h"
#include "sheetio/core/XlsxExport.h"
#include "sheetio/core/XlsxReader.h"
#include "shell/ExampleScreen.h"
#include "shell/Workbench.h"
#include "tests/sheetio/AwkwardClass.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"
#include "tests/support/ProgramRig.h"
#include "tests/support/Screenshots.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;

// Takes a class's remarks from the sheet's boxes or a ready-made ClassContent through the export
// dialog or the copy command, then reads the file or clipboard text back and compares it cell by
// cell. Message boxes, file dialogs and, in most tests, the clipboard belong to a test
// environment: answers are queued before the call that needs them, and questions are recorded for
// the checks. Files are written on another thread, so a test waits for isWriting() to turn false
// before it reads one. Export choices are kept in the environment's settings, so the order of
// dialogs within one test matters, while a new environment starts afresh.
Q_DECLARE_METATYPE(kotopal::ExportFormat)
Q_DECLARE_METATYPE(kotopal::TextEncoding)

namespace {

// Screen ③ with its spreadsheet tools, as the program attaches them.
struct Sheet : test::ClassScreenRig {
    // The base rig is fully built before this body runs, which is why hiper and env.services can
    // be used here.
    Sheet() { attachSpreadsheetTools(*hiper, env.services); }
    // Writes into the text boxes instead of handing the content over, so what the tests export has
    // gone through the widgets and sheetContent() as typed text would. The content must have 40
    // remarks, since every index from 0 to 39 is read without a check.
    void fill(const SheetContent &s)
    {
        for (int i = 0; i < 40; ++i)
            control<TextBox>(hiper, u"Text4", i)->setText(toWidgetText(s.remarks[i]));
        control<RosterBox>(hiper, u"Text8")->setText(toWidgetText(s.roster));
    }
    // Keeps the Inform calls and drops the questions, in the order they were recorded, so last()
    // is the newest report. Calling last() needs at least one report to have been made.
    QStringList informTexts() const
    {
        QStringList t;
        for (const auto &c : env.dialogs.calls) {
            if (c.kind == test::DialogCall::Inform)
                t.append(c.text);
        }
        return t;
    }
};

// The caption must match in full, with its (&E) key and trailing dots. Null means no such item,
// which the caller has to check.
QAction *fileMenuItem(FrmHiper *h, const QString &caption)
{
    for (QAction *a : control<QMenu>(h, u"mnuFILE")->actions()) {
        if (a->text() == caption)
            return a;
    }
    return nullptr;
}

// An unreadable or missing file gives the same empty array as an empty one, so tests that care
// about existence ask QFileInfo as well.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads a written file with the program's own readers. A file that cannot be opened, decoded or
// parsed gives an empty table and no message, so a failure shows as a wrong row count; a row can
// be indexed only when the read succeeded.
TextTable readBack(const QString &path, ExportFormat format)
{
    const QByteArray bytes = readAll(path);
    if (format == ExportFormat::Xlsx) {
        const Result<XlsxSheet> s = readFirstSheet(bytes);
        return s ? s->rows : TextTable();
    }
    // The decoder is given the bytes and not the encoding, so a Shift-JIS file and a UTF-8 one
    // both have to be recognised from their content.
    const Result<QString> text = decodeTableText(bytes);
    if (!text)
        return {};
    // Workbooks have returned above, so whatever is not CSV here is tab-separated.
    const Result<TextTable> t = parseDelimited(*text, format == ExportFormat::Csv ? u',' : u'\t');
    return t ? *t : TextTable();
}

// The boxes hold enum values as int item data, so the choice does not depend on the order of the
// entries. A value that is not offered makes findData return -1, which clears the selection.
// Setting the index from code does not emit activated, which matters where the dialog must see a
// choice made by the teacher.
void setChoice(QComboBox *box, int value)
{
    box->setCurrentIndex(box->findData(value));
}

// The list's order is the order in which columns will be written, so these texts also show the
// effect of moving an item.
QStringList itemTexts(const QListWidget *list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t.append(list->item(i)->text());
    return t;
}

// Entry i belongs to entry i of itemTexts for the same list, so the two can be compared side by
// side.
QList<bool> itemChecks(const QListWidget *list)
{
    QList<bool> c;
    for (int i = 0; i < list->count(); ++i)
        c.append(list->item(i)->checkState() == Qt::Checked);
    return c;
}

} // namespace

// Each slot builds what it needs locally, so settings, queued answers and recorded calls do not
// leak from one test or data row to the next. The system clipboard test is the exception in kind:
// it writes to the clipboard of the running session.
class SheetIoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void menuItemsAndAccessibleNames();
    void menuOpensTheDialogWithTheSetName();
    void rowsDefaultToTheRoster();
    void exportWritesTheFile_data();
    void exportWritesTheFile();
    void columnsInTheChosenOrder();
    void questionsBeforeWriting();
    void formulasNeutralisedUnlessAsked();
    void refusalsKeepTheDialogOpen();
    void failedWriteNamesTheFile();
    void clipboardHoldsBothFormats();
    void systemClipboardHoldsBothFormats();
    void rosterFromSpreadsheets_data();
    void rosterFromSpreadsheets();
    // A class of several fields.
    void fieldsAreColumns();
    void fieldLimitsAskedBeforeWriting();
    void fieldsCopiedForSpreadsheets();
    void sheetMenuExportsEveryField();
};

// Checks the two menu items first, then a dialog built directly from the awkward class: its names
// for screen readers, its label keys, its defaults and finally its size once shown.
void SheetIoTest::menuItemsAndAccessibleNames()
{
    Sheet s;
    QAction *exportItem = fileMenuItem(s.hiper, u"表計算・校務システムへ書き出す(&E)..."_s);
    QAction *copyItem = fileMenuItem(s.hiper, u"表計算ソフト用にコピー(&T)"_s);
    QVERIFY(exportItem);
    QVERIFY(copyItem);
    // The items were found by caption above and are found by object name here; both ways must lead
    // to the same action, since other tests use the name.
    QCOMPARE(exportItem, control<QAction>(s.hiper, u"mnuExport"));
    QCOMPARE(copyItem, control<QAction>(s.hiper, u"mnuCopyTable"));
    // They stand with the sheet's file commands, before 終了.
    const QList<QAction *> items = control<QMenu>(s.hiper, u"mnuFILE")->actions();
    QVERIFY(items.indexOf(control<QAction>(s.hiper, u"mnuMEIBO")) < items.indexOf(exportItem));
    QCOMPARE(items.last()->text(), u"終了(&X)"_s);

    // Declared after the rig, the dialog is destroyed before it, so it does not outlive the
    // services and the window it was given.
    ExportDialog d(s.env.services, test::awkwardClass(false), QString(), s.hiper);
    QCOMPARE(d.windowTitle(), u"書き出し"_s);
    QCOMPARE(d.accessibleName(), u"書き出し"_s);
    QCOMPARE(control<QComboBox>(&d, u"formatBox")->accessibleName(), u"形式"_s);
    QCOMPARE(control<QComboBox>(&d, u"encodingBox")->accessibleName(), u"文字コード"_s);
    QCOMPARE(control<QListWidget>(&d, u"columnList")->accessibleName(), u"列"_s);
    QCOMPARE(control<QComboBox>(&d, u"rowsBox")->accessibleName(), u"行"_s);
    QCOMPARE(control<QComboBox>(&d, u"lineBreakBox")->accessibleName(), u"所見の改行"_s);
    QCOMPARE(control<QPushButton>(&d, u"exportButton")->accessibleName(), u"書き出す"_s);
    QCOMPARE(control<QPushButton>(&d, u"exportButton")->text(), u"書き出す"_s);
    QVERIFY(control<QPushButton>(&d, u"exportButton")->isDefault());
    // Each field is reached by its label's key.
    for (QWidget *w : QList<QWidget *>{
             control<QComboBox>(&d, u"formatBox"), control<QComboBox>(&d, u"encodingBox"),
             control<QListWidget>(&d, u"columnList"), control<QComboBox>(&d, u"rowsBox"),
             control<QComboBox>(&d, u"lineBreakBox")}) {
        // A label's key moves the focus to its buddy, so one label whose buddy is this field is
        // enough.
        bool labelled = false;
        for (QLabel *l : d.findChildren<QLabel *>())
            labelled = labelled || l->buddy() == w;
        QVERIFY2(labelled, qPrintable(w->accessibleName()));
    }

    // The defaults: a workbook (no encoding to choose), 番号, 氏名, 所見, all 40, breaks kept.
    QCOMPARE(ExportFormat(control<QComboBox>(&d, u"formatBox")->currentData().toInt()),
             ExportFormat::Xlsx);
    QVERIFY(!control<QComboBox>(&d, u"encodingBox")->isEnabled());
    // The encoding box is disabled for a workbook but still holds UTF-8 with a BOM, which is what
    // a change to CSV then starts from.
    QCOMPARE(TextEncoding(control<QComboBox>(&d, u"encodingBox")->currentData().toInt()),
             TextEncoding::Utf8Bom);
    // Ties the dialog's first state to a default-constructed ExportOptions: a default changed in
    // one place and not in the other fails here.
    QCOMPARE(d.choices().options, ExportOptions());
    QCOMPARE(control<QListWidget>(&d, u"columnList")->count(), 4);
    QCOMPARE(control<QListWidget>(&d, u"columnList")->item(3)->text(), u"文字数"_s);
    QCOMPARE(control<QListWidget>(&d, u"columnList")->item(3)->checkState(), Qt::Unchecked);
    setChoice(control<QComboBox>(&d, u"formatBox"), int(ExportFormat::Csv));
    QVERIFY(control<QComboBox>(&d, u"encodingBox")->isEnabled());

    d.show();
    // The sizes below mean something only once the window is on screen and its layout has been
    // applied.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const QSize hint = d.sizeHint();
    QVERIFY(d.width() >= hint.width() && d.height() >= hint.height());
    // Nothing cut off: every combo box shows its longest entry.
    for (QComboBox *box : d.findChildren<QComboBox *>())
        QVERIFY2(box->width() >= box->minimumSizeHint().width(), qPrintable(box->accessibleName()));
    test::saveScreenshot(&d, u"export_dialog"_s);
}

void SheetIoTest::menuOpensTheDialogWithTheSetName()
{
    // The program as main puts it together: the sheet's menu item opens the dialog.
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto *hiper = static_cast<FrmHiper *>(&bench.frmHiper());
    SheetContent sheet = test::awkwardClass(false);
    // Triggers the menu item, presses export with no save answer queued, and returns the recorded
    // request split into title, suggested path and file filter. An empty list means that the
    // dialog never came up or no file name was asked for; the size checks after each call catch
    // that.
    auto askedName = [&] {
        // A QVERIFY that fails inside the timer leaves just the timer's lambda, so this flag
        // carries the news out to the enclosing one.
        bool seen = false;
        // The modal dialog is answered from inside its own event loop.
        QTimer::singleShot(0, this, [&] {
            auto *d = qobject_cast<ExportDialog *>(QApplication::activeModalWidget());
            QVERIFY(d);
            seen = true;
            d->exportClicked(); // the save dialog is answered with nothing: cancelled
            QVERIFY(d->isVisible());
            // The cancelled save leaves the dialog open, and trigger() below returns only after
            // the dialog's loop ends, so it has to be closed here.
            d->reject();
        });
        // Blocks until the dialog is closed. The timer must therefore be set beforehand, or
        // nothing would be there to answer it.
        control<QAction>(hiper, u"mnuExport")->trigger();
        if (!seen || env.fileDialogs.asked.isEmpty())
            return QStringList();
        return env.fileDialogs.asked.last().split(u'|');
    };
    // No set loaded: "所見.xlsx" in the documents folder (or home, where there is none).
    hiper->restoreSheet(QString(), sheet);
    QStringList asked = askedName();
    QCOMPARE(asked.size(), 3);
    QCOMPARE(asked[0], u"書き出し"_s);
    QCOMPARE(QFileInfo(asked[1]).fileName(), u"所見.xlsx"_s);
    QVERIFY(QFileInfo(QFileInfo(asked[1]).absolutePath()).isDir());
    QCOMPARE(asked[2], u"Excel ブック (*.xlsx)"_s);
    // With a set on the sheet the name carries it.
    hiper->restoreSheet(u"3年2組"_s, sheet);
    asked = askedName();
    QCOMPARE(asked.size(), 3);
    QCOMPARE(QFileInfo(asked[1]).fileName(), u"3年2組_所見.xlsx"_s);

    // A class protected with a passphrase: the dialog says the file it writes is not.
    for (bool protectedClass : {false, true}) {
        // The unprotected round has to come first: the key put into the bench's state is not taken
        // out again.
        if (protectedClass) {
            QString recoveryKey;
            const Result<SetKey> key =
                SetKey::create(u"さくら咲く 2027"_s, KdfCost::fastest(), &recoveryKey);
            if (!key)
                QSKIP("this build cannot protect class sets");
            bench.state().sheetKey = key.value();
        }
        bool shown = false;
        QTimer::singleShot(0, this, [&] {
            auto *d = qobject_cast<ExportDialog *>(QApplication::activeModalWidget());
            QVERIFY(d);
            // Read while the dialog is open, because isVisible() is false for a child of a closed
            // window. The text is checked in both rounds, so it must be in the label even when the
            // label is hidden.
            shown = control<QLabel>(d, u"clearNote")->isVisible();
            QVERIFY(control<QLabel>(d, u"clearNote")
                        ->text()
                        .contains(u"書き出すファイルは保護されません"_s));
            d->reject();
        });
        control<QAction>(hiper, u"mnuExport")->trigger();
        QCOMPARE(shown, protectedClass);
    }
}

// The blocks build on each other through the kept settings: first the default for a full roster,
// then a stray remark, then a missing roster against a stored choice, and last a choice made in
// the dialog. Moving a block changes what the later ones start from.
void SheetIoTest::rowsDefaultToTheRoster()
{
    Sheet s;
    SheetContent c = test::awkwardClass(false);
    QStringList names;
    for (int i = 1; i <= 35; ++i)
        names.append(u"児童"_s + QString::number(i));
    // 35 names for 40 rows leave rows 36 to 40 without a name, so the two row choices give
    // different counts.
    c.roster = names.join(u"\r\n"_s) + u"\r\n"_s;
    c.remarks[39].clear(); // no remark beyond the roster
    s.fill(c);
    const QString out = QDir(s.env.folder.path()).filePath(u"35.csv"_s);
    {
        ExportDialog d(s.env.services, s.hiper->sheetContent(), QString(), s.hiper);
        QCOMPARE(ExportRows(control<QComboBox>(&d, u"rowsBox")->currentData().toInt()),
                 ExportRows::Named);
        QCOMPARE(control<QComboBox>(&d, u"rowsBox")->currentText(),
                 u"名簿に名前のある児童だけ（35人）"_s);
        setChoice(control<QComboBox>(&d, u"formatBox"), int(ExportFormat::Csv));
        s.env.fileDialogs.saveAnswers.enqueue(out);
        d.exportClicked();
        QTRY_VERIFY(!d.isWriting());
        QVERIFY(s.informTexts().last().startsWith(u"35 人分の所見を書き出しました。"_s));
        // One header row and 35 pupils.
        QCOMPARE(readBack(out, ExportFormat::Csv).size(), 36);
    }
    // A remark in a row the roster does not name would be left out: all 40 are offered.
    SheetContent stray = c;
    // Index 37 is pupil 38, past the 35 names. The export above used the default rows without a
    // pick by the teacher, so it does not bind this dialog.
    stray.remarks[37] = u"名簿にない児童の所見"_s;
    {
        ExportDialog d(s.env.services, stray, QString(), s.hiper);
        QCOMPARE(ExportRows(control<QComboBox>(&d, u"rowsBox")->currentData().toInt()),
                 ExportRows::All);
    }
    // Without a roster, all 40, whatever was chosen before.
    SheetContent noRoster = c;
    noRoster.roster.clear();
    // Stores what an earlier export would have left behind, with rowsKept marking the row choice
    // as one to be kept.
    ExportChoices kept;
    kept.options.rows = ExportRows::Named;
    kept.rowsKept = true;
    QVERIFY(writeExportChoices(s.env.settings, kept));
    {
        ExportDialog d(s.env.services, noRoster, QString(), s.hiper);
        QCOMPARE(ExportRows(control<QComboBox>(&d, u"rowsBox")->currentData().toInt()),
                 ExportRows::All);
        // The choice for named pupils stays in the list with a count of 0, although it is not the
        // one selected.
        QCOMPARE(control<QComboBox>(&d, u"rowsBox")->itemText(1),
                 u"名簿に名前のある児童だけ（0人）"_s);
    }
    // What the teacher chose is kept: 全員 stays 全員 for the next export of a full roster.
    {
        // The same stray remark gave all 40 rows before. Now the stored choice of named pupils
        // outweighs it, which shows that a kept choice comes before the default worked out from
        // the content.
        ExportDialog d(s.env.services, stray, QString(), s.hiper);
        QCOMPARE(ExportRows(control<QComboBox>(&d, u"rowsBox")->currentData().toInt()),
                 ExportRows::Named);
        control<QComboBox>(&d, u"rowsBox")
            ->setCurrentIndex(control<QComboBox>(&d, u"rowsBox")->findData(int(ExportRows::All)));
        // QComboBox emits activated for a user's pick and not for setCurrentIndex, so the test
        // sends it to make this count as the teacher's choice.
        Q_EMIT control<QComboBox>(&d, u"rowsBox")
            ->activated(control<QComboBox>(&d, u"rowsBox")->currentIndex());
        s.env.fileDialogs.saveAnswers.enqueue(out);
        d.exportClicked();
        QTRY_VERIFY(!d.isWriting());
        QVERIFY(s.informTexts().last().startsWith(u"40 人分の所見を書き出しました。"_s));
    }
    // This is the sheet of 35 names without the stray remark, for which the first block got the
    // named rows by default. Getting all 40 now can come only from the kept choice.
    ExportDialog again(s.env.services, s.hiper->sheetContent(), QString(), s.hiper);
    QCOMPARE(ExportRows(control<QComboBox>(&again, u"rowsBox")->currentData().toInt()),
             ExportRows::All);
}

void SheetIoTest::exportWritesTheFile_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("file");
    // The encoding plays no part for a workbook; the column just needs a value.
    QTest::newRow("xlsx") << ExportFormat::Xlsx << TextEncoding::Utf8Bom << u"所見.xlsx"_s;
    QTest::newRow("CSV UTF-8") << ExportFormat::Csv << TextEncoding::Utf8Bom << u"所見.csv"_s;
    QTest::newRow("CSV Shift-JIS") << ExportFormat::Csv << TextEncoding::Cp932 << u"sjis.csv"_s;
    // The name has no extension, so the test expects the dialog to add the format's own.
    QTest::newRow("TSV, extension added")
        << ExportFormat::Tsv << TextEncoding::Utf8Bom << u"所見"_s;
}

// Runs one export per format from the button to the file, in three stages: the dialog while it
// writes, the file against the sheet, and the choices that a new dialog starts with.
void SheetIoTest::exportWritesTheFile()
{
    QFETCH(ExportFormat, format);
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, file);
    Sheet s;
    s.fill(test::awkwardClass(false));
    const QString out = QDir(s.env.folder.path()).filePath(file);
    // Works out the path the dialog should end up with: a name that already has a suffix stays as
    // it is, while 所見 gets a dot and the format's extension.
    const QString written =
        QFileInfo(out).suffix().isEmpty() ? out + u'.' + formatExtension(format) : out;
    // Exactly one answer is queued, so a second save question would find nothing and would also
    // show in the count of requests below.
    s.env.fileDialogs.saveAnswers.enqueue(out);
    ExportDialog d(s.env.services, s.hiper->sheetContent(), QString(), s.hiper);
    setChoice(control<QComboBox>(&d, u"formatBox"), int(format));
    setChoice(control<QComboBox>(&d, u"encodingBox"), int(encoding));
    d.show();
    QTest::mouseClick(control<QPushButton>(&d, u"exportButton"), Qt::LeftButton);
    // The file is written off the window's thread: the dialog answers meanwhile, says what
    // it does, and neither Esc nor a second click leaves or starts anything.
    QVERIFY(d.isWriting());
    QVERIFY(!control<QPushButton>(&d, u"exportButton")->isEnabled());
    QVERIFY(!control<QPushButton>(&d, u"cancelButton")->isEnabled());
    QCOMPARE(control<QLabel>(&d, u"noteLabel")->text(), u"書き出しています…"_s);
    if (format == ExportFormat::Xlsx)
        test::saveScreenshot(&d, u"export_dialog_writing"_s);
    // Esc normally rejects a QDialog, which here would close the window while its file is still
    // being written.
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(d.isVisible());
    // Calls the slot directly, past the disabled button, so the slot itself has to refuse. A
    // second save question would raise the count of requests to 2.
    d.exportClicked();
    QCOMPARE(s.env.fileDialogs.asked.size(), 1);
    // Runs the event loop until the writing thread has reported back; the result, the path and the
    // file are not settled before that.
    QTRY_VERIFY(!d.isWriting());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.writtenPath(), written);
    QVERIFY(QFileInfo::exists(written));
    // What the file holds is the sheet, by the program's own reader.
    const ExportTable expected =
        buildExportTable(pupilRows(s.hiper->sheetContent()), ExportOptions());
    TextTable back = readBack(written, format);
    for (QStringList &r : back) {
        // A row read back may lack its empty cells at the end, while the expected rows have three
        // cells throughout, so short rows are filled up before they are compared.
        while (r.size() < 3)
            r.append(QString());
    }
    // One header row and all 40 pupils, those without a name or a remark included.
    QCOMPARE(back.size(), 41);
    QCOMPARE(back.first(), expected.header());
    QCOMPARE(back.mid(1), expected.rows);
    // Row 1 is the first pupil and cell 2 the remark. The sheet's CR LF inside a remark comes back
    // as a single LF in each of the formats tested, and this literal text pins that independently
    // of buildExportTable.
    QCOMPARE(back[1][2],
             u"国語の音読に進んで取り組み、\n場面の様子を思い浮かべて読むことができました。"_s);
    QVERIFY(s.informTexts().last().contains(displayPath(written)));
    QVERIFY(s.informTexts().last().startsWith(u"40 人分の所見を書き出しました。"_s));
    // The next export starts where this one ended.
    ExportDialog again(s.env.services, s.hiper->sheetContent(), QString(), s.hiper);
    QCOMPARE(again.choices().format, format);
    QCOMPARE(again.choices().folder, QFileInfo(written).absolutePath());
    // A workbook has no encoding to choose, so just the text formats have one to compare.
    if (format != ExportFormat::Xlsx)
        QCOMPARE(again.choices().encoding, encoding);
}

void SheetIoTest::columnsInTheChosenOrder()
{
    Sheet s;
    s.fill(test::awkwardClass(false));
    const QString out = QDir(s.env.folder.path()).filePath(u"cols.csv"_s);
    s.env.fileDialogs.saveAnswers.enqueue(out);
    ExportDialog d(s.env.services, s.hiper->sheetContent(), QString(), s.hiper);
    setChoice(control<QComboBox>(&d, u"formatBox"), int(ExportFormat::Csv));
    setChoice(control<QComboBox>(&d, u"rowsBox"), int(ExportRows::Named));
    setChoice(control<QComboBox>(&d, u"lineBreakBox"), int(RemarkLineBreaks::FullWidthSpace));
    // 文字数 checked and moved to the top, 番号 left out.
    control<QListWidget>(&d, u"columnList")->item(3)->setCheckState(Qt::Checked);
    // The up button moves the current row, and checking an item does not make it current.
    control<QListWidget>(&d, u"columnList")->setCurrentRow(3);
    // Three steps take the item from row 3 to row 0. The list is then 文字数, 番号, 氏名, 所見.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(control<QPushButton>(&d, u"upButton"), Qt::LeftButton);
    QVERIFY(!control<QPushButton>(&d, u"upButton")->isEnabled());
    // Row 1 is 番号 by now, pushed down by the move; before the move it was 氏名.
    control<QListWidget>(&d, u"columnList")->item(1)->setCheckState(Qt::Unchecked);
    // Unchecked items drop out and the rest keep the order of the list, so the result starts with
    // the length column.
    QCOMPARE(d.choices().options.columns,
             (QList<ExportColumn>{ExportColumn::Length, ExportColumn::Name, ExportColumn::Remark}));
    d.exportClicked();
    QTRY_VERIFY(!d.isWriting());
    const TextTable back = readBack(out, ExportFormat::Csv);
    QCOMPARE(back.first(), (QStringList{u"文字数"_s, u"氏名"_s, u"所見"_s}));
    // Pupils with a name: 1, 2, 3 and 5.
    QCOMPARE(back.size(), 5);
    // The length counts the break as one character: 14 before it, 1 for the full-width space and
    // 23 after it make 38.
    QCOMPARE(
        back[1],
        (QStringList{
            u"38"_s, u"青木　一郎"_s,
            u"国語の音読に進んで取り組み、　場面の様子を思い浮かべて読むことができました。"_s}));
    // The fourth roster line is blank and its pupil is left out, so pupil 5 is in row 4 of the
    // file.
    QCOMPARE(back[4][1], u"髙橋　美咲"_s);
}

// Covers two questions that come before the file name is asked: characters the encoding cannot
// hold, and remarks over the limit. Each is refused once and the same dialog is then used again,
// which shows that a refusal loses nothing.
void SheetIoTest::questionsBeforeWriting()
{
    Sheet s;
    s.fill(test::awkwardClass(true));
    const QString out = QDir(s.env.folder.path()).filePath(u"q.csv"_s);
    // Shift-JIS cannot hold the emoji: asked, and いいえ writes nothing.
    {
        ExportDialog d(s.env.services, s.hiper->sheetContent(), QString(), s.hiper);
        setChoice(control<QComboBox>(&d, u"formatBox"), int(ExportFormat::Csv));
        setChoice(control<QComboBox>(&d, u"encodingBox"), int(TextEncoding::Cp932));
        s.env.dialogs.answers.enqueue(false);
        // The refused question ends the export before the save dialog, so this answer stays in the
        // queue and serves the UTF-8 attempt below.
        s.env.fileDialogs.saveAnswers.enqueue(out);
        d.exportClicked();
        QCOMPARE(s.env.dialogs.last()->kind, test::DialogCall::YesNo);
        QVERIFY(s.env.dialogs.last()->text.contains(u"「😀」"_s));
        QVERIFY(s.env.dialogs.last()->text.contains(u"Shift-JIS"_s));
        QVERIFY(s.env.fileDialogs.asked.isEmpty());
        QVERIFY(!QFileInfo::exists(out));
        // UTF-8 holds it: no question.
        s.env.dialogs.clear();
        setChoice(control<QComboBox>(&d, u"encodingBox"), int(TextEncoding::Utf8Bom));
        d.exportClicked();
        QTRY_VERIFY(!d.isWriting());
        // The single recorded call is the closing report, which proves that no question was asked
        // on the way.
        QCOMPARE(s.env.dialogs.calls.size(), 1);
        QCOMPARE(s.env.dialogs.last()->kind, test::DialogCall::Inform);
        QVERIFY(QFileInfo::exists(out));
    }
    // Remarks beyond the remark check's limit are listed, with 書き出す / やめる.
    QVERIFY(QFile::remove(out));
    // The limit is read from the remark check's own settings, so it is set before the dialog is
    // built. With lineBreak at 0 a break does not count.
    s.env.settings.setValue(u"Sazanami"_s, u"remarkcheck"_s, u"maxLength"_s, u"30"_s);
    s.env.settings.setValue(u"Sazanami"_s, u"remarkcheck"_s, u"lineBreak"_s, u"0"_s);
    s.env.dialogs.clear();
    s.env.fileDialogs.saveAnswers.enqueue(out);
    ExportDialog d(s.env.services, s.hiper->sheetContent(), QString(), s.hiper);
    setChoice(control<QComboBox>(&d, u"formatBox"), int(ExportFormat::Csv));
    s.env.dialogs.answers.enqueue(false);
    d.exportClicked();
    // This points into the recorded calls, so it is read in full before the next export records
    // another.
    const test::DialogCall *q = s.env.dialogs.last();
    QCOMPARE(q->kind, test::DialogCall::Choice);
    QCOMPARE(q->buttons, (QStringList{u"書き出す"_s, u"やめる"_s}));
    QVERIFY2(q->text.contains(u"上限文字数（30文字）"_s), qPrintable(q->text));
    // 14 characters before the break and 23 after it make 37, over the limit of 30. The break adds
    // nothing here, unlike in the 文字数 column.
    QVERIFY(q->text.contains(u"1番　青木　一郎（37文字）"_s));
    // Half-width characters count as half: 27 full-width ones and 14 half-width digits, commas and
    // spaces give 27 + 7 = 34.
    QVERIFY(q->text.contains(u"3番　上田,健太（34文字）"_s));
    QVERIFY(!q->text.contains(u"5番"_s)); // 22 characters
    QVERIFY(!QFileInfo::exists(out));
    // The save answer queued earlier is still unused, so agreeing to the question is enough for
    // this attempt to write the file.
    s.env.dialogs.answers.enqueue(true);
    d.exportClicked();
    QTRY_VERIFY(!d.isWriting());
    QVERIFY(QFileInfo::exists(out));
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

void SheetIoTest::formulasNeutralisedUnlessAsked()
{
    Sheet s;
    SheetContent c = test::awkwardClass(false);
    // The roster and the remark below supply cells that begin with =, @ and -, which a spreadsheet
    // could take for the start of a formula.
    c.roster = u"=HYPERLINK(\"http://example.com\",\"青木\")\r\n@井上\r\n"_s;
    c.remarks[1] = u"-よくできました。"_s;
    s.fill(c);
    const QString out = QDir(s.env.folder.path()).filePath(u"f.csv"_s);
    // Exports once to the same path with the given setting and reports by bool, since the bare
    // return in QVERIFY does not fit a lambda that yields a value. False covers a check box in the
    // wrong state, a write that did not finish in time and one that ended without the expected
    // path.
    auto exportOnce = [&](bool neutralise) {
        ExportDialog d(s.env.services, s.hiper->sheetContent(), QString(), s.hiper);
        setChoice(control<QComboBox>(&d, u"formatBox"), int(ExportFormat::Xlsx));
        // A workbook's cells are always text: nothing to choose there.
        if (control<QCheckBox>(&d, u"formulaBox")->isEnabled())
            return false;
        setChoice(control<QComboBox>(&d, u"formatBox"), int(ExportFormat::Csv));
        if (!control<QCheckBox>(&d, u"formulaBox")->isEnabled()
            || !control<QLabel>(&d, u"formulaNote")->text().contains(u"数式"_s))
            return false;
        control<QCheckBox>(&d, u"formulaBox")->setChecked(neutralise);
        s.env.fileDialogs.saveAnswers.enqueue(out);
        d.exportClicked();
        return QTest::qWaitFor([&] { return !d.isWriting(); }) && d.writtenPath() == out;
    };
    // On by default, for a teacher who never looked at it.
    {
        ExportDialog d(s.env.services, s.hiper->sheetContent(), QString(), s.hiper);
        QVERIFY(control<QCheckBox>(&d, u"formulaBox")->isChecked());
    }
    QVERIFY(exportOnce(true));
    TextTable back = readBack(out, ExportFormat::Csv);
    // The apostrophe goes in front and the rest of the cell stays unchanged. The pupil's number
    // further down gets none.
    QCOMPARE(back[1][1], u"'=HYPERLINK(\"http://example.com\",\"青木\")"_s);
    QCOMPARE(back[2][1], u"'@井上"_s);
    QCOMPARE(back[2][2], u"'-よくできました。"_s);
    QCOMPARE(back[1][0], u"1"_s);
    // Verbatim, for a school system that wants the exact text; the choice is kept.
    QVERIFY(exportOnce(false));
    // The second export has replaced the first file, so the cells must now come back without the
    // apostrophe.
    back = readBack(out, ExportFormat::Csv);
    QCOMPARE(back[1][1], u"=HYPERLINK(\"http://example.com\",\"青木\")"_s);
    QCOMPARE(back[2][2], u"-よくできました。"_s);
    ExportDialog again(s.env.services, s.hiper->sheetContent(), QString(), s.hiper);
    QVERIFY(!control<QCheckBox>(&again, u"formulaBox")->isChecked());
}

// Goes through the refusals in turn: an empty sheet, no column checked, and no named pupil for the
// chosen rows. None of them may reach the save dialog.
void SheetIoTest::refusalsKeepTheDialogOpen()
{
    Sheet s;
    {
        // An empty sheet has nothing to write.
        ExportDialog d(s.env.services, s.hiper->sheetContent(), QString(), s.hiper);
        d.exportClicked();
        QCOMPARE(s.env.dialogs.last()->text, u" 書き出す所見データがありません "_s);
        QCOMPARE(s.env.dialogs.last()->title, u" ノーデータ "_s);
    }
    // Without a roster there are remarks to export but no named rows, which the last refusal
    // needs.
    SheetContent remarksOnly = test::awkwardClass(false);
    remarksOnly.roster.clear();
    s.fill(remarksOnly);
    ExportDialog d(s.env.services, s.hiper->sheetContent(), QString(), s.hiper);
    d.show();
    for (int i = 0; i < control<QListWidget>(&d, u"columnList")->count(); ++i)
        control<QListWidget>(&d, u"columnList")->item(i)->setCheckState(Qt::Unchecked);
    d.exportClicked();
    QVERIFY(s.env.dialogs.last()->text.contains(u"書き出す列に 1 つ以上印を付けてください"_s));
    // One column is checked again so that the export gets past the column check and is stopped by
    // the rows.
    control<QListWidget>(&d, u"columnList")->item(0)->setCheckState(Qt::Checked);
    setChoice(control<QComboBox>(&d, u"rowsBox"), int(ExportRows::Named));
    d.exportClicked();
    QVERIFY(s.env.dialogs.last()->text.contains(u"クラス名簿に名前のある児童がいません"_s));
    QVERIFY(s.env.fileDialogs.asked.isEmpty());
    QVERIFY(d.isVisible());
    // Rejected is also the value a QDialog starts with, so together with the visible window this
    // says that the dialog was never accepted.
    QCOMPARE(d.result(), int(QDialog::Rejected));
}

void SheetIoTest::failedWriteNamesTheFile()
{
    Sheet s;
    s.fill(test::awkwardClass(false));
    const QString out = QDir(s.env.folder.path()).filePath(u"old.xlsx"_s);
    // Known bytes go into the target first, so the test can tell an untouched file from a partly
    // written or replaced one.
    QVERIFY(s.env.folder.write(u"old.xlsx"_s, "old workbook"));
    // Without write permission on the existing file, the export has to fail after the name has
    // been chosen.
    QVERIFY(QFile::setPermissions(out, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    s.env.fileDialogs.saveAnswers.enqueue(out);
    ExportDialog d(s.env.services, s.hiper->sheetContent(), QString(), s.hiper);
    d.show();
    d.exportClicked();
    QTRY_VERIFY(!d.isWriting());
    const test::DialogCall *c = s.env.dialogs.last();
    QCOMPARE(c->icon, MessageIcon::Warning);
    QVERIFY2(c->text.contains(displayPath(out)), qPrintable(c->text));
    QVERIFY(c->text.contains(u"元のファイルは変更されていません"_s));
    QCOMPARE(readAll(out), QByteArray("old workbook"));
    QVERIFY(d.isVisible());
    QVERIFY(d.writtenPath().isEmpty());
    // After a failure the dialog must be usable again: the button is enabled and the note has gone
    // back from the writing message to its usual text.
    QVERIFY(control<QPushButton>(&d, u"exportButton")->isEnabled());
    QCOMPARE(control<QLabel>(&d, u"noteLabel")->text(),
             u"「書き出す」を押すと、保存先のファイル名を尋ねます。"_s);
}

// Copies an empty sheet, a full one, the full one with stored choices, and finally with a failing
// clipboard. Both formats are taken from the environment's clipboard, so the session's own is not
// touched.
void SheetIoTest::clipboardHoldsBothFormats()
{
    Sheet s;
    control<QAction>(s.hiper, u"mnuCopyTable")->trigger();
    QCOMPARE(s.env.dialogs.last()->text, u" コピーする所見データがありません "_s);
    QVERIFY(s.env.clipboard.content.isEmpty());

    s.fill(test::awkwardClass(true));
    control<QAction>(s.hiper, u"mnuCopyTable")->trigger();
    const QString tsv = s.env.clipboard.content;
    const QString html = s.env.clipboard.html;
    // The remark is quoted because it holds a line break. Inside the cell the break is LF and
    // between rows it is CR LF, which keeps the two apart for a reader of the table.
    QVERIFY(tsv.startsWith(
        u"番号\t氏名\t所見\r\n1\t青木　一郎\t\"国語の音読に進んで取り組み、\n場面の様子"_s));
    const Result<TextTable> rows = parseDelimited(tsv, u'\t');
    QVERIFY(rows.ok());
    QCOMPARE(rows->size(), 41);
    // Row 6 is pupil 6, after the header. The emoji must survive, as no encoding is chosen for a
    // copy.
    QCOMPARE(rows->at(6)[2], u"笑顔😀で挨拶ができました。"_s);
    QCOMPARE(html.count(u"<tr>"_s), 41);
    QVERIFY(html.contains(
        u"国語の音読に進んで取り組み、<br style=\"mso-data-placement:same-cell;\">場面の様子"_s));
    QVERIFY(html.contains(u"&quot;井上&quot; 花子"_s) || html.contains(u"\"井上\" 花子"_s));
    QCOMPARE(s.env.dialogs.last()->title, u"コピー終了"_s);
    QVERIFY(s.env.dialogs.last()->text.startsWith(
        u"40 人分の所見を表の形でクリップボードにコピーしました。"_s));

    // The rows and line breaks of the last export hold for the copy too.
    ExportChoices c;
    // Written straight into the settings, as an export would leave them; the copy command has no
    // dialog of its own to set them in.
    c.options.rows = ExportRows::Named;
    c.rowsKept = true;
    c.options.lineBreaks = RemarkLineBreaks::Remove;
    QVERIFY(writeExportChoices(s.env.settings, c));
    control<QAction>(s.hiper, u"mnuCopyTable")->trigger();
    // A header and the named pupils 1, 2, 3 and 5 make five row ends. Breaks inside remarks are
    // removed, so they add nothing to the count.
    QCOMPARE(s.env.clipboard.content.count(u"\r\n"_s), 5);
    QVERIFY(s.env.clipboard.content.contains(u"取り組み、場面の様子"_s));

    s.env.clipboard.failNextSet = true;
    control<QAction>(s.hiper, u"mnuCopyTable")->trigger();
    QVERIFY(s.env.dialogs.last()->text.contains(u"クリップボードにコピーできませんでした"_s));
}

// Uses the program's real clipboard class and reads the result through Qt, so both formats have to
// be offered in one set of data; setting them one after the other would leave just the second.
void SheetIoTest::systemClipboardHoldsBothFormats()
{
    SystemClipboard cb;
    QVERIFY(cb.setTable(u"a\tb\r\n"_s, u"<table><tr><td>a</td><td>b</td></tr></table>"_s));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QVERIFY(data->hasText());
    QVERIFY(data->hasHtml());
    QCOMPARE(data->text(), u"a\tb\r\n"_s);
    // Looks for one cell instead of comparing the whole, because a platform's clipboard may wrap
    // HTML in markup of its own.
    QVERIFY(data->html().contains(u"<td>b</td>"_s));
    QCOMPARE(cb.text(), u"a\tb\r\n"_s);
}

void SheetIoTest::rosterFromSpreadsheets_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("roster"); // empty: refused, the roster stays
    QTest::addColumn<QString>("message");
    // The header picks out the 氏名 column, so numbers and readings are dropped. The comma inside
    // quotes belongs to the name and does not split it.
    QTest::newRow("CSV with header")
        << u"名簿.csv"_s
        << u"番号,氏名,ふりがな\r\n1,青木 一郎,あおき\r\n2,\"井上, 花子\",いのうえ\r\n"_s.toUtf8()
        << u"青木 一郎\n井上, 花子\n"_s << QString();
    // The bytes are Shift-JIS, and the family and given names from two columns are joined by a
    // full-width space.
    QTest::newRow("TSV two columns") << u"名簿.tsv"_s << test::sjis(u"姓\t名\r\n髙橋\t美咲\r\n"_s)
                                     << u"髙橋　美咲\n"_s << QString();
    // Empty bytes tell the test to build the workbook itself. Its blank middle row must stay as a
    // blank line, or the names after it would move up to another pupil's row.
    QTest::newRow("xlsx") << u"名簿.xlsx"_s << QByteArray() << u"青木\n\n上田\n"_s << QString();
    // The quote opened in row 2 is never closed, and the message has to name that row.
    QTest::newRow("unbalanced quote")
        << u"bad.csv"_s << QByteArray("1,aoki\r\n2,\"inoue\r\n") << QString()
        << u"2 行目の「\"」で始まる項目が閉じられていません"_s;
    // Starts with the signature of a zip package, as a real workbook does, but holds nothing
    // readable after it.
    QTest::newRow("corrupt workbook") << u"bad.xlsx"_s << QByteArray("PK\x03\x04garbage")
                                      << QString() << u"ブックが壊れているか"_s;
}

void SheetIoTest::rosterFromSpreadsheets()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, roster);
    QFETCH(QString, message);
    Sheet s;
    // Two old names that a refused file must leave in place and an accepted one must replace
    // completely.
    const QString before = u"旧1\n旧2\n"_s;
    control<RosterBox>(s.hiper, u"Text8")->setText(before);
    if (bytes.isEmpty()) {
        // One text column with a header and three rows, the middle one empty.
        const Result<QByteArray> book =
            workbookBytes(u"Sheet1"_s, {{u"氏名"_s, XlsxCellKind::Text, 10}},
                          {{u"青木"_s}, {QString()}, {u"上田"_s}});
        QVERIFY2(book.ok(), qPrintable(book.message()));
        bytes = *book;
    }
    QVERIFY(s.env.folder.write(file, bytes));
    s.hiper->mnuMEIBO_Click();
    frmFO *d = s.hiper->rosterDialog();
    QVERIFY(d);
    // The file type list offers the spreadsheets.
    control<QComboBox>(d, u"cboFileType")->setCurrentIndex(2);
    d->cboFileType_Click();
    QVERIFY(!control<QListWidget>(d, u"filF")->findItems(file, Qt::MatchExactly).isEmpty());
    control<QLineEdit>(d, u"txtFileName")->setText(file);
    QTest::mouseClick(control<QPushButton>(d, u"cmdOK"), Qt::LeftButton);
    // An empty expected roster stands for a refusal: the dialog stays open for another file, the
    // old names remain, and the message gives the reason.
    if (roster.isEmpty()) {
        QVERIFY(d->isVisible());
        QCOMPARE(control<RosterBox>(s.hiper, u"Text8")->text(), before);
        QVERIFY2(s.env.dialogs.last()->text.contains(message),
                 qPrintable(s.env.dialogs.last()->text));
        QVERIFY(s.env.dialogs.last()->text.contains(u"クラス名簿は変わっていません。"_s));
    } else {
        QVERIFY(!d->isVisible());
        QCOMPARE(control<RosterBox>(s.hiper, u"Text8")->text(), roster);
    }
}

// Takes a class of three fields through the dialog and back from a workbook, then checks that a
// later dialog repeats the chosen columns and that a class of one field keeps its short headings.
void SheetIoTest::fieldsAreColumns()
{
    test::TestEnv env;
    const ClassContent c = test::threeFieldClass(false);
    const QString out = QDir(env.folder.path()).filePath(u"fields.xlsx"_s);
    {
        ExportDialog d(env.services, c, u"3年2組"_s);
        // Every field's remark is offered checked, in the class's order, its 文字数 below.
        QCOMPARE(itemTexts(control<QListWidget>(&d, u"columnList")),
                 (QStringList{u"番号"_s, u"氏名"_s, u"総合所見"_s, u"特別の教科　道徳"_s,
                              u"外国語活動,英語"_s, u"総合所見の文字数"_s,
                              u"特別の教科　道徳の文字数"_s, u"外国語活動,英語の文字数"_s}));
        QCOMPARE(itemChecks(control<QListWidget>(&d, u"columnList")),
                 (QList<bool>{true, true, true, true, true, false, false, false}));
        // 道徳's count checked and moved beside it; 外国語活動 left out.
        control<QListWidget>(&d, u"columnList")->item(6)->setCheckState(Qt::Checked);
        // Two steps up take the count from row 6 to row 4, right after its remark in row 3. That
        // pushes 外国語活動 from row 4 to row 5, which is the row unchecked below.
        control<QListWidget>(&d, u"columnList")->setCurrentRow(6);
        QTest::mouseClick(control<QPushButton>(&d, u"upButton"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(&d, u"upButton"), Qt::LeftButton);
        control<QListWidget>(&d, u"columnList")->item(5)->setCheckState(Qt::Unchecked);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Every column in sight, none behind a scroll bar.
        QVERIFY(!control<QListWidget>(&d, u"columnList")->verticalScrollBar()->isVisible());
        test::saveScreenshot(&d, u"export_dialog_fields"_s);
        env.fileDialogs.saveAnswers.enqueue(out);
        d.exportClicked();
        QTRY_VERIFY(!d.isWriting());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // The file name offered carries the class's name.
        QCOMPARE(QFileInfo(env.fileDialogs.asked.last().split(u'|').value(1)).fileName(),
                 u"3年2組_所見.xlsx"_s);
    }
    TextTable back = readBack(out, ExportFormat::Xlsx);
    QCOMPARE(back.size(), 41);
    QCOMPARE(back[0], (QStringList{u"番号"_s, u"氏名"_s, u"総合所見"_s, u"特別の教科　道徳"_s,
                                   u"特別の教科　道徳の文字数"_s}));
    // The count includes the break as one character: 9 + 1 + 16 = 26.
    QCOMPARE(back[1],
             (QStringList{
                 u"1"_s, u"青木　一郎"_s,
                 u"国語の音読に進んで取り組み、\n場面の様子を思い浮かべて読むことができました。"_s,
                 u"友達の考えを聞き、\n自分の生き方を見つめ直しました。"_s, u"26"_s}));
    // A workbook's cell is text, so the leading = comes back without an apostrophe, although that
    // setting is on by default for CSV.
    QCOMPARE(back[40][3], u"=思いやりの大切さに気付きました。"_s);
    // The next export of the class offers the same columns.
    ExportDialog again(env.services, c, u"3年2組"_s);
    QCOMPARE(
        again.choices().options.columns,
        (QList<ExportColumn>{ExportColumn::Number, ExportColumn::Name, ExportColumn::remarkOf(0),
                             ExportColumn::remarkOf(1), ExportColumn::lengthOf(1)}));
    // The five chosen columns come first, in rows 0 to 4, so a column left out must follow them. A
    // missing one gives -1 and fails the same check.
    const qsizetype language =
        itemTexts(control<QListWidget>(&again, u"columnList")).indexOf(u"外国語活動,英語"_s);
    QVERIFY(language > 4);
    QCOMPARE(control<QListWidget>(&again, u"columnList")->item(int(language))->checkState(),
             Qt::Unchecked);

    // A class of one field is offered as it always was.
    ClassContent one;
    one.fields = {firstRemarkField()};
    one.remarks = {c.remarks[0]};
    one.roster = c.roster;
    ExportDialog single(env.services, one, u"3年1組"_s);
    QCOMPARE(itemTexts(control<QListWidget>(&single, u"columnList")),
             (QStringList{u"番号"_s, u"氏名"_s, u"所見"_s, u"文字数"_s}));
}

void SheetIoTest::fieldLimitsAskedBeforeWriting()
{
    // Each field is held to its own limit; the question names the field and the limit.
    test::TestEnv env;
    ClassContent c = test::threeFieldClass(false);
    // 101 characters against the field's limit of 100, just enough to be reported for pupil 2.
    c.remarks[1][1] = QString(101, u'あ');
    c.remarks[2][4] = u"あいうえおかきくけこさしすせそたちつてとな"_s; // 21 over 20
    const QString out = QDir(env.folder.path()).filePath(u"limits.csv"_s);
    ExportDialog d(env.services, c, u"3年2組"_s);
    setChoice(control<QComboBox>(&d, u"formatBox"), int(ExportFormat::Csv));
    env.dialogs.answers.enqueue(false);
    // Stays queued through the refused attempt and is used by the second one, after the two fields
    // have been left out.
    env.fileDialogs.saveAnswers.enqueue(out);
    d.exportClicked();
    const test::DialogCall *q = env.dialogs.last();
    QCOMPARE(q->kind, test::DialogCall::Choice);
    QVERIFY2(
        q->text.contains(u"2番　\"井上\" 花子　【特別の教科　道徳】（101文字／上限100文字）"_s),
        qPrintable(q->text));
    QVERIFY2(q->text.contains(u"5番　髙橋　美咲　【外国語活動,英語】（21文字／上限20文字）"_s),
             qPrintable(q->text));
    QVERIFY(!q->text.contains(u"【総合所見】"_s));
    // The question comes before the file name, so refusing it leaves no request and no file.
    QVERIFY(env.fileDialogs.asked.isEmpty());
    QVERIFY(!QFileInfo::exists(out));
    // With the two fields left out, there is nothing to ask.
    env.dialogs.clear();
    // Rows 3 and 4 are the remarks of the two later fields, after 番号, 氏名 and 総合所見. The limits
    // apply to the columns being written, so without these two the long remarks no longer matter.
    control<QListWidget>(&d, u"columnList")->item(3)->setCheckState(Qt::Unchecked);
    control<QListWidget>(&d, u"columnList")->item(4)->setCheckState(Qt::Unchecked);
    d.exportClicked();
    QTRY_VERIFY(!d.isWriting());
    QCOMPARE(env.dialogs.calls.size(), 1);
    QCOMPARE(env.dialogs.last()->kind, test::DialogCall::Inform);
    QCOMPARE(readBack(out, ExportFormat::Csv).first(),
             (QStringList{u"番号"_s, u"氏名"_s, u"総合所見"_s}));
}

// Calls the copy function directly with a class of three fields, without a screen or stored
// choices, so the default columns and rows apply.
void SheetIoTest::fieldsCopiedForSpreadsheets()
{
    test::TestEnv env;
    const ClassContent c = test::threeFieldClass(true);
    copyTableForSpreadsheet(env.services, c, nullptr);
    const Result<TextTable> rows = parseDelimited(env.clipboard.content, u'\t');
    QVERIFY(rows.ok());
    QCOMPARE(rows->size(), 41);
    QCOMPARE(rows->at(0), (QStringList{u"番号"_s, u"氏名"_s, u"総合所見"_s, u"特別の教科　道徳"_s,
                                       u"外国語活動,英語"_s}));
    QCOMPARE(rows->at(1)[4], u"英語で自己紹介😀"_s);
    // The tab inside the remark must not be taken for a column border, so the cell has to be
    // quoted on the way out for the parser to return it whole.
    QCOMPARE(rows->at(2)[4], u"Hello\tと元気に挨拶しました。"_s);
    const QString html = env.clipboard.html;
    QCOMPARE(html.count(u"<th"_s), 5);
    QVERIFY(html.contains(
        u"友達の考えを聞き、<br style=\"mso-data-placement:same-cell;\">自分の生き方"_s));
}

void SheetIoTest::sheetMenuExportsEveryField()
{
    // Screen ③ with three fields: its menu items export and copy every field.
    Sheet s;
    s.hiper->arrangeFields({s.hiper->fields().first(),
                            RemarkField{u"特別の教科　道徳"_s, RemarkLimit{100, 0, 0}, QString()},
                            RemarkField{u"外国語活動"_s, RemarkLimit{100, 0, 0}, QString()}},
                           {0, -1, -1});
    // Filled while the first field is the one shown, so the awkward remarks end up under 総合所見, as
    // the exported rows confirm below.
    s.fill(test::awkwardClass(false));
    // setPupilRemark takes no field, so the field has to be made current first. Index 1 is pupil
    // 2.
    s.hiper->setCurrentField(2);
    s.hiper->setPupilRemark(1, u"英語で元気に挨拶しました。"_s);
    s.hiper->setCurrentField(1); // the field shown is not what is exported: every field is

    control<QAction>(s.hiper, u"mnuCopyTable")->trigger();
    const Result<TextTable> copied = parseDelimited(s.env.clipboard.content, u'\t');
    QVERIFY(copied.ok());
    QCOMPARE(copied->at(0), (QStringList{u"番号"_s, u"氏名"_s, u"総合所見"_s, u"特別の教科　道徳"_s,
                                         u"外国語活動"_s}));
    // Row 2 is pupil 2, after the header. value() gives an empty string for a missing cell, so a
    // short row fails the comparison and does not read past the end.
    QCOMPARE(copied->at(2).value(4), u"英語で元気に挨拶しました。"_s);

    const QString out = QDir(s.env.folder.path()).filePath(u"three.xlsx"_s);
    s.env.fileDialogs.saveAnswers.enqueue(out);
    QStringList offered;
    // The modal dialog opened below is answered from this timer. Nothing closes it by hand: a
    // successful export accepts it, which ends its loop.
    QTimer::singleShot(0, this, [&] {
        auto *d = qobject_cast<ExportDialog *>(QApplication::activeModalWidget());
        QVERIFY(d);
        offered = itemTexts(control<QListWidget>(d, u"columnList"));
        d->exportClicked();
    });
    control<QAction>(s.hiper, u"mnuExport")->trigger();
    QVERIFY(offered.contains(u"外国語活動の文字数"_s));
    // No wait is needed here, because trigger() has returned only after the dialog was accepted,
    // and that happens once the file is written.
    const TextTable back = readBack(out, ExportFormat::Xlsx);
    QCOMPARE(back.size(), 41);
    // The file and the clipboard must carry the same headings, so both commands see the same
    // fields.
    QCOMPARE(back[0], copied->at(0));
    QCOMPARE(back[1].value(2),
             u"国語の音読に進んで取り組み、\n場面の様子を思い浮かべて読むことができました。"_s);
    QCOMPARE(back[2].value(4), u"英語で元気に挨拶しました。"_s);
}

QTEST_MAIN(SheetIoTest)
#include "tst_sheetio.moc"
