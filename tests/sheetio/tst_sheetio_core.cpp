// The class table out to CSV, TSV and Excel and back through the program's own readers;
// rosters in from CSV, TSV and Excel files, and the messages for files that cannot be used.
#include "platform/core/Cp932.h"
#include "platform/core/DisplayPath.h"
#include "remarkcheck/core/RemarkChecker.h"
#include "sheetio/core/DelimitedText.h"
#include "sheetio/core/ExportChoices.h"
#include "sheetio/core/ExportTable.h"
#include "sheetio/core/SheetExport.h"
#include "sheetio/core/SpreadsheetRoster.h"
#include "sheetio/core/XlsxExport.h"
#include "sheetio/core/XlsxReader.h"
#include "sheetio/core/XlsxWriterLibrary.h"
#include "tests/sheetio/AwkwardClass.h"
#include "tests/support/core/MemorySettings.h"
#include "tests/support/core/TempAppFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <minizip/zip.h>

using namespace Qt::StringLiterals;
using namespace kotopal;

// Runs the sheet export and roster import functions through Qt Test, mostly by writing a table
// with the exporter and reading it back with the program's own readers. A slot whose name ends in
// _data fills a table of cases, and the slot of the same name without the ending runs once per
// row, fetching the columns by name. The enums and table types have to be declared as metatypes
// before they can travel in those columns. Small helpers build workbooks, zips and raw files in
// temporary folders, so that faulty input can be made on the spot. Tests share no state: each
// makes its own folder, table or in-memory settings.
Q_DECLARE_METATYPE(kotopal::ExportFormat)
Q_DECLARE_METATYPE(kotopal::TextEncoding)
Q_DECLARE_METATYPE(kotopal::TextTable)
Q_DECLARE_METATYPE(kotopal::RemarkLineBreaks)
Q_DECLARE_METATYPE(kotopal::FormulaCells)

namespace {

// Keeps the order of the class's fields, because buildExportTable finds the name for remarkOf(n)
// and lengthOf(n) by position in this list. Sorted or filtered names would put the wrong titles
// over the remarks.
QStringList fieldNamesOf(const ClassContent &c)
{
    QStringList names;
    for (const RemarkField &f : c.fields)
        names.append(f.name);
    return names;
}

// The order is fixed on purpose: the round trip looks cells up by position, so the number must
// stay at index 0, the name at 1, the remark at 2 and the character count at 3.
ExportOptions allColumns()
{
    ExportOptions o;
    o.columns = {ExportColumn::Number, ExportColumn::Name, ExportColumn::Remark,
                 ExportColumn::Length};
    return o;
}

// The header and rows as a reader gives them back, rows filled out to the header's width
// (a workbook's row ends at its last filled cell).
TextTable asWritten(const ExportTable &t)
{
    // The header becomes row 0, which moves the pupils up by one: pupil 1 is all[1] and pupil 40
    // is all[40]. The cell checks after a round trip rely on this.
    TextTable all{t.header()};
    all += t.rows;
    return all;
}

// Works on its own copy and only lengthens rows: with a width of 4, a row of three cells gains one
// empty string. A row that is too wide is left as it is, so surplus cells from a reader still make
// the comparison fail.
TextTable padded(TextTable rows, qsizetype width)
{
    for (QStringList &r : rows) {
        while (r.size() < width)
            r.append(QString());
    }
    return rows;
}

// A file that cannot be opened gives the same empty array as an empty file. Callers therefore
// compare with content that is not empty, such as "old", or pass the bytes to a reader that
// reports them.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening for writing alone truncates a file that is already there, so the old content is gone
// even if the new bytes are shorter. An empty array counts as success, since 0 bytes written
// equals its size. The file is closed when f leaves the scope, before the caller reads it back.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// An .xlsx file written by libxlsxwriter (it stores every text as a shared string): the
// first row as the header, cells that are numbers as numbers.
bool writeWorkbook(const QString &path, const TextTable &rows,
                   const QString &sheetName = u"Sheet1"_s)
{
    // Every column is declared as a number column, also those holding names; the roster tests read
    // such names back, so text in a number column has to come through as text. With no rows at all
    // both the columns and rows.mid(1) are empty, and the result is a workbook with a blank sheet.
    QList<XlsxColumn> columns;
    if (!rows.isEmpty()) {
        for (const QString &title : rows.first())
            columns.append({title, XlsxCellKind::Number, 10});
    }
    const Result<QByteArray> bytes = workbookBytes(sheetName, columns, rows.mid(1));
    // The caller sees only false, so the reason is printed here; otherwise a writer library that
    // fails to load would look like a mistake in the test.
    if (!bytes)
        qWarning("%s", qPrintable(bytes.message()));
    return bytes && writeBytes(path, *bytes);
}

// A zip of `entries` written by minizip's zip: deflated, or stored as they are; encrypted
// with `password` when one is given.
bool writeZip(const QString &path, const QList<std::pair<QString, QByteArray>> &entries,
              int method = Z_DEFLATED, const char *password = nullptr)
{
    // Creates the archive anew, replacing a file of the same path. minizip takes a byte string,
    // hence encodeName, which turns the path into the form the file system expects.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    // Once one step fails, the && chain skips the remaining calls and entries, but the loop still
    // ends normally so that the archive can be closed below.
    bool ok = true;
    for (const auto &[name, bytes] : entries) {
        // The zeroed info leaves the entry without a date. Negative window bits ask zlib for a
        // bare deflate stream without its own header, which is what the zip format holds. A method
        // of 0 stores the bytes as they are, and a null password leaves the entry unencrypted.
        zip_fileinfo info{};
        ok = ok
             && zipOpenNewFileInZip3_64(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr,
                                        0, nullptr, method, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                                        DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, password, 0, 0)
                    == ZIP_OK
             && zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())) == ZIP_OK
             && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands first in the condition because it must run even when an entry failed: it
    // writes the archive's directory and releases the handle. With ok in front, a failure would
    // leave the file open and the temporary folder might not be removable.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// A minimal workbook as other programs write it: the sheet's texts as inline strings, a
// phonetic guide beside a name, a cell left out between two filled ones.
bool writeInlineWorkbook(const QString &path, const QByteArray &sheetXml, int method = Z_DEFLATED,
                         const char *password = nullptr)
{
    // The parts form a chain that a reader has to walk: _rels/.rels leads to xl/workbook.xml,
    // whose one sheet carries rId7, and the workbook's own relationships turn rId7 into
    // worksheets/data.xml, a path relative to xl/. The caller supplies just the last part. The
    // sheet's name is fixed here, and the case with cells only far right expects to see it in its
    // message.
    return writeZip(
        path,
        {
            {u"[Content_Types].xml"_s,
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/worksheets/data.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
             "</Types>"},
            {u"_rels/.rels"_s,
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
             "</Relationships>"},
            {u"xl/workbook.xml"_s,
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"\xE5\x90\x8D\xE7\xB0\xBF\" sheetId=\"1\" r:id=\"rId7\"/></sheets></workbook>"},
            // The sheet's part is not named sheet1.xml: the reader has to follow the relationship.
            {u"xl/_rels/workbook.xml.rels"_s,
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/data.xml\"/>"
             "</Relationships>"},
            {u"xl/worksheets/data.xml"_s, sheetXml},
        },
        method, password);
}

// The rows are pasted in without escaping, so the caller must hand over well-formed XML in UTF-8.
// Row and cell references may be missing; a reader then has to place cells by their order.
QByteArray inlineSheet(const QByteArray &rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
           + rows + "</sheetData></worksheet>";
}

// Numbers the names from 1 so that each is different: a lost, doubled or swapped pupil shows up in
// a comparison, which equal names would hide.
QStringList names(int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l.append(u"児童"_s + QString::number(i));
    return l;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here, pairing each with its _data slot by name. A new case table must keep that naming, or its
// test runs without data and QFETCH fails. The class has no members, so a slot can be run alone
// from the command line.
class SheetIoCoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void fileBytes();
    void cp932SubstitutesWhatItCannotHold();
    void formulaCells_data();
    void formulaCells();
    void formulasInTextFiles_data();
    void formulasInTextFiles();
    void workbookRefusesAnOverlongCell();
    void writerLibraryThatCannotBeUsed_data();
    void writerLibraryThatCannotBeUsed();
    void csvQuoting_data();
    void csvQuoting();
    void parse_data();
    void parse();
    void unbalancedQuoteNamesItsLine_data();
    void unbalancedQuoteNamesItsLine();
    void decode_data();
    void decode();
    void tableOptions();
    void lineBreakModes_data();
    void lineBreakModes();
    void lengthColumnCountsAsTheCheck_data();
    void lengthColumnCountsAsTheCheck();
    void defaultFileNames();
    void clipboardFormats();
    void failedWriteKeepsOldFile();
    void rosterColumns_data();
    void rosterColumns();
    void rosterKeepsFortyAndCountsTheRest();
    void rosterFiles_data();
    void rosterFiles();
    void rosterFileErrors_data();
    void rosterFileErrors();
    void choicesAreKept();
    void overLimit();
    // A class of several fields.
    void classTable();
    void classRoundTrip_data();
    void classRoundTrip();
    void fieldNamesInTextFilesAreNoFormulas_data();
    void fieldNamesInTextFilesAreNoFormulas();
    void fieldChoicesAreKept();
    void fieldsOverLimit();
    void initialRowsSeeEveryField();
};

// The emoji goes only into the UTF-8 and workbook cases. Code page 932 has no 😀 and would write a
// question mark, so the cell could not come back equal to the table.
void SheetIoCoreTest::roundTrip_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<bool>("emoji");
    QTest::newRow("CSV UTF-8") << ExportFormat::Csv << TextEncoding::Utf8Bom << true;
    QTest::newRow("CSV Shift-JIS") << ExportFormat::Csv << TextEncoding::Cp932 << false;
    QTest::newRow("TSV UTF-8") << ExportFormat::Tsv << TextEncoding::Utf8Bom << true;
    QTest::newRow("TSV Shift-JIS") << ExportFormat::Tsv << TextEncoding::Cp932 << false;
    QTest::newRow("xlsx") << ExportFormat::Xlsx << TextEncoding::Utf8Bom << true;
}

