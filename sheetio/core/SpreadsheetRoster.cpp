// Class rosters from spreadsheets.
#include "sheetio/core/SpreadsheetRoster.h"

#include "platform/core/BoundedRead.h"
#include "sheetio/core/Messages.h"
#include "sheetio/core/XlsxReader.h"

#include <QFileInfo>

#include <optional>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// A text roster, comma- or tab-separated or not, may be as large as the roster import's text
// files; an office workbook with a logo is a few hundred kilobytes.
constexpr qint64 kWorkbookLimit = 32ll * 1024 * 1024;
// Of a workbook, the columns A to Z are read (a roster's names stand near the left), and at
// most this many cells: a school's whole list of pupils with twenty columns fits.
constexpr int kRosterColumns = 26;
constexpr qsizetype kRosterCells = 100000;
// How far down the header row is looked for (a title and a blank line may stand above it).
constexpr int kHeaderSearchRows = 10;

QString withoutSpaces(const QString &s)
{
    QString out;
    for (QChar c : s) {
        if (!c.isSpace())
            out += c;
    }
    return out;
}

// Accepts half-width and full-width digits, dots, and one closing 番: "1.", "１２" and "12番" are
// numbers, "3組" is not.
bool isNumber(const QString &cell)
{
    const QString s = cell.trimmed();
    if (s.isEmpty())
        return false;
    qsizetype digits = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const bool last = i == s.size() - 1;
        if ((c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９'))
            ++digits;
        else if (c == u'.' || c == u'．')
            continue; // "1." of a numbered list, "12.0" of a spreadsheet
        else if (last && c == u'番')
            continue;
        else
            return false;
    }
    // Dots or a lone 番 pass the loop without a digit and are not numbers.
    return digits > 0;
}

QString oneLine(const QString &name)
{
    QString s = name.trimmed();
    // The pair is replaced first; the loop below would turn CR LF into two full-width spaces.
    s.replace(u"\r\n"_s, u"　"_s);
    for (QChar &c : s) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u'　';
    }
    return s;
}

// Rows may differ in length, so a cell beyond the end of its row or of the table, or in column -1,
// reads as empty. The row itself must not be negative.
QString cell(const TextTable &t, qsizetype row, qsizetype column)
{
    if (column < 0 || row >= t.size() || column >= t[row].size())
        return QString();
    return t[row][column];
}

// Filled by headerLayout or guessedLayout. A nameColumn still at -1 makes rosterNamesOf fail;
// givenColumn is set only for a header with two name columns.
struct Layout {
    qsizetype header = -1;     // row of the header, or -1 without one
    qsizetype firstData = 0;   // first row of names
    qsizetype nameColumn = -1; // the full name, or the family name of two columns
    qsizetype givenColumn = -1;
};

// Goes from the top row down and stops at the first that qualifies. Within a row a full-name title
// beats the pair, but a pair in an upper row beats a full-name title further down.
std::optional<Layout> headerLayout(const TextTable &t)
{
    static const QStringList fullNames{u"氏名"_s, u"名前"_s, u"児童名"_s, u"なまえ"_s};
    static const QStringList familyNames{u"姓"_s, u"氏"_s};
    const qsizetype rows = qMin<qsizetype>(t.size(), kHeaderSearchRows);
    for (qsizetype r = 0; r < rows; ++r) {
        Layout l;
        l.header = r;
        l.firstData = r + 1;
        for (qsizetype c = 0; c < t[r].size() && l.nameColumn < 0; ++c) {
            if (fullNames.contains(withoutSpaces(t[r][c])))
                l.nameColumn = c;
        }
        if (l.nameColumn >= 0)
            return l;
        qsizetype family = -1;
        qsizetype given = -1;
        // The two titles may stand in either order and with other columns between them; the first
        // of each counts.
        for (qsizetype c = 0; c < t[r].size(); ++c) {
            const QString h = withoutSpaces(t[r][c]);
            if (family < 0 && familyNames.contains(h))
                family = c;
            else if (given < 0 && h == u"名"_s)
                given = c;
        }
        // One half alone is not enough, so a row with just 名 is passed over and the search goes
        // on.
        if (family >= 0 && given >= 0) {
            l.nameColumn = family;
            l.givenColumn = given;
            return l;
        }
    }
    return std::nullopt;
}

