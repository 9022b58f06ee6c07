// Roster files.
#include "classsheet/core/RosterFile.h"

#include "editor/core/Converter.h"
#include "editor/core/Recognition.h"
#include "platform/core/BoundedRead.h"
#include "platform/core/Cp932.h"
#include "platform/core/TextFile.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace kotopal {

// Turns the bytes of a roster file into text for the roster box. readRosterFile chains the steps:
// a read with a size limit, decodeRosterBytes to find the encoding and refuse what is not text,
// rosterLines to cut at the line limit, and rosterText to join the lines again. An error in the
// read or the decoding ends the chain, so no partial roster comes back. The functions share no
// state.
Result<DecodedRoster> decodeRosterBytes(QByteArrayView bytes, const QString &path)
{
    DecodedRoster d;
    const RecognizedEncoding found = recognizeJapaneseEncoding(bytes);
    d.codePage = found.codePage;
    qsizetype invalid = 0;
    if (found.codePage == CodePage::ShiftJis) {
        // As the program reads its own files (the NEC and IBM rows included).
        Cp932Decoded cp = decodeCp932(bytes);
        d.text = std::move(cp.text);
        invalid = cp.invalidSequences;
    } else {
        DecodedText t = decodeAll(found.codePage, bytes);
        d.text = std::move(t.text);
        invalid = t.invalidSequences;
    }
    // Left in place, the mark would become part of the first pupil's name.
    if (d.text.startsWith(QChar(0xFEFF)))
        d.text.remove(0, 1);
    // A single unreadable sequence is enough to refuse the whole file.
    if (invalid > 0) {
        return Error{
            ErrorCode::InvalidContent, path,
            u"文字として読めない部分が "_s + QString::number(invalid)
                + u" か所あります。名簿のテキストファイルではないか、読めない文字コードで書かれています"_s
                + u"（読めるのは Shift-JIS、EUC-JP、JIS、UTF-8、UTF-16 です）。"_s};
    }
    int line = 1;
    for (qsizetype i = 0; i < d.text.size(); ++i) {
        const char16_t c = d.text[i].unicode();
        // A CR LF pair counts once, at its LF; the CR before it falls through to the control test,
        // which lets it pass. The count is there only for the error message.
        if (c == u'\n' || (c == u'\r' && !(i + 1 < d.text.size() && d.text[i + 1] == u'\n'))) {
            ++line;
            continue;
        }
        const bool control = (c < 0x20 && c != u'\t' && c != u'\r') || (c >= 0x7F && c <= 0x9F);
        if (control) {
            return Error{ErrorCode::InvalidContent, path,
                         QString::number(line) + u" 行目に制御文字（U+"_s
                             + QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper()
                             + u"）が含まれています。名簿のテキストファイルではないようです。"_s};
        }
    }
    return d;
}

QStringList rosterLines(QStringView text, int maxLines)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // An empty line is kept, so the names after it stay on their rows: "A\n\nB" gives three lines.
    while (i < n && lines.size() < maxLines) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start).toString());
            i += (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
            start = i;
            continue;
        }
        ++i;
    }
    // Takes a last line that has no line break. After a final break start equals n, so "A\r\n"
    // gives one line, not two.
    if (start < n && lines.size() < maxLines)
        lines.append(text.mid(start).toString());
    return lines;
}

QString rosterText(const QStringList &lines)
{
    QString out;
    for (const QString &l : lines)
        out += l + u"\r\n"_s;
    return out;
}

Result<QString> readRosterFile(const QString &path, int maxLines)
{
    Result<QByteArray> bytes = readRegularFile(path, kRosterFileLimit);
    if (!bytes) {
        Error e = bytes.error();
        // Only the reason is replaced with one that fits a roster; the code stays TooLarge, and
        // other errors pass unchanged.
        if (e.code == ErrorCode::TooLarge) {
            e.reason = u"名簿のファイルとしては大きすぎます（"_s + sizeText(kRosterFileLimit)
                       + u" までです）。名簿だけが入っているファイルを選んでください。"_s;
        }
        return e;
    }
    Result<DecodedRoster> decoded = decodeRosterBytes(bytes.value(), path);
    if (!decoded)
        return decoded.error();
    return rosterText(rosterLines(decoded->text, maxLines));
}

} // namespace kotopal