// Builds one table of forty pupils, writes it to disk, reads the bytes back by the path that fits
// the format and compares whole tables. The detour through a real file also covers the Japanese
// file name and writeExport itself.
void SheetIoCoreTest::roundTrip()
{
    QFETCH(ExportFormat, format);
    QFETCH(TextEncoding, encoding);
    QFETCH(bool, emoji);
    const ExportTable table = buildExportTable(pupilRows(test::awkwardClass(emoji)), allColumns());
    QCOMPARE(table.rows.size(), 40);
    // Without the emoji each character of the sample has to exist in code page 932, or the
    // Shift-JIS cases would fail for a reason that has nothing to do with the export. With the
    // emoji this line passes whatever the list holds; its content is checked in the substitution
    // test.
    QVERIFY(tableUnmappable(table).isEmpty() || emoji);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"組_所見."_s + formatExtension(format));
    const Result<> written = writeExport(path, table, format, encoding);
    QVERIFY2(written.ok(), qPrintable(written.message()));

    const QByteArray bytes = readAll(path);
    TextTable back;
    if (format == ExportFormat::Xlsx) {
        const Result<XlsxSheet> sheet = readFirstSheet(bytes);
        QVERIFY2(sheet.ok(), qPrintable(sheet.message()));
        QCOMPARE(sheet->name, u"所見"_s);
        // Padding is needed for the workbook alone: a text file writes separators for its empty
        // cells, while a sheet's row stops at its last filled cell.
        back = padded(sheet->rows, table.columns.size());
    } else {
        const Result<QString> text = decodeTableText(bytes);
        QVERIFY2(text.ok(), qPrintable(text.message()));
        // The separator must match the format that was written. The parser does not detect it:
        // with a comma, a TSV row would come back as one cell or be split inside a name such as
        // 上田,健太.
        const Result<TextTable> parsed =
            parseDelimited(*text, format == ExportFormat::Csv ? u',' : u'\t');
        QVERIFY2(parsed.ok(), qPrintable(parsed.message()));
        back = *parsed;
    }
    QCOMPARE(back, asWritten(table));
    // The cells themselves, not only the agreement of writer and reader.
    QCOMPARE(back[1][2],
             u"国語の音読に進んで取り組み、\n場面の様子を思い浮かべて読むことができました。"_s);
    // These cells each carry one difficulty in a known place: quotes around a name, a comma in a
    // name, a pupil without a name, a full-width space beside a rare character, a blank line
    // inside a remark, and spaces at both ends that must not be trimmed. The last one shows that
    // row 40 arrived.
    QCOMPARE(back[2][1], u"\"井上\" 花子"_s);
    QCOMPARE(back[3][1], u"上田,健太"_s);
    QCOMPARE(back[4][1], QString());
    QCOMPARE(back[5][1], u"髙橋　美咲"_s);
    QCOMPARE(back[4][2], u"①から⑩までの手順を整理して発表しました。\n\n三行目です。"_s);
    QCOMPARE(back[7][2], u"  前後に空白のある所見  "_s);
    QCOMPARE(back[40][0], u"40"_s);
    if (emoji)
        QCOMPARE(back[6][2], u"笑顔😀で挨拶ができました。"_s);
}

// Fixes the exact bytes, which a round trip cannot do, as a writer and reader that share a mistake
// still agree. Rows end in CR LF, including the last, while the break inside a cell is a bare LF
// within quotes. UTF-8 text starts with a byte order mark.
void SheetIoCoreTest::fileBytes()
{
    ExportOptions o;
    o.columns = {ExportColumn::Name, ExportColumn::Remark};
    ExportTable t;
    // The table is filled by hand, so the cells of each row must follow the order and number of
    // the columns; nothing here derives one from the other.
    t.columns = o.columns;
    t.rows = {{u"髙橋"_s, u"①\n②"_s}};
    const Result<QByteArray> utf8 = exportBytes(t, ExportFormat::Csv, TextEncoding::Utf8Bom);
    QVERIFY(utf8.ok());
    QCOMPARE(*utf8, QByteArray("\xEF\xBB\xBF") + u"氏名,所見\r\n髙橋,\"①\n②\"\r\n"_s.toUtf8());
    const Result<QByteArray> sjisCsv = exportBytes(t, ExportFormat::Csv, TextEncoding::Cp932);
    QVERIFY(sjisCsv.ok());
    // ① is in the NEC row and 髙 in the IBM rows of code page 932, no byte order mark.
    QCOMPARE(
        *sjisCsv,
        QByteArray(
            "\x8E\x81\x96\xBC,\x8F\x8A\x8C\xA9\r\n\xFB\xFC\x8B\xB4,\"\x87\x40\n\x87\x41\"\r\n"));
    const Result<QByteArray> tsv = exportBytes(t, ExportFormat::Tsv, TextEncoding::Cp932);
    QVERIFY(tsv.ok());
    QCOMPARE(
        *tsv,
        QByteArray(
            "\x8E\x81\x96\xBC\t\x8F\x8A\x8C\xA9\r\n\xFB\xFC\x8B\xB4\t\"\x87\x40\n\x87\x41\"\r\n"));
    // The text encoding is passed for a workbook too and must not turn it into text: the result
    // still starts with the signature of a zip entry.
    const Result<QByteArray> xlsx = exportBytes(t, ExportFormat::Xlsx, TextEncoding::Cp932);
    QVERIFY(xlsx.ok());
    QVERIFY(xlsx->startsWith("PK\x03\x04"));
}

// A character that the code page lacks does not make the export fail: it is replaced, and
// tableUnmappable names it. The list holds whole code points, so 😀, which takes two QChars, is
// reported once.
void SheetIoCoreTest::cp932SubstitutesWhatItCannotHold()
{
    const ExportTable table =
        buildExportTable(pupilRows(test::awkwardClass(true)), ExportOptions());
    QCOMPARE(tableUnmappable(table), QList<char32_t>{U'😀'});
    const Result<QByteArray> bytes = exportBytes(table, ExportFormat::Csv, TextEncoding::Cp932);
    QVERIFY(bytes.ok());
    const QString back = decodeCp932(*bytes).text;
    // One question mark stands for the emoji, not two for its two UTF-16 halves. 髙, which plain
    // Shift-JIS lacks but code page 932 has, must come through unchanged.
    QVERIFY(back.contains(u"笑顔?で挨拶"_s));
    QVERIFY(back.contains(u"髙橋さんと協力し"_s));
}

// Only the first character decides: one of = + - @, a tab or a CR gets an apostrophe in front. The
// same signs further in, after a space or in full-width form leave the cell alone, and a cell that
// already starts with an apostrophe does not get a second one.
void SheetIoCoreTest::formulaCells_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("written");
    QTest::newRow("=") << u"=HYPERLINK(\"http://example.com\",\"a\")"_s
                       << u"'=HYPERLINK(\"http://example.com\",\"a\")"_s;
    QTest::newRow("+") << u"+81 3 1234"_s << u"'+81 3 1234"_s;
    QTest::newRow("-") << u"-2+3"_s << u"'-2+3"_s;
    QTest::newRow("@") << u"@SUM(A1:A2)"_s << u"'@SUM(A1:A2)"_s;
    QTest::newRow("tab") << u"\t=1+1"_s << u"'\t=1+1"_s;
    QTest::newRow("CR") << u"\r=1+1"_s << u"'\r=1+1"_s;
    QTest::newRow("inside") << u"a=b+c"_s << u"a=b+c"_s;
    QTest::newRow("leading space") << u" =1"_s << u" =1"_s;
    QTest::newRow("full-width") << u"＝１＋１"_s << u"＝１＋１"_s;
    QTest::newRow("already quoted") << u"'=1"_s << u"'=1"_s;
    QTest::newRow("empty") << QString() << QString();
}

void SheetIoCoreTest::formulaCells()
{
    QFETCH(QString, cell);
    QFETCH(QString, written);
    QCOMPARE(neutralisedCell(cell), written);
}

// The expected cells leave out the number column, which the test puts in front itself. A remark
// that merely opens with a dash, as in -よくできました, is treated like a formula too, which a teacher
// will notice when the file is opened as text.
void SheetIoCoreTest::formulasInTextFiles_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<FormulaCells>("formulas");
    QTest::addColumn<QStringList>("back"); // the name and the remark as a reader sees them
    const QString name = u"=HYPERLINK(\"http://example.com\",\"青木\")"_s;
    QTest::newRow("CSV") << ExportFormat::Csv << FormulaCells::Neutralise
                         << QStringList{u"'"_s + name, u"'-よくできました"_s};
    QTest::newRow("TSV") << ExportFormat::Tsv << FormulaCells::Neutralise
                         << QStringList{u"'"_s + name, u"'-よくできました"_s};
    QTest::newRow("CSV verbatim") << ExportFormat::Csv << FormulaCells::Verbatim
                                  << QStringList{name, u"-よくできました"_s};
    // A workbook's cells are text cells, never formulas: nothing is added.
    QTest::newRow("xlsx") << ExportFormat::Xlsx << FormulaCells::Neutralise
                          << QStringList{name, u"-よくできました"_s};
}

// Checks that the export applies the rule to cells and that the result survives quoting. The name
// holds quotes and a comma, so in CSV it is a quoted field, and the apostrophe has to land inside
// the quotes: only then does the parser return it as the first character of the cell.
void SheetIoCoreTest::formulasInTextFiles()
{
    QFETCH(ExportFormat, format);
    QFETCH(FormulaCells, formulas);
    QFETCH(QStringList, back);
    ExportTable t;
    t.columns = {ExportColumn::Number, ExportColumn::Name, ExportColumn::Remark};
    t.rows = {{u"1"_s, u"=HYPERLINK(\"http://example.com\",\"青木\")"_s, u"-よくできました"_s}};
    const Result<QByteArray> bytes = exportBytes(t, format, TextEncoding::Utf8Bom, formulas);
    QVERIFY(bytes.ok());
    TextTable read;
    if (format == ExportFormat::Xlsx) {
        const Result<XlsxSheet> sheet = readFirstSheet(*bytes);
        QVERIFY(sheet.ok());
        read = sheet->rows;
    } else {
        const Result<TextTable> parsed = parseDelimited(decodeTableText(*bytes).value(),
                                                        format == ExportFormat::Csv ? u',' : u'\t');
        QVERIFY(parsed.ok());
        read = *parsed;
    }
    QCOMPARE(read.size(), 2);
    QCOMPARE(read[0], t.header()); // the header is the program's own
    QCOMPARE(read[1], QStringList{u"1"_s} + back);
}

