// The program's one reader and one writer of code page 932 text files with CR LF lines.
// A reader's line ends at CR LF or a lone CR; a lone LF stays inside the line. Every write
// replaces the file atomically (temporary file, then rename), so a failed write leaves the
// old file as it was.
#pragma once

#include "platform/core/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kotopal {

struct TextLines {
    QStringList lines;              // without their line ends
    bool lastLineEnded = true;      // false when the file's last line had no CR LF / CR
    qsizetype invalidSequences = 0; // bytes that were not valid code page 932 (shown as U+FFFD)
};

// Reads a code page 932 file and splits it into lines. A file that cannot be read is a
// ReadFailed error (NotFound when there is no such file) with the system's reason.
Result<TextLines> readLines(const QString &path);

// Splits already decoded text the same way (CR LF or lone CR end a line).
QStringList splitLines(QStringView text, bool *lastLineEnded = nullptr);

struct JoinedText {
    QString text; // lines joined with CR LF (no CR LF after the last line)
    qsizetype invalidSequences = 0;
};
// Reads a file that the program wrote and gives back its text with the lines joined by
// CR LF, so that writing it again with writeCp932Text gives the same bytes.
Result<JoinedText> readJoinedText(const QString &path);

// Replaces `path` with `bytes` atomically. A file or folder without write permission (its
// permission bits, whoever runs the program) is left alone and reported. A failure is a
// WriteFailed error on `path` with the reason.
Result<> writeFileAtomically(const QString &path, const QByteArray &bytes);
// Appends `bytes` to `path` (created when missing), also by atomic replacement; an old file
// that cannot be read fails the write too.
Result<> appendFileAtomically(const QString &path, const QByteArray &bytes);

// Converts text with CR LF (or "\n") line ends to code page 932 bytes and writes it,
// followed by one CR LF. Characters code page 932 cannot hold are substituted; check
// them with cp932Unmappable first where the user should be asked.
Result<> writeCp932Text(const QString &path, QStringView text);

// Line-end conversion at the boundary between files and widgets.
QString toWidgetText(QStringView fileText); // CR LF and lone CR -> "\n"
QString toFileText(QStringView widgetText); // "\n" -> CR LF

// "ファイル「path」に書き込めませんでした。" plus the system's reason.
QString writeFailedMessage(const QString &path, const QString &reason);
// "ファイル「path」を読み込めませんでした。" plus the system's reason.
QString readFailedMessage(const QString &path, const QString &reason);

} // namespace kotopal
