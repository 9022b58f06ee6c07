// Reading a roster text file chosen by the user: one pupil per line, at most 40 lines.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace kotopal {

enum class RosterEncoding { Cp932, Utf8, Utf8Bom, Utf16LeBom, Utf16BeBom };

struct DecodedRoster {
    RosterEncoding encoding = RosterEncoding::Cp932;
    QString text;
};
// A byte order mark decides UTF-8 or UTF-16; text with non-ASCII bytes that is valid UTF-8
// is read as UTF-8; anything else is code page 932, as the program's own files are.
DecodedRoster decodeRosterBytes(QByteArrayView bytes);

// The first `maxLines` lines of `text`. A line ends at CR LF, a lone CR or a lone LF: the
// roster box shows a lone LF as a new line, so it has to count as one for the rows.
QStringList rosterLines(QStringView text, int maxLines);

// The class roster's text after an import: each line followed by CR LF.
QString rosterText(const QStringList &lines);

struct RosterRead {
    bool ok = false;
    QString text;    // the roster box's new text, CR LF line breaks
    QString message; // why the file could not be read, when !ok
};
RosterRead readRosterFile(const QString &path, int maxLines);

} // namespace kotopal