// Tests both sides of Excel's limit of 32,767 characters in a cell. The limit counts characters,
// not bytes: 32,767 times あ is 98,301 bytes in UTF-8 and still accepted, while one more character
// is refused with an error that states the limit.
void SheetIoCoreTest::workbookRefusesAnOverlongCell()
{
    ExportTable t;
    t.columns = {ExportColumn::Number, ExportColumn::Remark};
    t.rows = {{u"1"_s, QString(32767, u'あ')}};
    QVERIFY(xlsxBytes(t).ok());
    t.rows = {{u"1"_s, QString(32768, u'あ')}};
    const Result<QByteArray> r = xlsxBytes(t);
    QVERIFY(!r.ok());
    QCOMPARE(r.error().code, ErrorCode::InvalidContent);
    QVERIFY2(r.error().reason.contains(u"32767 文字"_s), qPrintable(r.error().reason));
    QTemporaryDir dir;
    const QString path = dir.filePath(u"long.xlsx"_s);
    // The content is refused before the target is touched: a file already at the path keeps its
    // bytes. The message of writeExport must also name the path, which xlsxBytes alone cannot
    // know.
    QVERIFY(writeBytes(path, "old"));
    const Result<> w = writeExport(path, t, ExportFormat::Xlsx, TextEncoding::Utf8Bom);
    QVERIFY(!w.ok());
    QVERIFY(w.message().contains(displayPath(path)));
    QCOMPARE(readAll(path), QByteArray("old"));
}

// Two ways to fail are kept apart: a name that cannot be loaded, and a library that loads but
// lacks the expected functions. An empty second column means that only the library's name is
// expected in the message.
void SheetIoCoreTest::writerLibraryThatCannotBeUsed_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("named"); // what the message must name besides the library
    QTest::newRow("not there") << u"libkotopal-no-such-library.so.9"_s << QString();
    // A library that loads but is not libxlsxwriter: the first function it lacks is named.
#ifdef Q_OS_WIN
    QTest::newRow("another library") << u"kernel32.dll"_s << u"workbook_new_opt"_s;
#else
    QTest::newRow("another library") << u"libz.so.1"_s << u"workbook_new_opt"_s;
#endif
}

// The library is looked up at run time by the name given, so its absence has to be an ordinary
// error result and not a failure to start. The user needs the library's name to put it right,
// hence the check that the message contains it.
void SheetIoCoreTest::writerLibraryThatCannotBeUsed()
{
    QFETCH(QString, library);
    QFETCH(QString, named);
    const Result<XlsxWriterLibrary> r = openXlsxWriterLibrary(library);
    QVERIFY(!r.ok());
    const QString message = r.message();
    QVERIFY2(message.contains(library), qPrintable(message));
    QVERIFY2(message.contains(u"読み込めませんでした"_s), qPrintable(message));
    if (!named.isEmpty())
        QVERIFY2(message.contains(named), qPrintable(message));
}

// A field is quoted only when it holds the separator, a quote or a line break, and a quote inside
// is doubled. Spaces and, with a comma as separator, tabs need no quotes. The result has no line
// ending, which whoever joins the rows has to add.
void SheetIoCoreTest::csvQuoting_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("row");
    QTest::newRow("plain") << QStringList{u"a"_s, u"b"_s} << u"a,b"_s;
    QTest::newRow("empty fields") << QStringList{QString(), QString(), u"c"_s} << u",,c"_s;
    QTest::newRow("comma") << QStringList{u"3,000"_s} << u"\"3,000\""_s;
    QTest::newRow("quotes doubled") << QStringList{u"「\"あ\"」"_s} << u"\"「\"\"あ\"\"」\""_s;
    QTest::newRow("line break") << QStringList{u"一\n二"_s} << u"\"一\n二\""_s;
    QTest::newRow("CR LF in a cell becomes LF") << QStringList{u"一\r\n二"_s} << u"\"一\n二\""_s;
    QTest::newRow("spaces kept unquoted") << QStringList{u" a "_s} << u" a "_s;
    QTest::newRow("tab is no separator in CSV") << QStringList{u"a\tb"_s} << u"a\tb"_s;
}

void SheetIoCoreTest::csvQuoting()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, row);
    QCOMPARE(delimitedRow(fields, u','), row);
}

// CR LF, LF and a lone CR each end a row, and a break at the very end does not start another. An
// empty line is a row of one empty field, whereas empty text gives no rows at all. Inside quotes
// the breaks belong to the field and become LF, so x CR LF y CR z is read as three lines joined by
// LF.
void SheetIoCoreTest::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<TextTable>("rows");
    QTest::newRow("CR LF rows") << u"a,b\r\nc,d\r\n"_s << QChar(u',')
                                << TextTable{{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}};
    QTest::newRow("no final break")
        << u"a,b\r\nc"_s << QChar(u',') << TextTable{{u"a"_s, u"b"_s}, {u"c"_s}};
    QTest::newRow("LF and lone CR rows")
        << u"a\nb\rc"_s << QChar(u',') << TextTable{{u"a"_s}, {u"b"_s}, {u"c"_s}};
    QTest::newRow("empty line keeps its row")
        << u"a\r\n\r\nb\r\n"_s << QChar(u',') << TextTable{{u"a"_s}, {QString()}, {u"b"_s}};
    QTest::newRow("trailing separator")
        << u"a,\r\n"_s << QChar(u',') << TextTable{{u"a"_s, QString()}};
    QTest::newRow("quoted separator, quote, breaks")
        << u"\"1,2\",\"say \"\"hi\"\"\",\"x\r\ny\rz\"\r\n"_s << QChar(u',')
        << TextTable{{u"1,2"_s, u"say \"hi\""_s, u"x\ny\nz"_s}};
    QTest::newRow("empty quoted field")
        << u"\"\",b"_s << QChar(u',') << TextTable{{QString(), u"b"_s}};
    QTest::newRow("quote inside unquoted field")
        << u"5\"3,b"_s << QChar(u',') << TextTable{{u"5\"3"_s, u"b"_s}};
    QTest::newRow("tab separated, comma is text")
        << u"1\t上田,健太\r\n"_s << QChar(u'\t') << TextTable{{u"1"_s, u"上田,健太"_s}};
    QTest::newRow("nothing") << QString() << QChar(u',') << TextTable{};
}

// Rows are compared as they come, without padding: the parser keeps a row that is shorter than its
// neighbours short, and callers that need a rectangle must fill it out themselves.
void SheetIoCoreTest::parse()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(TextTable, rows);
    const Result<TextTable> parsed = parseDelimited(text, separator);
    QVERIFY2(parsed.ok(), qPrintable(parsed.message()));
    QCOMPARE(*parsed, rows);
}

void SheetIoCoreTest::unbalancedQuoteNamesItsLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::newRow("third line") << u"番号,氏名\r\n1,青木\r\n2,\"井上\r\n3,上田\r\n"_s
                                << u"3 行目"_s;
    // The line counts the breaks inside an earlier quoted field too.
    QTest::newRow("after a multi-line field") << u"\"a\r\nb\",c\r\nd,\"e"_s << u"3 行目"_s;
    QTest::newRow("first line") << u"\"abc"_s << u"1 行目"_s;
}

// The message has to begin with the line, so a wrong number that merely ends in the same digit,
// such as 13 for 3, does not pass.
void SheetIoCoreTest::unbalancedQuoteNamesItsLine()
{
    QFETCH(QString, text);
    QFETCH(QString, line);
    const Result<TextTable> parsed = parseDelimited(text, u',');
    QVERIFY(!parsed.ok());
    QCOMPARE(parsed.error().code, ErrorCode::InvalidContent);
    QVERIFY2(parsed.error().reason.startsWith(line), qPrintable(parsed.error().reason));
    QVERIFY(parsed.error().reason.contains(u"閉じられていません"_s));
}

// Covers the encodings that decodeTableText accepts and byte sequences it must refuse. The sample
// name mixes 髙 and ①, which exist in code page 932 but not in plain Shift-JIS.
void SheetIoCoreTest::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("text");
    const QString name = u"髙橋,①"_s;
    QByteArray le("\xFF\xFE");
    QByteArray be("\xFE\xFF");
    // Lays out each UTF-16 unit in both byte orders by hand. The comma, U+002C, becomes 2C 00 in
    // the little-endian array and 00 2C in the other. The sample has no surrogate pairs, so each
    // QChar is one character.
    for (QChar c : name) {
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    QTest::newRow("UTF-8 with BOM") << (QByteArray("\xEF\xBB\xBF") + name.toUtf8()) << true << name;
    QTest::newRow("UTF-8") << name.toUtf8() << true << name;
    QTest::newRow("UTF-16 LE BOM") << le << true << name;
    QTest::newRow("UTF-16 BE BOM") << be << true << name;
    QTest::newRow("Shift-JIS") << test::sjis(name) << true << name;
    QTest::newRow("ASCII") << QByteArray("a,b") << true << u"a,b"_s;
    QTest::newRow("neither UTF-8 nor Shift-JIS")
        << QByteArray("\x82\xA0\xFF\xFF") << false << QString();
    // The same bytes without their mark are refused by this decoder. Reading a roster goes
    // further: rosterFiles expects a TSV in unmarked UTF-16 to be recognised.
    QTest::newRow("UTF-16 without BOM") << le.mid(2) << false << QString();
    // The length is given because the array holds zero bytes; without it the constructor would
    // stop at the first one and only four bytes would be tested.
    QTest::newRow("binary") << QByteArray("PK\x03\x04\x00\x00", 6) << false << QString();
    // The sequence after the mark breaks off before its third byte. The mark settles the encoding,
    // so the text has to be refused and not tried as something else.
    QTest::newRow("broken UTF-8 after a BOM")
        << QByteArray("\xEF\xBB\xBF\xE3\x81") << false << QString();
}

void SheetIoCoreTest::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(QString, text);
    const Result<QString> d = decodeTableText(bytes);
    QCOMPARE(d.ok(), ok);
    if (ok)
        QCOMPARE(*d, text);
    else
        QVERIFY(d.error().reason.contains(u"文字コード"_s));
}

