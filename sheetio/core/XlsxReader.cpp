// The first sheet of an .xlsx workbook.
#include "sheetio/core/XlsxReader.h"
#include "sheetio/core/Messages.h"

#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <cstring>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// Far above any class list, far below what would exhaust memory: a zip entry can claim
// to unpack to gigabytes from a few kilobytes.
constexpr quint64 kEntryLimit = 64ull * 1024 * 1024;
constexpr int kRowLimit = 1048576; // Excel's own

Error corrupt(const QString &detail = QString())
{
    QString reason = messages::sheetio::workbookDamaged();
    if (!detail.isEmpty())
        reason += messages::sheetio::damageDetail(detail);
    return Error{ErrorCode::InvalidContent, QString(), reason};
}

Error passwordProtected()
{
    return Error{ErrorCode::InvalidContent, QString(), messages::sheetio::workbookProtected()};
}

// The workbook's bytes as minizip's file functions see them: the zip is read where it lies
// in memory, nothing is written to disk.
struct MemoryZip {
    const char *data = nullptr;
    ZPOS64_T size = 0;
    ZPOS64_T pos = 0;
};

voidpf memoryOpen(voidpf opaque, const void *, int mode)
{
    // Only reading: minizip asks with ZLIB_FILEFUNC_MODE_READ | _EXISTING.
    return (mode & ZLIB_FILEFUNC_MODE_WRITE) ? nullptr : opaque;
}

uLong memoryRead(voidpf, voidpf stream, void *buf, uLong size)
{
    auto *m = static_cast<MemoryZip *>(stream);
    const ZPOS64_T n = qMin<ZPOS64_T>(size, m->size - m->pos);
    std::memcpy(buf, m->data + m->pos, size_t(n));
    m->pos += n;
    return uLong(n);
}

uLong memoryWrite(voidpf, voidpf, const void *, uLong)
{
    return 0;
}

ZPOS64_T memoryTell(voidpf, voidpf stream)
{
    return static_cast<MemoryZip *>(stream)->pos;
}

long memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *m = static_cast<MemoryZip *>(stream);
    ZPOS64_T base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = m->pos; break;
    case ZLIB_FILEFUNC_SEEK_END: base = m->size; break;
    default: return -1;
    }
    // The unsigned offset of SEEK_CUR and SEEK_END may stand for a step back.
    const ZPOS64_T to = base + offset;
    if (to > m->size)
        return -1;
    m->pos = to;
    return 0;
}

int memoryClose(voidpf, voidpf)
{
    return 0;
}

int memoryError(voidpf, voidpf)
{
    return 0;
}

// An open zip over the workbook's bytes, closed when it goes.
class ZipReader {
public:
    explicit ZipReader(const QByteArray &bytes)
    {
        memory_.data = bytes.constData();
        memory_.size = ZPOS64_T(bytes.size());
        zlib_filefunc64_def functions{};
        functions.zopen64_file = memoryOpen;
        functions.zread_file = memoryRead;
        functions.zwrite_file = memoryWrite;
        functions.ztell64_file = memoryTell;
        functions.zseek64_file = memorySeek;
        functions.zclose_file = memoryClose;
        functions.zerror_file = memoryError;
        functions.opaque = &memory_;
        zip_ = unzOpen2_64("workbook", &functions);
    }
    ~ZipReader()
    {
        if (zip_)
            unzClose(zip_);
    }
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    bool isOpen() const { return zip_ != nullptr; }
    unzFile handle() const { return zip_; }

private:
    MemoryZip memory_;
    unzFile zip_ = nullptr;
};

Error tooLarge()
{
    return Error{ErrorCode::TooLarge, QString(), messages::sheetio::workbookTooLarge()};
}

// `found` tells a missing entry from one that is present but empty. The caller decides what
// absence means: readFirstSheet() insists on the workbook and the sheet, but does without
// relationships and shared strings.
struct Entry {
    bool found = false;
    QByteArray bytes;
};

