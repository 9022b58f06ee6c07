// Class rosters from spreadsheets.
#include "sheetio/core/SpreadsheetRoster.h"

#include "sheetio/core/XlsxReader.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// A class list is a few kilobytes; an office workbook with a logo a few hundred.
constexpr qint64 kTextRosterLimit = 4ll * 1024 * 1024;
// In bytes. The refusal message divides the limit by 1024 * 1024, so it should stay a whole number
// of megabytes to be shown exactly.
constexpr qint64 kWorkbookLimit = 32ll * 1024 * 1024;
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

Result<QByteArray> readRegularFile(const QString &path, qint64 limit)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Error{ErrorCode::NotFound, path, u"ファイルが見つかりません。"_s};
    if (!info.isFile())
        return Error{ErrorCode::NotRegularFile, path, u"通常のファイルではありません。"_s};
    // Refuses by the reported size before the file is opened, so a huge file is not loaded just to
    // be rejected.
    if (info.size() > limit) {
        return Error{ErrorCode::TooLarge, path,
                     u"名簿のファイルとしては大きすぎます（"_s
                         + QString::number(limit / (1024 * 1024)) + u" MB まで）。"_s};
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Error{ErrorCode::ReadFailed, path, f.errorString()};
    // Read one byte past the limit, so a file that grew meanwhile is still refused.
    QByteArray bytes = f.read(limit + 1);
    // A read that fails midway can still return some bytes; without this check a cut-off roster
    // would pass for a whole one.
    if (f.error() != QFileDevice::NoError)
        return Error{ErrorCode::ReadFailed, path, f.errorString()};
    if (bytes.size() > limit)
        return Error{ErrorCode::TooLarge, path, u"名簿のファイルとしては大きすぎます。"_s};
    return bytes;
}

} // namespace

Result<RosterNames> rosterNamesOf(const TextTable &table, int maxNames)
{
    // A recognised title is preferred; guessing from the cells is only the fallback.
    const std::optional<Layout> known = headerLayout(table);
    const Layout l = known ? *known : guessedLayout(table);
    if (l.nameColumn < 0)
        return invalid(
            u"名前の列が見つかりません。1 行に 1 人の名前が入った名簿を選んでください。"_s);
    QStringList all;
    for (qsizetype r = l.firstData; r < table.size(); ++r) {
        QString name = oneLine(cell(table, r, l.nameColumn));
        if (l.givenColumn >= 0) {
            const QString given = oneLine(cell(table, r, l.givenColumn));
            name = name.isEmpty() ? given : given.isEmpty() ? name : name + u'　' + given;
        }
        // Empty names are added as well: the position in the list is the pupil's number, so
        // dropping a gap would shift everyone after it.
        all.append(name);
    }
    // Only the blank end is cut, so gaps between names survive. A table without any name ends up
    // empty here and is refused next.
    while (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    if (all.isEmpty())
        return invalid(u"名簿に名前が 1 つも入っていません。"_s);
    RosterNames names;
    // Counted before the cut to maxNames, with gaps included: 42 rows ending in a name and a
    // maximum of 40 give found 42 and 40 names, from which a caller can tell that some were
    // dropped.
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
        readRegularFile(path, workbook ? kWorkbookLimit : kTextRosterLimit);
    if (!bytes)
        return bytes.error();
    // invalid leaves the path empty because rosterNamesOf knows no file; the path is filled in
    // here for errors on the content.
    auto withPath = [&](Error e) {
        e.path = path;
        return e;
    };
    TextTable table;
    if (workbook) {
        Result<XlsxSheet> sheet = readFirstSheet(*bytes);
        if (!sheet)
            return withPath(sheet.error());
        // Checked here because the sheet's name is still at hand for the message; rosterNamesOf
        // could only say that no name column was found.
        bool empty = true;
        for (const QStringList &r : sheet->rows)
            empty = empty && withoutSpaces(r.join(QString())).isEmpty();
        if (empty) {
            return withPath(invalid(
                u"ブックの最初のシート「"_s + sheet->name
                + u"」に何も入っていません。名簿が最初のシートにあるブックを選んでください。"_s));
        }
        // Moves the rows out, so sheet must not be used after this line; its name is needed only
        // above.
        table = std::move(sheet).value().rows;
    } else {
        const Result<QString> text = decodeTableText(*bytes);
        if (!text)
            return withPath(text.error());
        if (withoutSpaces(*text).isEmpty())
            return withPath(invalid(u"ファイルに何も入っていません。"_s));
        // The suffix alone picks the separator: tabs for .tsv, commas otherwise. The content is
        // not examined for it.
        Result<TextTable> parsed = parseDelimited(*text, suffix == u"tsv"_s ? u'\t' : u',');
        if (!parsed)
            return withPath(parsed.error());
        table = std::move(parsed).value();
    }
    Result<RosterNames> names = rosterNamesOf(table, maxNames);
    if (!names)
        return withPath(names.error());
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