// Columns come out in the order chosen, not in a fixed one, so here index 0 is the remark, 1 the
// count and 2 the number. Filtering by name drops rows without renumbering the rest.
void SheetIoCoreTest::tableOptions()
{
    SheetContent s = test::awkwardClass(false);
    ExportOptions o;
    o.columns = {ExportColumn::Remark, ExportColumn::Length, ExportColumn::Number};
    o.rows = ExportRows::Named;
    const ExportTable t = buildExportTable(pupilRows(s), o);
    QCOMPARE(t.header(), (QStringList{u"所見"_s, u"文字数"_s, u"番号"_s}));
    // Pupils 1, 2, 3 and 5 have names; 4 has an empty roster line, 6 to 40 none.
    QCOMPARE(t.rows.size(), 4);
    // The fourth row written is pupil 5, since pupil 4 has no name: the number column says 5 and
    // the remark comes from index 4 of the sheet. A running count of rows would give 4.
    QCOMPARE(t.rows[3][2], u"5"_s);
    QCOMPARE(t.rows[3][0], s.remarks[4]);
    // 37 full-width characters and the line break count 38 (the sheet's own count).
    QCOMPARE(t.rows[0][1], u"38"_s);
    // 27 full-width characters, 14 half-width digits, commas and spaces.
    QCOMPARE(t.rows[2][1], u"34"_s);
    // A roster line of spaces alone is no name.
    s.roster = u"　 \r\n青木\r\n"_s;
    QCOMPARE(buildExportTable(pupilRows(s), o).rows.size(), 1);
    o.rows = ExportRows::All;
    QCOMPARE(buildExportTable(pupilRows(s), o).rows.size(), 40);
}

// The sample has 4 + 4 + 1 = 9 characters and three breaks, each CR LF being one. Kept, the breaks
// count one each: 12. Removed, they leave 9. Replaced by full-width spaces they are 12 again, and
// the blank line becomes two spaces. The last case shows that a lone LF and a lone CR are breaks
// as well.
void SheetIoCoreTest::lineBreakModes_data()
{
    QTest::addColumn<RemarkLineBreaks>("mode");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("count");
    const QString r = u"一文目。\r\n二文目。\r\n\r\n三"_s;
    QTest::newRow("keep") << RemarkLineBreaks::Keep << r << u"一文目。\n二文目。\n\n三"_s
                          << u"12"_s;
    QTest::newRow("remove") << RemarkLineBreaks::Remove << r << u"一文目。二文目。三"_s << u"9"_s;
    QTest::newRow("full-width space")
        << RemarkLineBreaks::FullWidthSpace << r << u"一文目。　二文目。　　三"_s << u"12"_s;
    QTest::newRow("lone LF and CR")
        << RemarkLineBreaks::Remove << u"a\nb\rc"_s << u"abc"_s << u"1.5"_s;
}

// Tests the conversion by itself and then through the table, where the count must describe the
// text as written and not the remark as stored. The sheet has no roster, so the default options
// have to write rows without a name as well.
void SheetIoCoreTest::lineBreakModes()
{
    QFETCH(RemarkLineBreaks, mode);
    QFETCH(QString, remark);
    QFETCH(QString, written);
    QFETCH(QString, count);
    QCOMPARE(exportedRemark(remark, mode), written);
    SheetContent s;
    s.remarks = QStringList(40);
    s.remarks[0] = remark;
    ExportOptions o;
    o.columns = {ExportColumn::Remark, ExportColumn::Length};
    o.lineBreaks = mode;
    const ExportTable t = buildExportTable(pupilRows(s), o);
    QCOMPARE(t.rows[0], (QStringList{written, count}));
}

// With the defaults the count is 2 × 0.5 for the letters, 1 for the emoji, 1 for the break and 1
// for あ, which makes 4. A break worth 0 or 2 gives 3 or 5, and half-width letters worth 1 give 5.
// The emoji is one character although it takes two UTF-16 units.
void SheetIoCoreTest::lengthColumnCountsAsTheCheck_data()
{
    QTest::addColumn<QString>("halfWidth");
    QTest::addColumn<QString>("lineBreak");
    QTest::addColumn<QString>("count");
    // "ab😀\nあ": two half-width letters, an emoji code page 932 has not, a line break.
    QTest::newRow("defaults") << QString() << QString() << u"4"_s;
    QTest::newRow("line break 0") << u"0.5"_s << u"0"_s << u"3"_s;
    QTest::newRow("line break 2") << u"0.5"_s << u"2"_s << u"5"_s;
    QTest::newRow("half-width as 1") << u"1"_s << u"1"_s << u"5"_s;
}

void SheetIoCoreTest::lengthColumnCountsAsTheCheck()
{
    // The teacher's rules, set in the check's settings, count the 文字数 column too.
    QFETCH(QString, halfWidth);
    QFETCH(QString, lineBreak);
    QFETCH(QString, count);
    test::MemorySettings store;
    // A rule is stored only when the case has one, so the first case reads a store without these
    // keys and tests the real defaults, not a stored copy of them.
    if (!halfWidth.isEmpty())
        store.setValue(u"Sazanami"_s, u"remarkcheck"_s, u"halfWidth"_s, halfWidth);
    if (!lineBreak.isEmpty())
        store.setValue(u"Sazanami"_s, u"remarkcheck"_s, u"lineBreak"_s, lineBreak);
    // The counting rules travel inside the export options, which is why these are read from the
    // store and only their columns replaced. Options made afresh would count by the defaults
    // whatever the teacher had set.
    ExportOptions o = readExportChoices(store).options;
    o.columns = {ExportColumn::Length};
    SheetContent s;
    s.remarks = QStringList(40);
    s.remarks[0] = u"ab😀\r\nあ"_s;
    QCOMPARE(buildExportTable(pupilRows(s), o).rows[0], QStringList{count});
    // The check, reading the same store, counts alike: its limit is passed by the same count.
    CheckSettings limits = readCheckSettings(store);
    // The limit itself is still allowed: a count of 4 passes at 4 and fails at 3. The conversion
    // to a whole number works because none of the cases has a half; 10.5 would not convert and
    // would give 0.
    limits.maxLength = count.toInt();
    QVERIFY(!exceedsLimits(pupilRows(s)[0].remarks[0], limits));
    limits.maxLength = count.toInt() - 1;
    QVERIFY(exceedsLimits(pupilRows(s)[0].remarks[0], limits));
}

// Without a class name the underscore goes too, so the file is not called _所見.tsv.
void SheetIoCoreTest::defaultFileNames()
{
    QCOMPARE(defaultExportFileName(u"3年2組"_s, ExportFormat::Xlsx), u"3年2組_所見.xlsx"_s);
    QCOMPARE(defaultExportFileName(u"3年2組"_s, ExportFormat::Csv), u"3年2組_所見.csv"_s);
    QCOMPARE(defaultExportFileName(QString(), ExportFormat::Tsv), u"所見.tsv"_s);
}

// The same table is offered in two forms for pasting. In the tab-separated one a cell with a tab
// or a break is quoted; in the HTML one special characters are escaped instead, so < and & in a
// name cannot turn into markup.
void SheetIoCoreTest::clipboardFormats()
{
    ExportTable t;
    t.columns = {ExportColumn::Number, ExportColumn::Name, ExportColumn::Remark};
    t.rows = {{u"1"_s, u"<青木> & 一郎"_s, u"一行目\n二行目"_s}, {u"2"_s, u"井上"_s, u"x\ty"_s}};
    QCOMPARE(
        clipboardTsv(t),
        u"番号\t氏名\t所見\r\n1\t<青木> & 一郎\t\"一行目\n二行目\"\r\n2\t井上\t\"x\ty\"\r\n"_s);
    const QString html = clipboardHtml(t);
    // One header row and two pupils make three rows, with 3 header cells and 2 × 3 = 6 data cells.
    // The count of <th would also catch a <thead tag, so adding one to the HTML changes this
    // number.
    QCOMPARE(html.count(u"<tr>"_s), 3);
    QCOMPARE(html.count(u"<td"_s), 6);
    QCOMPARE(html.count(u"<th"_s), 3);
    QVERIFY(html.contains(u"&lt;青木&gt; &amp; 一郎"_s));
    // The style is an instruction to Excel to keep the break within the cell; a plain br would
    // split the remark over two rows when pasted. No raw line feed may be left beside it.
    QVERIFY(html.contains(u"一行目<br style=\"mso-data-placement:same-cell;\">二行目"_s));
    QVERIFY(!html.contains(u"一行目\n"_s));
}

// A write that fails must leave the folder as it was: the old bytes intact, an error that names
// the path and says the file is unchanged, and no leftover file. Both kinds of output are tried,
// since their bytes are produced differently before they reach the disk.
void SheetIoCoreTest::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"所見.csv"_s);
    QVERIFY(writeBytes(path, "old"));
    // Taking away the write permission is what makes writeExport fail.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const ExportTable t = buildExportTable(pupilRows(test::awkwardClass(false)), ExportOptions());
    for (ExportFormat f : {ExportFormat::Csv, ExportFormat::Xlsx}) {
        const Result<> r = writeExport(path, t, f, TextEncoding::Utf8Bom);
        QVERIFY(!r.ok());
        QCOMPARE(r.error().code, ErrorCode::WriteFailed);
        QVERIFY(r.message().contains(displayPath(path)));
        QVERIFY(r.message().contains(u"元のファイルは変更されていません"_s));
        QCOMPARE(readAll(path), QByteArray("old"));
    }
    // A folder that is not there is named too.
    const QString missing = dir.filePath(u"ない/所見.xlsx"_s);
    const Result<> r = writeExport(missing, t, ExportFormat::Xlsx, TextEncoding::Utf8Bom);
    QVERIFY(!r.ok());
    QVERIFY(r.message().contains(displayPath(missing)));
    // Counts hidden files as well, so a temporary file left behind by any of the failed writes
    // would be found. The one file allowed is the old 所見.csv.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() == 1);
}

