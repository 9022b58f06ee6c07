// Reading and writing the program's code page 932 text files.
#include "platform/core/TextFile.h"

#include "platform/core/BoundedRead.h"
#include "platform/core/Cp932.h"
#include "platform/core/DisplayPath.h"
#include "platform/core/FileErrors.h"
#include "platform/core/FileSet.h"
#include "platform/core/Messages.h"
#include "platform/core/NativeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kotopal {

QStringList splitLines(QStringView text, bool *lastLineEnded)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    bool ended = true;
    qsizetype i = 0;
    while (i < n) {
        if (text[i] == u'\r') {
            lines.append(text.mid(start, i - start).toString());
            i += (i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
            start = i;
            continue;
        }
        ++i;
    }
    if (start < n) {
        lines.append(text.mid(start).toString());
        ended = false;
    }
    if (lastLineEnded)
        *lastLineEnded = ended;
    return lines;
}

Result<TextLines> readLines(const QString &path)
{
    Result<QByteArray> bytes = readRegularFile(path, kTextFileLimit);
    if (!bytes)
        return bytes.error();
    Cp932Decoded d = decodeCp932(bytes.value());
    TextLines r;
    r.invalidSequences = d.invalidSequences;
    r.lines = splitLines(d.text, &r.lastLineEnded);
    return r;
}

Result<JoinedText> readJoinedText(const QString &path)
{
    Result<TextLines> r = readLines(path);
    if (!r)
        return r.error();
    return JoinedText{r->lines.join(u"\r\n"_s), r->invalidSequences};
}

Result<> writeFileAtomically(const QString &path, const QByteArray &bytes, WriteTarget target)
{
    QString writeTo = path;
    if (target == WriteTarget::ChosenFile && native::isLink(path)) {
        // The teacher chose the link: the file it leads to is replaced, as any editor does.
        const QFileInfo link(path);
        const QString resolved = link.canonicalFilePath();
        writeTo = resolved.isEmpty() ? link.symLinkTarget() : resolved;
    }
    // One file replaced as a unit of its own: written to a temporary file beside it, synced,
    // renamed over it. A link, a folder or a read-only file or folder is refused first.
    QStringList replaced;
    Result<> r = replaceFiles({{writeTo, bytes}}, {}, &replaced);
    if (!r) {
        Error e = r.error();
        if (e.code == ErrorCode::Other)
            e.code = ErrorCode::WriteFailed; // the rename failed: the old file is unchanged
        e.path = path;
        return e;
    }
    return {};
}

std::optional<Error> linkedFolderProblem(const QString &root, const QString &path)
{
    const QString top = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    QString folder = QDir::cleanPath(QFileInfo(path).absolutePath());
    QStringList between;
    while (folder.size() > top.size() && folder.startsWith(top + u'/')) {
        between.prepend(folder);
        folder = QFileInfo(folder).absolutePath();
    }
    for (const QString &f : between) {
        if (native::isLink(f))
            return Error{ErrorCode::SymbolicLink, path, messages::folderIsLink(displayPath(f))};
    }
    return std::nullopt;
}

Result<> appendFileAtomically(const QString &path, const QByteArray &bytes, WriteTarget target)
{
    QByteArray all;
    // An old file that cannot be read cannot be appended to: the write fails, and the old
    // file stays as it is. A pipe or a device is not read at all.
    if (QFileInfo::exists(path)) {
        Result<QByteArray> old = readRegularFile(path, kTextFileLimit);
        if (!old) {
            Error e = old.error();
            e.code = ErrorCode::WriteFailed;
            return e;
        }
        all = old.value();
    }
    all += bytes;
    return writeFileAtomically(path, all, target);
}

Result<> writeCp932Text(const QString &path, QStringView text)
{
    QByteArray bytes = encodeCp932(toFileText(text)).bytes;
    bytes += "\r\n";
    return writeFileAtomically(path, bytes);
}

QString toWidgetText(QStringView fileText)
{
    QString out;
    out.reserve(fileText.size());
    const qsizetype n = fileText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = fileText[i];
        if (c == u'\r') {
            out.append(u'\n');
            if (i + 1 < n && fileText[i + 1] == u'\n')
                ++i;
        } else {
            out.append(c);
        }
    }
    return out;
}

QString toFileText(QStringView widgetText)
{
    QString out;
    out.reserve(widgetText.size() + widgetText.size() / 16);
    const qsizetype n = widgetText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = widgetText[i];
        if (c == u'\r') {
            out.append(u"\r\n");
            if (i + 1 < n && widgetText[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n' || c == QChar(QChar::ParagraphSeparator)
                   || c == QChar(QChar::LineSeparator)) {
            out.append(u"\r\n");
        } else {
            out.append(c);
        }
    }
    return out;
}

QString writeFailedMessage(const QString &path, const QString &reason)
{
    QString msg = messages::writeFailed(displayPath(path));
    if (!reason.isEmpty())
        msg += messages::reasonLine(japaneseFileReason(reason));
    msg += messages::originalUnchanged();
    return msg;
}

QString readFailedMessage(const QString &path, const QString &reason)
{
    QString msg = messages::readFailed(displayPath(path));
    if (!reason.isEmpty())
        msg += messages::reasonLine(japaneseFileReason(reason));
    return msg;
}

} // namespace kotopal