// The entry `name` (found whatever its case), whole and with its checksum checked.
Result<Entry> readEntry(const ZipReader &zip, const QString &name)
{
    unzFile z = zip.handle();
    const QByteArray entryName = name.toUtf8();
    if (unzLocateFile(z, entryName.constData(), 2) != UNZ_OK)
        return Entry{};
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(z, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return corrupt(name);
    if (info.flag & 1u) // the zip's own encryption
        return passwordProtected();
    if (info.uncompressed_size > kEntryLimit)
        return tooLarge();
    if (unzOpenCurrentFile(z) != UNZ_OK)
        return corrupt(name);
    QByteArray bytes;
    bytes.reserve(qsizetype(info.uncompressed_size));
    char buf[65536];
    for (;;) {
        const int n = unzReadCurrentFile(z, buf, sizeof buf);
        if (n < 0) {
            unzCloseCurrentFile(z);
            return corrupt(name);
        }
        if (n == 0)
            break;
        // The size in the directory is the writer's word; what unpacks is counted.
        if (quint64(bytes.size()) + quint64(n) > kEntryLimit) {
            unzCloseCurrentFile(z);
            return tooLarge();
        }
        bytes.append(buf, n);
    }
    // Closing after the whole entry was read checks its CRC: a damaged entry is an error,
    // not a roster.
    if (unzCloseCurrentFile(z) != UNZ_OK)
        return corrupt(name);
    return Entry{true, bytes};
}

// OOXML writes characters that XML cannot hold as _xHHHH_.
QString decodeEscapes(const QString &s)
{
    if (!s.contains(u"_x"_s))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // An escape is seven characters long: from the underscore at `i`, the digits are at i + 2
        // to i + 5 and the closing underscore at i + 6. "_x0041_" gives "A"; i += 6 and the loop's
        // own ++i step past it. Where the four characters are not hexadecimal, the underscore is
        // copied as it stands.
        if (s[i] == u'_' && i + 6 < s.size() && s[i + 1] == u'x' && s[i + 6] == u'_') {
            bool ok = false;
            const ushort code = s.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// The text of an <si> or <is> element: its <t>, or the <t> of its runs <r>; the phonetic
// guide <rPh> (furigana that Japanese Excel stores beside a name) is not part of it. The
// reader stands on the start element and ends on its end element.
QString richText(QXmlStreamReader &xml)
{
    QString text;
    const QStringView outer = xml.name();
    const QString outerName = outer.toString();
    // Counts the open elements below the outer one. readElementText() and skipCurrentElement()
    // consume the end tag themselves, so the count is taken back by hand after them; otherwise it
    // would not be 0 at the outer end tag and the loop would run on into the following strings.
    int depth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (xml.name() == u"rPh"_s || xml.name() == u"phoneticPr"_s) {
                xml.skipCurrentElement();
                --depth;
            } else if (xml.name() == u"t"_s) {
                text += xml.readElementText();
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 0 && xml.name() == outerName)
                break;
            --depth;
        }
    }
    return decodeEscapes(text);
}

// Cells refer to these strings by position, so every <si> adds one string, even an empty one;
// leaving one out would shift the texts of the cells that point behind it.
Result<QStringList> sharedStrings(const QByteArray &bytes)
{
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si"_s)
            strings.append(richText(xml));
    }
    // atEnd() is also true after a parse error; only hasError() tells a broken document from a
    // complete one.
    if (xml.hasError())
        return corrupt(u"sharedStrings.xml: "_s + xml.errorString());
    return strings;
}

// Goes by local name and namespace, because the prefix (usually "r:") is the file's own choice.
// Empty when there is no such attribute; readFirstSheet() then uses its default entry name.
QString relationshipId(const QXmlStreamAttributes &attrs)
{
    for (const QXmlStreamAttribute &a : attrs) {
        if (a.name() == u"id"_s && a.namespaceUri().contains(u"relationships"_s))
            return a.value().toString();
    }
    return QString();
}

// Zip entry name of a relationship target, which is relative to the folder "xl/".
QString entryOfTarget(const QString &target)
{
    // A leading slash counts from the root of the package, and zip entry names have none:
    // "/xl/styles.xml" becomes "xl/styles.xml".
    if (target.startsWith(u'/'))
        return target.mid(1);
    QString t = target;
    QString base = u"xl"_s;
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", while "../data/a.xml" becomes
    // "data/a.xml". The base is one folder deep, so a single step up empties it.
    while (t.startsWith(u"../"_s)) {
        t = t.mid(3);
        base.clear();
    }
    return base.isEmpty() ? t : base + u'/' + t;
}

// "BC12" → column 54 (0-based) and row 11; false for anything else.
bool parseCellRef(QStringView ref, int *column, int *row)
{
    qsizetype i = 0;
    qint64 col = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 0x80) {
        // Letters are digits in base 26 without a zero, A = 1 to Z = 26: "BC" is 2 * 26 + 3 = 55,
        // less 1 at the end. The bound below stops a long run of letters before `col` can
        // overflow.
        col = col * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        if (col > 100000)
            return false;
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1)
        return false;
    *column = int(col - 1);
    *row = r - 1;
    return true;
}

Error tooManyCells(qsizetype limit)
{
    return Error{ErrorCode::TooLarge, QString(), messages::sheetio::tooManyCells(limit)};
}