// The table shows how the name column is chosen. A known heading wins wherever it stands, with
// spaces inside it ignored and title or blank rows above it passed over. Separate columns for
// family and given name are joined. Without a known heading the first column that is text, not
// numbers, is taken, and １番 or ２. count as numbers.
void SheetIoCoreTest::rosterColumns_data()
{
    QTest::addColumn<TextTable>("table");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("氏名 header") << TextTable{{u"番号"_s, u"氏名"_s, u"ふりがな"_s},
                                              {u"1"_s, u"青木 一郎"_s, u"あおき"_s},
                                              {u"2"_s, u"井上 花子"_s}}
                                 << QStringList{u"青木 一郎"_s, u"井上 花子"_s};
    QTest::newRow("header with spaces")
        << TextTable{{u"出席番号"_s, u"氏　名"_s}, {u"1"_s, u"青木"_s}} << QStringList{u"青木"_s};
    QTest::newRow("名前") << TextTable{{u"名前"_s}, {u"青木"_s}, {u"井上"_s}}
                          << QStringList{u"青木"_s, u"井上"_s};
    QTest::newRow("児童名, not first column")
        << TextTable{{u"メモ"_s, u"児童名"_s}, {u"欠席多い"_s, u"青木"_s}}
        << QStringList{u"青木"_s};
    QTest::newRow("なまえ") << TextTable{{u"な ま え"_s}, {u"あおき"_s}}
                            << QStringList{u"あおき"_s};
    QTest::newRow("title line above the header")
        << TextTable{{u"令和7年度 3年2組 名簿"_s}, {}, {u"番号"_s, u"氏名"_s}, {u"1"_s, u"青木"_s}}
        << QStringList{u"青木"_s};
    // The full-width space is put in only between two parts that are both there: a pupil with just
    // 井上 or just 健太 gets no stray space at either end. The next case shows that each part is
    // trimmed before joining.
    QTest::newRow("姓 and 名 joined by a full-width space")
        << TextTable{{u"番号"_s, u"姓"_s, u"名"_s},
                     {u"1"_s, u"青木"_s, u"一郎"_s},
                     {u"2"_s, u"井上"_s, QString()},
                     {u"3"_s, QString(), u"健太"_s}}
        << QStringList{u"青木　一郎"_s, u"井上"_s, u"健太"_s};
    QTest::newRow("氏 and 名") << TextTable{{u"氏"_s, u"名"_s}, {u" 髙橋 "_s, u"美咲"_s}}
                               << QStringList{u"髙橋　美咲"_s};
    QTest::newRow("no header: first text column")
        << TextTable{{u"1"_s, u"青木"_s}, {u"2"_s, u"井上"_s}} << QStringList{u"青木"_s, u"井上"_s};
    QTest::newRow("no header: full-width numbers and 番")
        << TextTable{{u"１番"_s, u"青木"_s}, {u"２."_s, u"井上"_s}}
        << QStringList{u"青木"_s, u"井上"_s};
    // The first row is text in the column where the others have numbers, so it is taken for a
    // heading and dropped even though its words are not known. Otherwise Name would become the
    // first pupil.
    QTest::newRow("unknown header above numbers is skipped")
        << TextTable{{u"No."_s, u"Name"_s}, {u"1"_s, u"青木"_s}, {u"2"_s, u"井上"_s}}
        << QStringList{u"青木"_s, u"井上"_s};
    QTest::newRow("one column, no header")
        << TextTable{{u"青木"_s}, {u"井上"_s}} << QStringList{u"青木"_s, u"井上"_s};
    // A gap in the middle stays as an empty name, or 上田 would move from number 3 to number 2 and
    // get another pupil's remark. Empty places after the last name are dropped, so rows 4 and 5
    // add nothing.
    QTest::newRow("a pupil without a name keeps the place")
        << TextTable{{u"番号"_s, u"氏名"_s},
                     {u"1"_s, u"青木"_s},
                     {u"2"_s, QString()},
                     {u"3"_s, u"上田"_s},
                     {u"4"_s},
                     {}}
        << QStringList{u"青木"_s, QString(), u"上田"_s};
    // The roster is kept as text with one pupil to a line, so a break or tab inside a cell must
    // not survive: it would make two pupils of one and shift those after.
    QTest::newRow("a line break in a name stays on the line")
        << TextTable{{u"氏名"_s}, {u"青木\n一郎"_s}, {u"井上\t花子"_s}}
        << QStringList{u"青木　一郎"_s, u"井上　花子"_s};
}

// The fetched list is called names and hides the helper function of that name within this slot.
void SheetIoCoreTest::rosterColumns()
{
    QFETCH(TextTable, table);
    QFETCH(QStringList, names);
    const Result<RosterNames> r = rosterNamesOf(table, 40);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    QCOMPARE(r->names, names);
}

// Surplus pupils are cut off but counted: the list ends at 40 while found says 45, which lets the
// caller tell the user that some were left out. A heading with only blank cells under it, or a
// table of numbers alone, is an error and not an empty roster.
void SheetIoCoreTest::rosterKeepsFortyAndCountsTheRest()
{
    TextTable t{{u"氏名"_s}};
    for (const QString &n : names(45))
        t.append({n});
    const Result<RosterNames> r = rosterNamesOf(t, 40);
    QVERIFY(r.ok());
    QCOMPARE(r->names, names(40));
    QCOMPARE(r->found, 45);
    QVERIFY(!rosterNamesOf(TextTable{{u"氏名"_s}, {}, {u"  "_s}}, 40).ok());
    QVERIFY(!rosterNamesOf(TextTable{{u"1"_s}, {u"2"_s}}, 40).ok());
}

// An empty byte array marks the one workbook that the test itself writes with libxlsxwriter. For
// the other .xlsx cases the bytes are the sheet's XML and not yet a file; for the text cases they
// are the file as it stands.
void SheetIoCoreTest::rosterFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes"); // empty: written by the test below
    QTest::addColumn<QStringList>("names");
    QTest::newRow("CSV with header, UTF-8 BOM")
        << u"名簿.csv"_s
        << (QByteArray("\xEF\xBB\xBF")
            + u"番号,氏名\r\n1,青木 一郎\r\n2,\"井上, 花子\"\r\n"_s.toUtf8())
        << QStringList{u"青木 一郎"_s, u"井上, 花子"_s};
    // The capital extension must be recognised too. There is no heading, so the names come from
    // the first column that is not numbers.
    QTest::newRow("CSV without header, Shift-JIS")
        << u"meibo.CSV"_s << test::sjis(u"1,髙橋\r\n2,①田\r\n"_s)
        << QStringList{u"髙橋"_s, u"①田"_s};
    QTest::newRow("CSV, two columns") << u"two.csv"_s << u"姓,名\n青木,一郎\n井上,花子\n"_s.toUtf8()
                                      << QStringList{u"青木　一郎"_s, u"井上　花子"_s};
    // The literal's eight UTF-16 units make 16 bytes, which leaves out the terminating zero. They
    // lie in the machine's own byte order, so the little-endian mark in front fits on a
    // little-endian machine.
    QTest::newRow("TSV, UTF-16") << u"名簿.tsv"_s
                                 << (QByteArray("\xFF\xFE")
                                     + QByteArray(
                                         reinterpret_cast<const char *>(u"氏名\r\n青木\r\n"), 16))
                                 << QStringList{u"青木"_s};
    // The encodings the roster import's text files are read in, recognised the same way.
    QTest::newRow("CSV, EUC-JP")
        << u"euc.csv"_s
        << QByteArray(
               "\xC8\xD6\xB9\xE6\x2C\xBB\xE1\xCC\xBE\x0D\x0A\x31\x2C\xC0\xC4\xCC\xDA\xA1\xA1"
               "\xB0\xEC\xCF\xBA\x0D\x0A\x32\x2C\xB0\xE6\xBE\xE5\xA1\xA1\xA4\xCF\xA4\xCA\xA4\xB3"
               "\x0D\x0A")
        << QStringList{u"青木　一郎"_s, u"井上　はなこ"_s};
    QTest::newRow("CSV, ISO-2022-JP")
        << u"jis.csv"_s
        << QByteArray(
               "\x1B\x24\x42\x48\x56\x39\x66\x1B\x28\x42\x2C\x1B\x24\x42\x3B\x61\x4C\x3E\x1B\x28"
               "\x42\x0D\x0A\x31\x2C\x1B\x24\x42\x40\x44\x4C\x5A\x21\x21\x30\x6C\x4F\x3A\x1B\x28"
               "\x42\x0D\x0A\x32\x2C\x1B\x24\x42\x30\x66\x3E\x65\x21\x21\x24\x4F\x24\x4A\x24\x33"
               "\x1B\x28\x42\x0D\x0A")
        << QStringList{u"青木　一郎"_s, u"井上　はなこ"_s};
    // Nothing in front tells the encoding, so the reader has to recognise it from the bytes.
    // decodeTableText refuses such text, so the roster must not be read through that function
    // alone.
    QTest::newRow("TSV, UTF-16 without a byte order mark")
        << u"u16.tsv"_s
        << QByteArray(reinterpret_cast<const char *>(u"番号\t氏名\r\n1\t青木\r\n2\t井上\r\n"), 34)
        << QStringList{u"青木"_s, u"井上"_s};
    QTest::newRow("xlsx, shared strings")
        << u"名簿.xlsx"_s << QByteArray() << QStringList{u"青木　一郎"_s, u"井上　花子"_s, u"😀"_s};
    // The cells carry references and leave gaps: column B is missing, and so is row 3, which must
    // become a pupil without a name so that the last stays third. A name split into two formatted
    // runs is joined, its phonetic guide is left out, and the escape _x0055_ is turned into the
    // letter U.
    QTest::newRow("xlsx, inline strings")
        << u"inline.xlsx"_s
        << inlineSheet(
               "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>\xE7\x95\xAA\xE5\x8F\xB7</t></is></c>"
               "<c r=\"C1\" t=\"inlineStr\"><is><t>\xE6\xB0\x8F\xE5\x90\x8D</t></is></c></row>"
               "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"C2\" t=\"inlineStr\"><is><r><t>\xE9\x9D\x92</t></r><r><rPr><b/></rPr><t>\xE6\x9C\xA8</t></r>"
               "<rPh sb=\"0\" eb=\"2\"><t>\xE3\x81\x82\xE3\x81\x8A\xE3\x81\x8D</t></rPh></is></c></row>"
               "<row r=\"4\"><c r=\"A4\"><v>3</v></c><c r=\"C4\" t=\"inlineStr\"><is><t xml:space=\"preserve\">_x0055_eda</t></is></c></row>")
        << QStringList{u"青木"_s, QString(), u"Ueda"_s};
    // Only the columns A to Z are read: a note in column AA neither counts nor gets in the way.
    QTest::newRow("xlsx, a note right of Z")
        << u"far.xlsx"_s
        << inlineSheet(
               "<row r=\"1\"><c r=\"AA1\" t=\"inlineStr\"><is><t>memo</t></is></c></row>"
               "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>\xE9\x9D\x92\xE6\x9C\xA8</t></is></c>"
               "<c r=\"AA2\" t=\"inlineStr\"><is><t>9999</t></is></c></row>")
        << QStringList{u"青木"_s};
}

