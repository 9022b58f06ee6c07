// Roster files.
#include "classsheet/core/RosterFile.h"

#include "platform/core/BoundedRead.h"
#include "platform/core/Cp932.h"
#include "platform/core/TextFile.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kotopal {

DecodedRoster decodeRosterBytes(QByteArrayView bytes)
{
    DecodedRoster d;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        d.encoding = RosterEncoding::Utf8Bom;
        d.text = QString::fromUtf8(bytes.sliced(3));
        return d;
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool le = bytes.startsWith("\xFF\xFE");
        d.encoding = le ? RosterEncoding::Utf16LeBom : RosterEncoding::Utf16BeBom;
        QStringDecoder dec(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        d.text = dec(bytes.sliced(2));
        return d;
    }
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString asUtf8 = utf8(bytes);
    if (!ascii && !utf8.hasError()) {
        d.encoding = RosterEncoding::Utf8;
        d.text = std::move(asUtf8);
        return d;
    }
    d.text = decodeCp932(bytes).text;
    return d;
}

QStringList rosterLines(QStringView text, int maxLines)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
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
        if (e.code == ErrorCode::TooLarge) {
            e.reason = u"名簿のファイルとしては大きすぎます（"_s + sizeText(kRosterFileLimit)
                + u" までです）。名簿だけが入っているファイルを選んでください。"_s;
        }
        return e;
    }
    return rosterText(rosterLines(decodeRosterBytes(bytes.value()).text, maxLines));
}

} // namespace kotopal
