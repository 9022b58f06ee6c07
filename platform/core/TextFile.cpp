// Reading and writing the program's code page 932 text files.
#include "platform/core/TextFile.h"

#include "platform/core/Cp932.h"
#include "platform/core/FileErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        const ErrorCode code = f.exists() ? ErrorCode::ReadFailed : ErrorCode::NotFound;
        return Error{code, path, f.errorString()};
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return Error{ErrorCode::ReadFailed, path, f.errorString()};
    Cp932Decoded d = decodeCp932(bytes);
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

Result<> writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    const auto failed = [&path](const QString &reason) {
        return Error{ErrorCode::WriteFailed, path, reason};
    };
    const QFileInfo info(path);
    // The permission bits decide, not access(): a read-only file or folder stays read-only
    // for every user, as a read-only attribute does on Windows. (QSaveFile alone would
    // rename over a read-only file.)
    if (info.exists() && info.isDir())
        return failed(u"同じ名前のフォルダーがあります。"_s);
    if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner))
        return failed(u"ファイルは読み取り専用です。"_s);
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists())
        return failed(u"保存先のフォルダーがありません。"_s);
    if (!(folder.permissions() & QFileDevice::WriteOwner))
        return failed(u"保存先のフォルダーに書き込めません（読み取り専用です）。"_s);
    // Unbuffered, so that every write reaches the system and its failure (a full disk) is
    // seen here: QSaveFile::commit() does not report a failed flush of its own buffer and
    // would rename a cut temporary file over the real one.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(f.errorString());
    // A disk that fills during the write takes part of it without an error; writing the
    // rest then fails with the system's reason (no space left).
    qsizetype written = 0;
    while (written < bytes.size()) {
        const qint64 n = f.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            break;
        written += qsizetype(n);
    }
    if (written != bytes.size() || !f.flush() || f.error() != QFileDevice::NoError) {
        const QString reason = f.errorString();
        f.cancelWriting();
        return failed(reason);
    }
    if (!f.commit())
        return failed(f.errorString());
    if (info.exists())
        QFile::setPermissions(path, info.permissions());
    return {};
}

Result<> appendFileAtomically(const QString &path, const QByteArray &bytes)
{
    QByteArray all;
    QFile old(path);
    // An old file that cannot be read cannot be appended to: the write fails, and the old
    // file stays as it is.
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            return Error{ErrorCode::WriteFailed, path, old.errorString()};
        all = old.readAll();
        if (old.error() != QFileDevice::NoError)
            return Error{ErrorCode::WriteFailed, path, old.errorString()};
        old.close();
    }
    all += bytes;
    return writeFileAtomically(path, all);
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
    QString msg = u"ファイル「"_s + path + u"」に書き込めませんでした。"_s;
    if (!reason.isEmpty())
        msg += u"\n理由: "_s + japaneseFileReason(reason);
    msg += u"\n元のファイルは変更されていません。"_s;
    return msg;
}

QString readFailedMessage(const QString &path, const QString &reason)
{
    QString msg = u"ファイル「"_s + path + u"」を読み込めませんでした。"_s;
    if (!reason.isEmpty())
        msg += u"\n理由: "_s + japaneseFileReason(reason);
    return msg;
}

} // namespace kotopal
