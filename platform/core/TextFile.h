// The program's one reader and one writer of code page 932 text files with CR LF lines.
// A reader's line ends at CR LF or a lone CR; a lone LF stays inside the line. Every write
// replaces the file atomically (temporary file, then rename), so a failed write leaves the
// old file as it was.
#pragma once

#include "platform/core/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace kotopal {

struct TextLines {
    QStringList lines;              // without their line ends
    bool lastLineEnded = true;      // false when the file's last line had no CR LF / CR
    qsizetype invalidSequences = 0; // bytes that were not valid code page 932 (shown as U+FFFD)
};

// The largest text file the program reads or appends to whole (the remark files are far
// smaller; the limit keeps a device or a stray huge file from taking the program).
inline constexpr qint64 kTextFileLimit = 64 * 1024 * 1024;

// Reads a code page 932 file and splits it into lines. A file that cannot be read is a
// ReadFailed error (NotFound when there is no such file) with the system's reason; a pipe, a
// device or a folder is NotRegularFile, a file beyond kTextFileLimit TooLarge.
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

// Whose file a write replaces.
enum class WriteTarget {
    // A file the program names itself (its folder's files, the save boxes, the recovery
    // file): never written through a link, which could lead out of the program's folders;
    // a link there is refused (SymbolicLink), naming the file.
    ProgramFile,
    // A file the teacher chose in a save dialog: a link is followed and the file it leads to
    // is replaced, as in any editor.
    ChosenFile,
};

// Replaces `path` with `bytes` atomically (a temporary file beside it, synced, then renamed
// over it). A file or folder without write permission (its permission bits, whoever runs the
// program) is left alone and reported. A failure is a WriteFailed (or SymbolicLink) error on
// `path` with the reason, and the old file is unchanged.
Result<> writeFileAtomically(const QString &path, const QByteArray &bytes,
                             WriteTarget target = WriteTarget::ProgramFile);
// Appends `bytes` to `path` (created when missing), also by atomic replacement; an old file
// that cannot be read (a pipe, a device, a file beyond kTextFileLimit) fails the write too.
Result<> appendFileAtomically(const QString &path, const QByteArray &bytes,
                              WriteTarget target = WriteTarget::ProgramFile);

// The first folder below `root` (which is not itself checked: the application folder may be
// reached through a link) on the way to `path` that is a link, as an error naming it; a
// program file is not written through a linked folder (syoken/, Data/, Data/extra/) either.
std::optional<Error> linkedFolderProblem(const QString &root, const QString &path);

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