// Without a known header: the first column whose cells are mostly text that is not a
// number. The first filled row is a header when it holds text in a column whose other
// cells are all numbers ("No." above 1, 2, 3).
Layout guessedLayout(const TextTable &t)
{
    Layout l;
    qsizetype first = 0;
    // Skips blank rows at the top. If every row is blank, first ends at t.size(), the loops below
    // count nothing and nameColumn stays -1.
    while (first < t.size() && withoutSpaces(t[first].join(QString())).isEmpty())
        ++first;
    l.firstData = first;
    qsizetype columns = 0;
    for (const QStringList &r : t)
        columns = qMax(columns, r.size());
    // Sorts the filled cells of a column, from the given row down, into text and numbers; blank
    // cells count as neither, so gaps in a list do not sway the result.
    auto counts = [&](qsizetype c, qsizetype from, qsizetype *text, qsizetype *numbers) {
        *text = *numbers = 0;
        for (qsizetype r = from; r < t.size(); ++r) {
            const QString v = cell(t, r, c);
            if (v.trimmed().isEmpty())
                continue;
            ++(isNumber(v) ? *numbers : *text);
        }
    };
    // For "No.,山田" above "1,佐藤" and "2,鈴木", column 0 has no text and two numbers below a text
    // cell, so the first row is taken as a header. If its top cell were a number, no column would
    // qualify and the first row would count as data.
    for (qsizetype c = 0; c < columns; ++c) {
        qsizetype text = 0, numbers = 0;
        counts(c, first + 1, &text, &numbers);
        const QString top = cell(t, first, c);
        if (text == 0 && numbers > 0 && !top.trimmed().isEmpty() && !isNumber(top)) {
            l.header = first;
            l.firstData = first + 1;
            break;
        }
    }
    for (qsizetype c = 0; c < columns && l.nameColumn < 0; ++c) {
        qsizetype text = 0, numbers = 0;
        counts(c, l.firstData, &text, &numbers);
        // A tie goes to text: two names and two numbers still make a name column. The leftmost
        // such column wins, whatever stands to its right.
        if (text > 0 && text >= numbers)
            l.nameColumn = c;
    }
    return l;
}

Error invalid(const QString &reason)
{
    return Error{ErrorCode::InvalidContent, QString(), reason};
}

Error rosterTooLarge(Error e)
{
    e.reason = messages::sheetio::rosterTooLarge(sizeText(kRosterFileLimit));
    return e;
}

} // namespace

Result<RosterNames> rosterNamesOf(const TextTable &table, int maxNames)
{
    const std::optional<Layout> known = headerLayout(table);
    const Layout l = known ? *known : guessedLayout(table);
    if (l.nameColumn < 0)
        return invalid(messages::sheetio::noNameColumn());
    QStringList all;
    for (qsizetype r = l.firstData; r < table.size(); ++r) {
        QString name = oneLine(cell(table, r, l.nameColumn));
        if (l.givenColumn >= 0) {
            const QString given = oneLine(cell(table, r, l.givenColumn));
            name = name.isEmpty() ? given : given.isEmpty() ? name : name + u'　' + given;
        }
        all.append(name);
    }
    while (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    if (all.isEmpty())
        return invalid(messages::sheetio::noNames());
    RosterNames names;
    names.found = all.size();
    names.names = all.mid(0, maxNames);
    return names;
}

bool isSpreadsheetRoster(const QString &path)
{
    // Lower-cased, so a file ending in .CSV or .XLSX is recognised too.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"csv"_s || suffix == u"tsv"_s || suffix == u"xlsx"_s;
}

Result<RosterNames> readSpreadsheetRoster(const QString &path, int maxNames)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool workbook = suffix == u"xlsx"_s;
    const Result<QByteArray> bytes =
        readRegularFile(path, workbook ? kWorkbookLimit : kRosterFileLimit);
    if (!bytes) {
        if (!workbook && bytes.error().code == ErrorCode::TooLarge)
            return rosterTooLarge(bytes.error());
        return bytes.error();
    }
    auto withPath = [&](Error e) {
        e.path = path;
        return e;
    };
    TextTable table;
    if (workbook) {
        Result<XlsxSheet> sheet = readFirstSheet(*bytes, {kRosterColumns, kRosterCells});
        if (!sheet)
            return withPath(sheet.error());
        bool empty = true;
        for (const QStringList &r : sheet->rows)
            empty = empty && withoutSpaces(r.join(QString())).isEmpty();
        if (empty && sheet->cellsLeftOut > 0) {
            return withPath(invalid(messages::sheetio::firstSheetEmptyColumns(
                sheet->name, columnName(kRosterColumns - 1))));
        }
        if (empty) {
            return withPath(invalid(messages::sheetio::firstSheetEmpty(sheet->name)));
        }
        table = std::move(sheet).value().rows;
    } else {
        // The encoding is recognised as the roster import's text files are: Shift-JIS,
        // EUC-JP, JIS, UTF-8 or UTF-16, with or without a byte order mark.
        const Result<DecodedRoster> text = decodeRosterBytes(*bytes, path);
        if (!text)
            return text.error();
        if (withoutSpaces(text->text).isEmpty())
            return withPath(invalid(messages::sheetio::fileEmpty()));
        Result<TextTable> parsed = parseDelimited(text->text, suffix == u"tsv"_s ? u'\t' : u',');
        if (!parsed)
            return withPath(parsed.error());
        table = std::move(parsed).value();
    }
    Result<RosterNames> names = rosterNamesOf(table, maxNames);
    if (!names)
        return withPath(names.error());
    // The names go into the roster box as a text roster would: no more than such a file holds.
    if (rosterText(names->names).toUtf8().size() > kRosterFileLimit)
        return rosterTooLarge(Error{ErrorCode::TooLarge, path, QString()});
    return names;
}

Result<QString> readSpreadsheetRosterText(const QString &path, int maxNames)
{
    const Result<RosterNames> names = readSpreadsheetRoster(path, maxNames);
    if (!names)
        return names.error();
    return rosterText(names->names);
}

} // namespace kotopal