// Writes the case's file by the method its name calls for and reads it with the roster import. The
// question whether the path is a spreadsheet roster is put before the file exists, so the answer
// must come from the name alone.
void SheetIoCoreTest::rosterFiles()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, names);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    QVERIFY(isSpreadsheetRoster(path));
    // This name also ends in .xlsx, so it has to be tested before the general branch, which would
    // wrap its empty bytes as a sheet.
    if (file == u"名簿.xlsx"_s)
        QVERIFY(writeWorkbook(path, {{u"番号"_s, u"姓"_s, u"名"_s},
                                     {u"1"_s, u"青木"_s, u"一郎"_s},
                                     {u"2"_s, u"井上"_s, u"花子"_s},
                                     {u"3"_s, u"😀"_s}}));
    else if (file.endsWith(u".xlsx"_s))
        QVERIFY(writeInlineWorkbook(path, bytes));
    else
        QVERIFY(writeBytes(path, bytes));
    const Result<RosterNames> r = readSpreadsheetRoster(path, 40);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    QCOMPARE(r->names, names);
}

// The last column is a fragment that the message must contain, so each cause has to be told apart
// for the teacher. An empty byte array means that the test makes the file, choosing how by the
// file name; a new case of this kind needs its own name and a branch there.
void SheetIoCoreTest::rosterFileErrors_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unbalanced quote")
        << u"a.csv"_s << u"氏名\r\n青木\r\n\"井上\r\n上田\r\n"_s.toUtf8()
        << u"3 行目の「\"」で始まる項目"_s;
    QTest::newRow("undecodable") << u"a.csv"_s << QByteArray("\x82\xA0\xFF\xFE\xFF")
                                 << u"文字として読めない部分"_s;
    QTest::newRow("control characters")
        << u"a.csv"_s << QByteArray("\xEF\xBB\xBF") + u"氏名\r\n青木\x01\r\n"_s.toUtf8()
        << u"2 行目に制御文字（U+0001）"_s;
    // As large as the roster import allows a text roster, and no larger: a 3 MB name.
    QTest::newRow("CSV larger than a text roster")
        << u"big.csv"_s
        << QByteArray("\xEF\xBB\xBF") + u"氏名\r\n"_s.toUtf8() + QByteArray(3 << 20, 'a')
        << u"名簿のファイルとしては大きすぎます（256 KB までです）"_s;
    QTest::newRow("workbook names larger than a text roster")
        << u"names.xlsx"_s << QByteArray()
        << u"名簿のファイルとしては大きすぎます（256 KB までです）"_s;
    QTest::newRow("workbook with cells only far right")
        << u"right.xlsx"_s << QByteArray() << u"「名簿」の A～Z 列に何も入っていません"_s;
    QTest::newRow("workbook with too many cells")
        << u"cells.xlsx"_s << QByteArray() << u"セルが多すぎて"_s;
    QTest::newRow("empty CSV") << u"a.csv"_s << QByteArray("\xEF\xBB\xBF\r\n")
                               << u"何も入っていません"_s;
    QTest::newRow("numbers only") << u"a.csv"_s << QByteArray("1\r\n2\r\n")
                                  << u"名前の列が見つかりません"_s;
    // Office stores a workbook locked with a password in a compound file, not a zip, and these
    // first bytes are that format's signature. It has to be noticed before unzipping, or the
    // teacher would be told that the workbook is damaged. The length is given because of the zero
    // bytes.
    QTest::newRow("password-protected workbook")
        << u"a.xlsx"_s << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00\x00\x00", 12)
        << u"パスワードで保護された"_s;
    // The extension decides how a file is read, so CSV text named .xlsx is reported as a damaged
    // workbook and not quietly read as text.
    QTest::newRow("not a zip") << u"a.xlsx"_s << u"氏名\r\n青木\r\n"_s.toUtf8()
                               << u"ブックが壊れているか"_s;
    QTest::newRow("cut zip") << u"cut.xlsx"_s << QByteArray() << u"ブックが壊れているか"_s;
    QTest::newRow("damaged entry") << u"crc.xlsx"_s << QByteArray() << u"ブックが壊れているか"_s;
    QTest::newRow("encrypted entries")
        << u"encrypted.xlsx"_s << QByteArray() << u"パスワードで保護された"_s;
    QTest::newRow("entry unpacking to gigabytes")
        << u"bomb.xlsx"_s << QByteArray() << u"大きすぎて"_s;
    QTest::newRow("empty sheet") << u"empty.xlsx"_s << QByteArray()
                                 << u"最初のシート「名簿」に何も入っていません"_s;
    QTest::newRow("zip without a workbook")
        << u"zip.xlsx"_s << QByteArray() << u"ブックが壊れているか"_s;
}

// Most built cases go the same way: a workbook is made at good, its bytes are read and perhaps
// altered, and all cases end with the bytes being written to path. Only path is given to the
// reader, so the path in the error can be checked against it.
void SheetIoCoreTest::rosterFileErrors()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    const QString good = dir.filePath(u"good.xlsx"_s);
    QVERIFY(writeWorkbook(good, {{u"氏名"_s}, {u"青木"_s}, {u"井上"_s}}));
    if (file == u"cut.xlsx"_s) {
        bytes = readAll(good);
        // A zip keeps its directory at the end, so half a file has lost it and cannot be opened as
        // an archive.
        bytes.truncate(bytes.size() / 2);
    } else if (file == u"crc.xlsx"_s) {
        // The stored (uncompressed) sheet with one byte changed: the zip still opens, and
        // only the checksum tells.
        QVERIFY(writeInlineWorkbook(
            good,
            inlineSheet("<row r=\"1\"><c t=\"inlineStr\"><is><t>NAMEFIELD</t></is></c></row>"), 0));
        bytes = readAll(good);
        // The text can be found in the archive's raw bytes because the entry was stored without
        // compression. Replacing one letter by another keeps the length and the XML valid, so a
        // reader that ignores the checksum would accept XAMEFIELD as a pupil.
        const qsizetype at = bytes.indexOf("NAMEFIELD");
        QVERIFY(at > 0);
        bytes[at] = 'X';
    } else if (file == u"encrypted.xlsx"_s) {
        // Here the zip itself can be opened and its entries are what is encrypted, unlike the
        // compound file in the case table. Both must lead to the message about a password.
        QVERIFY(writeInlineWorkbook(
            good, inlineSheet("<row r=\"1\"><c t=\"inlineStr\"><is><t>A</t></is></c></row>"),
            Z_DEFLATED, "secret"));
        bytes = readAll(good);
    } else if (file == u"bomb.xlsx"_s) {
        // 80 MB of one repeated row deflate to a few hundred kilobytes.
        const QByteArray row = "<row><c t=\"inlineStr\"><is><t>A</t></is></c></row>";
        // One row is 49 bytes, so the division gives 1,711,960 copies, just under 80 MB.
        QVERIFY(
            writeInlineWorkbook(good, inlineSheet(row.repeated(80 * 1024 * 1024 / row.size()))));
        bytes = readAll(good);
        // Makes sure that the file is small when packed. The refusal then has to come from the
        // unpacked size, which the reader must limit while unpacking and cannot judge from the
        // file on disk.
        QVERIFY(bytes.size() < 4 * 1024 * 1024);
    } else if (file == u"empty.xlsx"_s) {
        // No rows at all make a sheet without a cell, and the name is passed because the message
        // is expected to quote it.
        QVERIFY(writeWorkbook(good, {}, u"名簿"_s));
        bytes = readAll(good);
    } else if (file == u"names.xlsx"_s) {
        // Three cells as long as Excel allows: 295 KB of names in UTF-8.
        QVERIFY(writeWorkbook(good, {{u"氏名"_s},
                                     {QString(32767, u'あ')},
                                     {QString(32767, u'い')},
                                     {QString(32767, u'う')}}));
        bytes = readAll(good);
    } else if (file == u"right.xlsx"_s) {
        // 65,535 rows of one cell in the 1024th column (AMJ): each row once cost 1024 cells.
        QByteArray rows;
        for (int r = 1; r < 65536; ++r)
            rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"AMJ" + QByteArray::number(r)
                    + "\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
        // The file is full of cells but none of them lies in the columns that are read. It must
        // therefore be reported as having nothing in A to Z, and not as having too many cells.
        QVERIFY(writeInlineWorkbook(good, inlineSheet(rows)));
        bytes = readAll(good);
    } else if (file == u"cells.xlsx"_s) {
        // 5,000 rows of 25 filled cells: 125,000, more than a roster ever holds.
        QByteArray rows;
        for (int r = 1; r <= 5000; ++r) {
            rows += "<row>";
            for (int c = 0; c < 25; ++c)
                rows += "<c t=\"inlineStr\"><is><t>x</t></is></c>";
            rows += "</row>";
        }
        QVERIFY(writeInlineWorkbook(good, inlineSheet(rows)));
        bytes = readAll(good);
    } else if (file == u"zip.xlsx"_s) {
        // Written straight to path, as it is no workbook and good is not needed. The bytes are
        // read back because the common code below writes them to the same place again.
        QVERIFY(writeZip(path, {{u"readme.txt"_s, "hello"}}));
        bytes = readAll(path);
    }
    QVERIFY(writeBytes(path, bytes));
    const Result<RosterNames> r = readSpreadsheetRoster(path, 40);
    QVERIFY(!r.ok());
    QCOMPARE(r.error().path, path);
    QVERIFY2(r.message().contains(reason), qPrintable(r.message()));
    QVERIFY(r.message().contains(displayPath(path)));
}

// Settings have to come back as they were saved, and what cannot be understood must not spoil the
// rest. An empty store gives the plain defaults.
void SheetIoCoreTest::choicesAreKept()
{
    test::MemorySettings store;
    QCOMPARE(readExportChoices(store), ExportChoices());
    ExportChoices c;
    c.format = ExportFormat::Csv;
    c.encoding = TextEncoding::Cp932;
    c.options.columns = {ExportColumn::Name, ExportColumn::Length, ExportColumn::Number};
    c.options.rows = ExportRows::Named;
    c.rowsKept = true;
    c.options.lineBreaks = RemarkLineBreaks::FullWidthSpace;
    c.formulas = FormulaCells::Verbatim;
    c.folder = u"/home/先生/書類"_s;
    QVERIFY(writeExportChoices(store, c));
    QCOMPARE(readExportChoices(store), c);
    // What a hand-edited or older settings file may hold falls back value by value.
    store.values.insert(u"Sazanami|export|format"_s, u"ods"_s);
    store.values.insert(u"Sazanami|export|columns"_s, u"photo,,"_s);
    const ExportChoices back = readExportChoices(store);
    QCOMPARE(back.format, ExportFormat::Xlsx);
    QCOMPARE(back.options.columns, ExportOptions().columns);
    QCOMPARE(back.encoding, TextEncoding::Cp932);
    // The "rows" that earlier versions wrote for every export is no choice of the teacher's.
    test::MemorySettings older;
    older.values.insert(u"Sazanami|export|rows"_s, u"all"_s);
    QVERIFY(!readExportChoices(older).rowsKept);
    // A column named twice is taken once, at its first place, so remark,remark,number gives two
    // columns.
    store.values.insert(u"Sazanami|export|columns"_s, u"remark,remark,number"_s);
    QCOMPARE(readExportChoices(store).options.columns,
             (QList<ExportColumn>{ExportColumn::Remark, ExportColumn::Number}));
}

