// Reading a roster text file chosen by the user: one pupil per line, at most 40 lines.
#pragma once

#include "platform/core/Result.h"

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

// A roster is a list of names: a file far larger than this is not one.
inline constexpr qint64 kRosterFileLimit = 256 * 1024;

// The roster box's new text (CR LF line breaks) from the file at `path`: its first
// `maxLines` lines, each followed by CR LF. Only a regular file up to kRosterFileLimit.
Result<QString> readRosterFile(const QString &path, int maxLines);

} // namespace kotopal
