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

ReadLinesResult readLines(const QString &path)
{
    ReadLinesResult r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = f.errorString();
        return r;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        r.error = f.errorString();
        return r;
    }
    Cp932Decoded d = decodeCp932(bytes);
    r.invalidSequences = d.invalidSequences;
    r.lines = splitLines(d.text, &r.lastLineEnded);
    r.ok = true;
    return r;
}

ReadTextResult readJoinedText(const QString &path)
{
    ReadTextResult t;
    ReadLinesResult r = readLines(path);
    t.ok = r.ok;
    t.error = r.error;
    t.invalidSequences = r.invalidSequences;
    if (r.ok)
        t.text = r.lines.join(u"\r\n"_s);
    return t;
}

WriteResult writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    WriteResult r;
    const QFileInfo info(path);
    // The permission bits decide, not access(): a read-only file or folder stays read-only
    // for every user, as a read-only attribute does on Windows. (QSaveFile alone would
    // rename over a read-only file.)
    if (info.exists() && info.isDir()) {
        r.error = u"同じ名前のフォルダーがあります。"_s;
        return r;
    }
    if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner)) {
        r.error = u"ファイルは読み取り専用です。"_s;
        return r;
    }
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists()) {
        r.error = u"保存先のフォルダーがありません。"_s;
        return r;
    }
    if (!(folder.permissions() & QFileDevice::WriteOwner)) {
        r.error = u"保存先のフォルダーに書き込めません（読み取り専用です）。"_s;
        return r;
    }
    // Unbuffered, so that every write reaches the system and its failure (a full disk) is
    // seen here: QSaveFile::commit() does not report a failed flush of its own buffer and
    // would rename a cut temporary file over the real one.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        r.error = f.errorString();
        return r;
    }
    if (f.write(bytes) != bytes.size() || !f.flush() || f.error() != QFileDevice::NoError) {
        r.error = f.errorString();
        f.cancelWriting();
        return r;
    }
    if (!f.commit()) {
        r.error = f.errorString();
        return r;
    }
    if (info.exists())
        QFile::setPermissions(path, info.permissions());
    r.ok = true;
    return r;
}

WriteResult appendFileAtomically(const QString &path, const QByteArray &bytes)
{
    QByteArray all;
    QFile old(path);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            return WriteResult{false, old.errorString()};
        all = old.readAll();
        if (old.error() != QFileDevice::NoError)
            return WriteResult{false, old.errorString()};
        old.close();
    }
    all += bytes;
    return writeFileAtomically(path, all);
}

WriteResult writeCp932Text(const QString &path, QStringView text)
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