// Goes through pupilsOverLimit with one field: which text is measured, which rows are looked at,
// and how length and box work together. The count reported is the text shown to the teacher, so a
// half is kept, as in 10.5.
void SheetIoCoreTest::overLimit()
{
    SheetContent s;
    s.remarks = QStringList(40);
    s.remarks[0] = u"あいうえおかきくけこ"_s;     // 10: at the limit
    s.remarks[1] = u"あいうえおかきくけこさ"_s;   // 11: over
    s.remarks[2] = u"あいうえお\r\nかきくけこ"_s; // 10: a line break does not count
    s.remarks[3] = u"abcdefghijklmnopqrstu"_s;    // 10.5 half-width: over
    s.roster = u"青木\r\n井上\r\n上田\r\n\r\n"_s;
    CheckSettings limits;
    limits.maxLength = 10;
    limits.lineBreakCount = 0;
    ExportOptions o;
    // The options matter as much as the limits, because remarks are measured as they will be
    // written. Pupils 2 and 4 are over; pupil 3 has ten characters and a break worth nothing here.
    QList<OverLimitPupil> over = pupilsOverLimit(pupilRows(s), o, limits);
    QCOMPARE(over.size(), 2);
    QCOMPARE(over[0].number, 2);
    QCOMPARE(over[0].count, u"11"_s);
    QCOMPARE(over[1].number, 4);
    QCOMPARE(over[1].count, u"10.5"_s);
    // A full-width space in place of the break is one more character.
    o.lineBreaks = RemarkLineBreaks::FullWidthSpace;
    // Pupil 3's break becomes a space and its ten characters become eleven, so it joins pupils 2
    // and 4.
    QCOMPARE(pupilsOverLimit(pupilRows(s), o, limits).size(), 3);
    // Only the rows that are written: pupil 4 has no name.
    o.lineBreaks = RemarkLineBreaks::Keep;
    o.rows = ExportRows::Named;
    QCOMPARE(pupilsOverLimit(pupilRows(s), o, limits).size(), 1);
    // A box of 5 × 2: the remark with its break fits, eleven characters do not.
    limits.maxLength = 100;
    limits.boxColumns = 5;
    limits.boxRows = 2;
    o.rows = ExportRows::All;
    over = pupilsOverLimit(pupilRows(s), o, limits);
    QCOMPARE(over.size(), 2);
    QVERIFY(over[0].outsideBox);
    const QString q = overLimitQuestion(over, limits);
    QVERIFY2(q.contains(u"2番　井上（11文字、欄に入りません）"_s), qPrintable(q));
    QVERIFY(q.contains(u"所見欄（5文字×2行）"_s));
    QVERIFY(q.endsWith(u"このまま書き出しますか？"_s));
}

// With several fields each has two columns, its remark and its count, so field k has its remark at
// index 2 + 2k and its count at 3 + 2k. The titles are then made from the field names.
void SheetIoCoreTest::classTable()
{
    const ClassContent c = test::threeFieldClass(false);
    const QStringList fields = fieldNamesOf(c);
    ExportOptions o;
    o.columns = allExportColumns(3);
    ExportTable t = buildExportTable(pupilRows(c), o, fields);
    QCOMPARE(t.header(), (QStringList{u"番号"_s, u"氏名"_s, u"総合所見"_s, u"総合所見の文字数"_s,
                                      u"特別の教科　道徳"_s, u"特別の教科　道徳の文字数"_s,
                                      u"外国語活動,英語"_s, u"外国語活動,英語の文字数"_s}));
    QCOMPARE(t.rows.size(), 40);
    // Each field's remark and its own count: 37 + 1 (the break), 9 + 1 + 16, 7.
    QCOMPARE(t.rows[0],
             (QStringList{
                 u"1"_s, u"青木　一郎"_s,
                 u"国語の音読に進んで取り組み、\n場面の様子を思い浮かべて読むことができました。"_s,
                 u"38"_s, u"友達の考えを聞き、\n自分の生き方を見つめ直しました。"_s, u"26"_s,
                 u"英語で自己紹介"_s, u"7"_s}));
    // A pupil with nothing in the later fields: empty cells and a count of 0.
    QCOMPARE(t.rows[4].mid(4), (QStringList{QString(), u"0"_s, QString(), u"0"_s}));

    // The teacher's order and choice; a column of a field the class lacks is left out, and a
    // line-break choice applies to every field.
    o.columns = {ExportColumn::lengthOf(2), ExportColumn::Name, ExportColumn::remarkOf(1),
                 ExportColumn::remarkOf(7)};
    o.lineBreaks = RemarkLineBreaks::Remove;
    o.rows = ExportRows::Named;
    t = buildExportTable(pupilRows(c), o, fields);
    // Of the four columns asked for three are left: field 7 does not exist in a class of three and
    // is dropped without an error, so a choice made for a larger class can still be used.
    QCOMPARE(t.header(),
             (QStringList{u"外国語活動,英語の文字数"_s, u"氏名"_s, u"特別の教科　道徳"_s}));
    QCOMPARE(t.rows.size(), 4);
    QCOMPARE(t.rows[0], (QStringList{u"7"_s, u"青木　一郎"_s,
                                     u"友達の考えを聞き、自分の生き方を見つめ直しました。"_s}));
    // "Hello" and the tab count half each: 3 + 11.
    QCOMPARE(t.rows[1][0], u"14"_s);

    // A class of one field exports as before: 所見 and 文字数, whatever the field's name.
    ClassContent one = c;
    one.fields = {RemarkField{u"総合所見"_s, RemarkLimit{}, QString()}};
    one.remarks = {c.remarks[0]};
    o = allColumns();
    // With a single name in the list the titles are the plain 所見 and 文字数. The rows must equal
    // those of the sample with one field, whose remarks are the first field's.
    const ExportTable single = buildExportTable(pupilRows(one), o, {u"総合所見"_s});
    QCOMPARE(single.header(), (QStringList{u"番号"_s, u"氏名"_s, u"所見"_s, u"文字数"_s}));
    QCOMPARE(single.rows, buildExportTable(pupilRows(test::awkwardClass(false)), o).rows);
}

// The fourth column holds the one cell that differs between formats: it begins with an equals
// sign, so text files get an apostrophe in front and a workbook does not.
void SheetIoCoreTest::classRoundTrip_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<bool>("emoji");
    QTest::addColumn<QString>("formulaCell"); // 道徳 of pupil 40 as a reader sees it
    const QString f = u"=思いやりの大切さに気付きました。"_s;
    QTest::newRow("CSV UTF-8") << ExportFormat::Csv << TextEncoding::Utf8Bom << true << u'\'' + f;
    QTest::newRow("CSV Shift-JIS")
        << ExportFormat::Csv << TextEncoding::Cp932 << false << u'\'' + f;
    QTest::newRow("TSV UTF-8") << ExportFormat::Tsv << TextEncoding::Utf8Bom << true << u'\'' + f;
    QTest::newRow("TSV Shift-JIS")
        << ExportFormat::Tsv << TextEncoding::Cp932 << false << u'\'' + f;
    QTest::newRow("xlsx") << ExportFormat::Xlsx << TextEncoding::Utf8Bom << true << f;
}

// The same way out and back as roundTrip, now with eight columns, field names in the header and a
// cell that looks like a formula.
void SheetIoCoreTest::classRoundTrip()
{
    QFETCH(ExportFormat, format);
    QFETCH(TextEncoding, encoding);
    QFETCH(bool, emoji);
    QFETCH(QString, formulaCell);
    const ClassContent c = test::threeFieldClass(emoji);
    ExportOptions o;
    o.columns = allExportColumns(3);
    const ExportTable table = buildExportTable(pupilRows(c), o, fieldNamesOf(c));

    QTemporaryDir dir;
    const QString path = dir.filePath(u"3年2組_所見."_s + formatExtension(format));
    const Result<> written = writeExport(path, table, format, encoding);
    QVERIFY2(written.ok(), qPrintable(written.message()));
    const QByteArray bytes = readAll(path);
    TextTable back;
    if (format == ExportFormat::Xlsx) {
        const Result<XlsxSheet> sheet = readFirstSheet(bytes);
        QVERIFY2(sheet.ok(), qPrintable(sheet.message()));
        back = padded(sheet->rows, table.columns.size());
    } else {
        const Result<QString> text = decodeTableText(bytes);
        QVERIFY2(text.ok(), qPrintable(text.message()));
        const Result<TextTable> parsed =
            parseDelimited(*text, format == ExportFormat::Csv ? u',' : u'\t');
        QVERIFY2(parsed.ok(), qPrintable(parsed.message()));
        back = *parsed;
    }
    QCOMPARE(back.size(), 41);
    QCOMPARE(back[0], table.header());
    QCOMPARE(back[0][6], u"外国語活動,英語"_s);
    TextTable expected = table.rows;
    // Pupil 40 is index 39 without the header, and the second field's remark is column 4. That is
    // the only cell allowed to change on the way, so an apostrophe added to any other makes the
    // comparison fail.
    expected[39][4] = formulaCell;
    QCOMPARE(back.mid(1), expected);
    // The cells themselves, not only the agreement of writer and reader.
    QCOMPARE(back[1][4], u"友達の考えを聞き、\n自分の生き方を見つめ直しました。"_s);
    QCOMPARE(back[3][4], u"「\"正直\"」について、考えを,言葉にしました。"_s);
    // The tab inside this remark is also the TSV separator, so the cell stays whole only if it was
    // quoted.
    QCOMPARE(back[2][6], u"Hello\tと元気に挨拶しました。"_s);
    QCOMPARE(back[6][6], u"名前のない行の外国語活動"_s);
    QCOMPARE(back[1][6], emoji ? u"英語で自己紹介😀"_s : u"英語で自己紹介"_s);
    QCOMPARE(back[2][2], u"「\"ごんぎつね\"」の感想を、友達と\"意見\"を交わしながら深めました。"_s);
}

