// Reading a roster text file chosen by the user: one pupil per line, at most 40 lines.
#pragma once

#include "platform/core/Result.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace kotopal {

struct DecodedRoster {
    int codePage = 932; // as the editor numbers them: 932, 51932, 50220, 65001, 1200, 1201
    QString text;       // without a byte order mark
};
// Reads roster bytes in the encoding the editor's automatic recognition (50932) finds:
// Shift-JIS, EUC-JP, JIS, UTF-8 or UTF-16, with or without a byte order mark. Bytes that do
// not read as text in it (another encoding, a binary file) and control characters other
// than tab and line breaks are refused (InvalidContent; `path` names the file in the error).
Result<DecodedRoster> decodeRosterBytes(QByteArrayView bytes, const QString &path = QString());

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
