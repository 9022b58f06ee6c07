// The recovery file's format.
#include "shell/core/Recovery.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
// Turns a RecoveryData into an indented JSON object and back. Encoding adds a program name and a
// format number to the data; decoding checks both, and the type of each field, before it builds a
// result, so a caller gets a complete record or nothing. Both directions must keep the same keys.
constexpr int kFormat = 1;

QJsonArray toArray(const QStringList &list)
{
    QJsonArray a;
    for (const QString &s : list)
        a.append(s);
    return a;
}

std::optional<QStringList> fromArray(const QJsonValue &v)
{
    // A missing key reads as an undefined value, which is not an array and so is refused here; an
    // empty array passes and gives an empty list.
    if (!v.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue &e : v.toArray()) {
        if (!e.isString())
            return std::nullopt;
        out.append(e.toString());
    }
    return out;
}
} // namespace

QString recoveryFilePath(const QString &appFolder)
{
    return QDir(appFolder).filePath(u"recovery.json"_s);
}

QByteArray encodeRecovery(const RecoveryData &data)
{
    QJsonObject o;
    o.insert(u"program"_s, u"Kotopal"_s);
    o.insert(u"format"_s, kFormat);
    o.insert(u"setName"_s, data.setName);
    o.insert(u"remarks"_s, toArray(data.remarks));
    o.insert(u"roster"_s, data.roster);
    o.insert(u"selected"_s, toArray(data.selected));
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

std::optional<RecoveryData> decodeRecovery(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    // A missing or non-numeric format reads as 0, which differs from kFormat, so it is refused.
    if (o.value(u"program"_s).toString() != u"Kotopal"_s || o.value(u"format"_s).toInt() != kFormat
        || !o.value(u"setName"_s).isString() || !o.value(u"roster"_s).isString())
        return std::nullopt;
    const auto remarks = fromArray(o.value(u"remarks"_s));
    const auto selected = fromArray(o.value(u"selected"_s));
    // Three boxes are required, so callers may index 0 to 2; remarks may have any count.
    if (!remarks || !selected || selected->size() != 3)
        return std::nullopt;
    return RecoveryData{o.value(u"setName"_s).toString(), *remarks, o.value(u"roster"_s).toString(),
                        *selected};
}

} // namespace kotopal