// The cells of the sheet, only those within `limits.columns`; a row is made only when a
// cell is kept in it (or in a row below it), so that cells far to the right cost nothing.
Result<XlsxSheet> sheetCells(const QByteArray &bytes, const QStringList &strings,
                             const SheetLimits &limits)
{
    XlsxSheet sheet;
    TextTable &rows = sheet.rows;
    qsizetype kept = 0; // cells held, the empty ones before a row's last cell included
    QXmlStreamReader xml(bytes);
    int rowIndex = -1;
    int nextColumn = 0;
    auto put = [&](int row, int column, const QString &value) -> bool {
        if (row >= kRowLimit)
            return true;
        if (column >= limits.columns) {
            if (!value.isEmpty())
                ++sheet.cellsLeftOut;
            return true;
        }
        if (value.isEmpty())
            return true; // a formatted but empty cell adds nothing
        while (rows.size() <= row)
            rows.append(QStringList());
        QStringList &r = rows[row];
        kept += qMax<qsizetype>(1, column + 1 - r.size());
        if (kept > limits.cells)
            return false;
        while (r.size() <= column)
            r.append(QString());
        r[column] = value;
        return true;
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row"_s) {
            bool ok = false;
            const int r = xml.attributes().value(u"r"_s).toInt(&ok);
            rowIndex = ok && r >= 1 ? r - 1 : rowIndex + 1;
            nextColumn = 0;
        } else if (xml.name() == u"c"_s) {
            const QXmlStreamAttributes attrs = xml.attributes();
            const QString type = attrs.value(u"t"_s).toString();
            int column = nextColumn;
            int row = rowIndex < 0 ? 0 : rowIndex;
            const QStringView ref = attrs.value(u"r"_s);
            if (!ref.isEmpty() && !parseCellRef(ref, &column, &row))
                return corrupt(messages::sheetio::cellReference(ref.toString()));
            if (rowIndex < 0)
                rowIndex = row;
            nextColumn = column + 1;
            QString value;
            QString raw;
            bool hasRaw = false;
            while (!xml.atEnd()) {
                const auto token = xml.readNext();
                if (token == QXmlStreamReader::EndElement && xml.name() == u"c"_s)
                    break;
                if (token != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() == u"v"_s) {
                    raw = xml.readElementText();
                    hasRaw = true;
                } else if (xml.name() == u"is"_s) {
                    value = richText(xml);
                } else {
                    xml.skipCurrentElement(); // a formula <f>, extensions
                }
            }
            if (type == u"s"_s) {
                bool ok = false;
                const int index = raw.toInt(&ok);
                if (!hasRaw || !ok || index < 0 || index >= strings.size())
                    return corrupt(messages::sheetio::sharedString(raw));
                value = strings[index];
            } else if (type == u"b"_s) {
                value = raw == u"1"_s ? u"TRUE"_s : u"FALSE"_s;
            } else if (type != u"inlineStr"_s) {
                value = decodeEscapes(raw); // numbers, formula strings, error values
            }
            if (!put(row, column, value))
                return tooManyCells(limits.cells);
        }
    }
    if (xml.hasError())
        return corrupt(xml.errorString());
    return sheet;
}

} // namespace

QString columnName(int column)
{
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

Result<XlsxSheet> readFirstSheet(const QByteArray &bytes, const SheetLimits &limits)
{
    // A workbook saved with a password is not a zip at all: Office wraps the encrypted
    // package in a compound file, whose signature this is (as old .xls files have).
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return passwordProtected();
    if (!bytes.startsWith("PK"))
        return corrupt();
    const ZipReader zip(bytes);
    if (!zip.isOpen())
        return corrupt();

    const Result<Entry> book = readEntry(zip, u"xl/workbook.xml"_s);
    if (!book)
        return book.error();
    if (!book->found)
        return corrupt(messages::sheetio::entryMissing(u"xl/workbook.xml"_s));

    QString sheetName;
    QString sheetRid;
    bool haveSheet = false;
    {
        QXmlStreamReader xml(book->bytes);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet"_s) {
                sheetName = xml.attributes().value(u"name"_s).toString();
                sheetRid = relationshipId(xml.attributes());
                haveSheet = true;
                break;
            }
        }
        if (!haveSheet && xml.hasError())
            return corrupt(u"workbook.xml: "_s + xml.errorString());
    }
    if (!haveSheet)
        return Error{ErrorCode::InvalidContent, QString(), messages::sheetio::noSheets()};

    QString sheetEntry;
    QString stringsEntry;
    const Result<Entry> rels = readEntry(zip, u"xl/_rels/workbook.xml.rels"_s);
    if (!rels)
        return rels.error();
    if (rels->found) {
        QXmlStreamReader xml(rels->bytes);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship"_s)
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            const QString target = entryOfTarget(a.value(u"Target"_s).toString());
            if (!sheetRid.isEmpty() && a.value(u"Id"_s) == sheetRid)
                sheetEntry = target;
            if (a.value(u"Type"_s).endsWith(u"/sharedStrings"_s))
                stringsEntry = target;
        }
    }
    if (sheetEntry.isEmpty())
        sheetEntry = u"xl/worksheets/sheet1.xml"_s;
    if (stringsEntry.isEmpty())
        stringsEntry = u"xl/sharedStrings.xml"_s;

    QStringList strings;
    const Result<Entry> sst = readEntry(zip, stringsEntry);
    if (!sst)
        return sst.error();
    if (sst->found) {
        Result<QStringList> parsed = sharedStrings(sst->bytes);
        if (!parsed)
            return parsed.error();
        strings = std::move(parsed).value();
    }

    const Result<Entry> ws = readEntry(zip, sheetEntry);
    if (!ws)
        return ws.error();
    if (!ws->found)
        return corrupt(messages::sheetio::entryMissing(sheetEntry));
    Result<XlsxSheet> sheet = sheetCells(ws->bytes, strings, limits);
    if (sheet)
        sheet.value().name = sheetName;
    return sheet;
}

} // namespace kotopal