void SheetIoCoreTest::fieldNamesInTextFilesAreNoFormulas_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<FormulaCells>("formulas");
    QTest::addColumn<QString>("title"); // the second field's title as a reader sees it
    QTest::newRow("CSV") << ExportFormat::Csv << FormulaCells::Neutralise << u"'-道徳-"_s;
    QTest::newRow("TSV") << ExportFormat::Tsv << FormulaCells::Neutralise << u"'-道徳-"_s;
    QTest::newRow("CSV verbatim") << ExportFormat::Csv << FormulaCells::Verbatim << u"-道徳-"_s;
    QTest::newRow("xlsx") << ExportFormat::Xlsx << FormulaCells::Neutralise << u"-道徳-"_s;
}

// The number column's title is the program's own and stays as it is, while the field's name starts
// with a dash and gets the apostrophe in text files.
void SheetIoCoreTest::fieldNamesInTextFilesAreNoFormulas()
{
    // A field's name is the teacher's text, as a name is: a header cell is held as a row is.
    QFETCH(ExportFormat, format);
    QFETCH(FormulaCells, formulas);
    QFETCH(QString, title);
    ExportTable t;
    // remarkOf(1) takes its title from the second name. Two names are needed: with a single one
    // the title would be 所見 and the dash would never reach the header.
    t.fieldNames = {u"総合所見"_s, u"-道徳-"_s};
    t.columns = {ExportColumn::Number, ExportColumn::remarkOf(1)};
    t.rows = {{u"1"_s, u"よく考えました。"_s}};
    const Result<QByteArray> bytes = exportBytes(t, format, TextEncoding::Utf8Bom, formulas);
    QVERIFY(bytes.ok());
    TextTable read;
    if (format == ExportFormat::Xlsx) {
        const Result<XlsxSheet> sheet = readFirstSheet(*bytes);
        QVERIFY(sheet.ok());
        read = sheet->rows;
    } else {
        const Result<TextTable> parsed = parseDelimited(decodeTableText(*bytes).value(),
                                                        format == ExportFormat::Csv ? u',' : u'\t');
        QVERIFY(parsed.ok());
        read = *parsed;
    }
    QCOMPARE(read, (TextTable{{u"番号"_s, title}, {u"1"_s, u"よく考えました。"_s}}));
}

// The steps build on each other through one store, so their order matters: each write changes what
// the next read starts from. The list of field names passed in turns a column's index into a name
// when writing and back into an index when reading.
void SheetIoCoreTest::fieldChoicesAreKept()
{
    const QStringList three{u"総合所見"_s, u"特別の教科　道徳"_s, u"外国語活動,英語"_s};
    using C = ExportColumn;
    test::MemorySettings store;
    // The first time: every field's remark after 番号 and 氏名.
    QCOMPARE(readExportChoices(store, three).options.columns,
             (QList<C>{C::Number, C::Name, C::remarkOf(0), C::remarkOf(1), C::remarkOf(2)}));
    // A teacher who chose 文字数 for a class of one field gets it for every field.
    store.values.insert(u"Sazanami|export|columns"_s, u"number,name,remark,length"_s);
    QCOMPARE(readExportChoices(store, three).options.columns,
             (QList<C>{C::Number, C::Name, C::remarkOf(0), C::lengthOf(0), C::remarkOf(1),
                       C::lengthOf(1), C::remarkOf(2), C::lengthOf(2)}));

    // 道徳 left out, 外国語 (a name with a comma) with its count before 氏名.
    ExportChoices c = readExportChoices(store, three);
    // Starts from the choices just read and replaces the columns alone, so the other settings are
    // written back as they were. The name with a comma tests that it is not cut in two in the
    // comma-separated list.
    c.options.columns = {C::Number, C::lengthOf(2), C::Name, C::remarkOf(0), C::remarkOf(2)};
    QVERIFY(writeExportChoices(store, c, three));
    QCOMPARE(readExportChoices(store, three).options.columns, c.options.columns);
    // A class of one field in between keeps its own columns and forgets nothing of 道徳.
    ExportChoices single = readExportChoices(store);
    QCOMPARE(single.options.columns, (QList<C>{C::Number, C::Name, C::Remark}));
    QVERIFY(writeExportChoices(store, single));
    // Saving for the class of one field loses the order and the count that were chosen for three,
    // but 道徳 stays out. What was left out is thus remembered apart from the column list.
    QCOMPARE(readExportChoices(store, three).options.columns,
             (QList<C>{C::Number, C::Name, C::remarkOf(0), C::remarkOf(2)}));
    // Chosen again, 道徳 is no longer left out; a field never seen is offered.
    c = readExportChoices(store, three);
    c.options.columns.append(C::remarkOf(1));
    QVERIFY(writeExportChoices(store, c, three));
    const QStringList four = three + QStringList{u"特別活動"_s};
    // The choice was saved for three fields, and 特別活動 is new: it is added at the end instead of
    // being taken for a field left out.
    QCOMPARE(readExportChoices(store, four).options.columns,
             (QList<C>{C::Number, C::Name, C::remarkOf(0), C::remarkOf(2), C::remarkOf(1),
                       C::remarkOf(3)}));
    // Kept by name, not by place: the fields reordered keep their choice.
    const QStringList reordered{u"総合所見"_s, u"外国語活動,英語"_s, u"特別の教科　道徳"_s};
    // In the saved order 道徳 was at index 1 and in the new one it is at index 2. The stored name
    // has to lead to remarkOf(2), or the teacher would get another field's remarks.
    store.values.insert(u"Sazanami|export|columns"_s, u"number,remark:特別の教科　道徳"_s);
    QCOMPARE(readExportChoices(store, reordered).options.columns,
             (QList<C>{C::Number, C::remarkOf(2), C::remarkOf(1)}));
}

// With several fields each is held to its own limit. The three numbers of a limit are the length,
// then the columns and rows of the box, where 0 means that there is no box.
void SheetIoCoreTest::fieldsOverLimit()
{
    ClassContent c;
    c.fields = {RemarkField{u"総合所見"_s, RemarkLimit{10, 0, 0}, QString()},
                RemarkField{u"特別の教科　道徳"_s, RemarkLimit{5, 0, 0}, QString()},
                RemarkField{u"外国語活動"_s, RemarkLimit{100, 3, 1}, QString()}};
    c.remarks = {QStringList(40), QStringList(40), QStringList(40)};
    c.remarks[0][0] = u"あいうえおかきくけこ"_s;   // 10: at the limit
    c.remarks[1][0] = u"あいうえおか"_s;           // 6: over 5
    c.remarks[2][0] = u"あいう"_s;                 // fills the box of 3 × 1
    c.remarks[0][1] = u"あいうえおかきくけこさ"_s; // 11: over 10
    c.remarks[2][1] = u"あいうえ"_s;               // not in the box
    c.roster = u"青木\r\n井上\r\n"_s;
    CheckSettings settings; // the check's own limit would find every remark too long
    settings.maxLength = 2;
    ExportOptions o;
    o.columns = allExportColumns(3);
    const QList<OverLimitPupil> over = pupilsOverLimit(pupilRows(c), o, settings, c.fields);
    // Results are ordered by pupil and then by field: pupil 1 with 6 over 5, pupil 2 with 11 over
    // 10, and pupil 2 again with four characters in a box of three. That last remark is far below
    // its 100, so only the box can have caught it. With the check's own limit of 2 there would be
    // five.
    QCOMPARE(over.size(), 3);
    QCOMPARE(over[0].number, 1);
    QCOMPARE(over[0].field, u"特別の教科　道徳"_s);
    QCOMPARE(over[0].count, u"6"_s);
    QCOMPARE(over[1].number, 2);
    QCOMPARE(over[1].field, u"総合所見"_s);
    QVERIFY(!over[1].outsideBox);
    QCOMPARE(over[2].field, u"外国語活動"_s);
    QVERIFY(over[2].outsideBox);
    const QString q = fieldsOverLimitQuestion(over);
    QVERIFY2(q.contains(u"1番　青木　【特別の教科　道徳】（6文字／上限5文字）"_s), qPrintable(q));
    QVERIFY2(q.contains(u"2番　井上　【外国語活動】（4文字／上限100文字、欄に入りません）"_s),
             qPrintable(q));
    QVERIFY(q.endsWith(u"このまま書き出しますか？"_s));
    // A field that is not written is not held to its limit; its 文字数 alone is written.
    o.columns = {ExportColumn::Number, ExportColumn::remarkOf(0), ExportColumn::lengthOf(2)};
    // 道徳 is not written, so pupil 1 drops out. Pupil 2 stays twice: for the first field and for
    // 外国語活動, of which only the count is exported.
    QCOMPARE(pupilsOverLimit(pupilRows(c), o, settings, c.fields).size(), 2);
    o.columns = {ExportColumn::Name, ExportColumn::remarkOf(2)};
    QCOMPARE(pupilsOverLimit(pupilRows(c), o, settings, c.fields).size(), 1);
    // A class of one field is held to the check's limit, as before.
    ClassContent one = c;
    one.fields = {firstRemarkField()};
    one.remarks = {c.remarks[0]};
    o.columns = defaultExportColumns();
    // Both remarks of the first field, 10 and 11 characters long, are over the check's limit of 2,
    // so there are two results.
    QCOMPARE(pupilsOverLimit(pupilRows(one), o, settings, one.fields).size(), 2);
}

// Uses fresh choices, in which no rows have been kept, so initialRows has to decide from the
// pupils themselves.
void SheetIoCoreTest::initialRowsSeeEveryField()
{
    // The first time, the roster's pupils are offered, unless that would leave out a remark:
    // here one of a later field, in a row the roster does not name.
    ClassContent c;
    c.fields = {firstRemarkField(), RemarkField{u"特別活動"_s, RemarkLimit{60, 0, 0}, QString()}};
    c.remarks = {QStringList(40), QStringList(40)};
    c.remarks[0][0] = u"よく頑張りました。"_s;
    c.roster = u"青木\r\n井上\r\n"_s;
    QCOMPARE(initialRows(ExportChoices(), pupilRows(c)), ExportRows::Named);
    // Index 2 is pupil 3, and the roster has two lines. Offering named rows only would now lose
    // this remark without a word, so all rows are proposed.
    c.remarks[1][2] = u"係活動に励みました。"_s;
    QCOMPARE(initialRows(ExportChoices(), pupilRows(c)), ExportRows::All);
}

// Starts the tests with a QCoreApplication, so no display is needed. The class is declared in a
// source file, not a header, which is why its generated meta-object code has to be included after
// it.
QTEST_GUILESS_MAIN(SheetIoCoreTest)
#include "tst_sheetio_core.moc"
