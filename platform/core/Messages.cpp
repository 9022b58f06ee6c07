// The file layer's messages.
#include "platform/core/Messages.h"

using namespace Qt::StringLiterals;

namespace kotopal::messages {

// Builds the Japanese sentences for file and password problems; each function returns fixed text,
// with the path, folder, reason or limit it is given set into it.
QString writeFailed(const QString &path)
{
    return u"ファイル「"_s + path + u"」に書き込めませんでした。"_s;
}

QString readFailed(const QString &path)
{
    return u"ファイル「"_s + path + u"」を読み込めませんでした。"_s;
}

QString reasonLine(const QString &reason)
{
    // Starts with a line break so that it can be appended straight to another message, as
    // originalUnchanged() does.
    return u"\n理由: "_s + reason;
}

QString originalUnchanged()
{
    return u"\n元のファイルは変更されていません。"_s;
}

QString wrongPassphrase()
{
    return u"パスワードが違います。"_s;
}

QString symbolicLinkNotWritten(const QString &path)
{
    return u"ファイル「"_s + path + u"」はシンボリックリンクのため、書き込みませんでした。"_s;
}

QString folderIsLink(const QString &folder)
{
    return u"フォルダー「"_s + folder
           + u"」がリンクになっています。プログラムのフォルダーには、リンクを通して書き込みません。"_s;
}

QString isFolder()
{
    return u"フォルダーです。ファイルを選んでください。"_s;
}

QString notRegularFile()
{
    return u"通常のファイルではありません（装置やパイプなどです）。"_s;
}

QString tooLarge(const QString &limit)
{
    // `limit` is inserted as it stands, so the caller supplies the unit too.
    return u"ファイルが大きすぎます（この種類のファイルは "_s + limit + u" までです）。"_s;
}

} // namespace kotopal::messages
