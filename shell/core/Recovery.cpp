// The recovery file's format.
#include "shell/core/Recovery.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
// Turns unsaved work into JSON and back, and turns work that was not restored into a readable text
// with a dated file name. encodeRecovery and decodeRecovery must change together: the decoder
// tests the keys and sizes the encoder writes, and refuses the whole file rather than return a
// part. keptWorkFileName and keptWorkTime are a pair too, and expiredKeptWork relies on the second
// to pick files by age. No function here writes or deletes a file; callers do that.
constexpr int kFormat = 1;

QJsonArray toArray(const QStringList &list)
{
    QJsonArray a;
    for (const QString &s : list)
        a.append(s);
    return a;
}

// All or nothing: one element that isn't a string refuses the whole list. A missing key is not an
// array and is refused too, while an empty array gives an empty list.
std::optional<QStringList> fromArray(const QJsonValue &v)
{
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

// Sizes are not checked here. Data with other than 40 remarks or three selected boxes is written,
// but decodeRecovery will not take it back.
QByteArray encodeRecovery(const RecoveryData &data)
{
    QJsonObject o;
    o.insert(u"program"_s, u"Kotopal"_s);
    o.insert(u"format"_s, kFormat);
    o.insert(u"setName"_s, data.setName);
    o.insert(u"remarks"_s, toArray(data.remarks));
    o.insert(u"roster"_s, data.roster);
    o.insert(u"selected"_s, toArray(data.selected));
    // A class of one field gets no "fields" key at all, which the decoder accepts.
    if (!data.fields.isEmpty()) {
        QJsonArray fields;
        for (const RecoveryField &f : data.fields) {
            QJsonObject field;
            field.insert(u"name"_s, f.name);
            field.insert(u"maxLength"_s, f.maxLength);
            field.insert(u"boxColumns"_s, f.boxColumns);
            field.insert(u"boxRows"_s, f.boxRows);
            field.insert(u"note"_s, f.note);
            field.insert(u"remarks"_s, toArray(f.remarks));
            fields.append(field);
        }
        o.insert(u"fields"_s, fields);
    }
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

std::optional<RecoveryData> decodeRecovery(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    // The types are tested first because toString() turns a wrong type into an empty string, which
    // would pass for an empty set name or roster. A missing format reads as 0 and so fails against
    // 1.
    if (o.value(u"program"_s).toString() != u"Kotopal"_s || o.value(u"format"_s).toInt() != kFormat
        || !o.value(u"setName"_s).isString() || !o.value(u"roster"_s).isString())
        return std::nullopt;
    const auto remarks = fromArray(o.value(u"remarks"_s));
    const auto selected = fromArray(o.value(u"selected"_s));
    if (!remarks || !selected || remarks->size() != kRecoveryPupilRows || selected->size() != 3)
        return std::nullopt;
    RecoveryData data{
        o.value(u"setName"_s).toString(), *remarks, o.value(u"roster"_s).toString(), *selected, {}};
    // A missing key and an empty array both leave data.fields empty, meaning a class of one field.
    if (o.contains(u"fields"_s)) {
        const QJsonValue fields = o.value(u"fields"_s);
        if (!fields.isArray())
            return std::nullopt;
        for (const QJsonValue &v : fields.toArray()) {
            const QJsonObject f = v.toObject();
            const auto fieldRemarks = fromArray(f.value(u"remarks"_s));
            // Read before the append below, so it is true for the first field only. That field
            // must carry no remarks, since they stand in data.remarks; each later one must carry
            // 40. With two fields the expected sizes are 0 and 40.
            const bool first = data.fields.isEmpty();
            if (!v.isObject() || !f.value(u"name"_s).isString() || !f.value(u"note"_s).isString()
                || !f.value(u"maxLength"_s).isDouble() || !f.value(u"boxColumns"_s).isDouble()
                || !f.value(u"boxRows"_s).isDouble() || !fieldRemarks
                || fieldRemarks->size() != (first ? 0 : kRecoveryPupilRows))
                return std::nullopt;
            data.fields.append(
                RecoveryField{f.value(u"name"_s).toString(), f.value(u"maxLength"_s).toInt(),
                              f.value(u"boxColumns"_s).toInt(), f.value(u"boxRows"_s).toInt(),
                              f.value(u"note"_s).toString(), *fieldRemarks});
        }
    }
    return data;
}

// Only builds the path; the folder is not created here.
QString keptWorkFolder(const QString &teacherFolder)
{
    return QDir(teacherFolder).filePath(u"復元しなかった作業"_s);
}

namespace {
// Both are used for writing and for reading names. After a change, files with the old form are no
// longer recognised and so never expire.
const QString kKeptWorkPrefix = u"前回の作業_"_s;
const QString kKeptWorkStamp = u"yyyyMMdd_HHmmss"_s;
} // namespace

QString keptWorkFileName(const QDateTime &at)
{
    return kKeptWorkPrefix + at.toString(kKeptWorkStamp) + u".txt"_s;
}

// Accepts only the exact form: 6 characters of prefix, 15 of stamp and 4 of ".txt", 25 in all. A
// copy renamed with an added " (2)" is too long and gives an invalid time, as does a stamp with
// month 13.
QDateTime keptWorkTime(const QString &fileName)
{
    // The pattern's length can stand for the stamp's because its parts have fixed widths.
    const qsizetype stampLength = kKeptWorkStamp.size();
    if (fileName.size() != kKeptWorkPrefix.size() + stampLength + 4
        || !fileName.startsWith(kKeptWorkPrefix) || !fileName.endsWith(u".txt"_s))
        return {};
    return QDateTime::fromString(fileName.mid(kKeptWorkPrefix.size(), stampLength), kKeptWorkStamp);
}

QString keptWorkText(const RecoveryData &data, const QDateTime &workTime)
{
    const QString crlf = u"\r\n"_s;
    // The boxes keep their line breaks in file form; a lone LF or CR is made CR LF too.
    auto lines = [](const QString &text) {
        QString t = text;
        // CR LF must go first; otherwise its CR would become a second line break. "a\r\nb\rc"
        // gives the three lines a, b and c.
        t.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
        return t.split(u'\n');
    };
    QStringList out;
    out.append(u"Kotopal　復元しなかった前回の作業"_s);
    if (workTime.isValid())
        out.append(workTime.toString(u"yyyy年M月d日 H時mm分"_s) + u"までの作業です。"_s);
    out.append(
        u"このファイルは、書き出した日から%1日たつとKotopalが消します。残したいときは、別の場所にコピーしてください。"_s
            .arg(kKeptWorkDays));
    out.append(QString());
    out.append(u"■ セット名：%1"_s.arg(data.setName.isEmpty() ? u"（なし）"_s : data.setName));
    out.append(QString());
    // Splitting an empty text would give one empty line, so an empty roster is made an empty list
    // instead.
    const QStringList roster = data.roster.isEmpty() ? QStringList() : lines(data.roster);
    out.append(u"■ クラス名簿"_s);
    out.append(roster);
    out.append(QString());
    const auto remarksOf = [&](const QString &heading, const QStringList &remarks) {
        out.append(heading);
        // Row n of the remarks belongs to line n of the roster, and numbers start at 1. Empty
        // remarks are skipped without renumbering: if only row 2 has text, it is headed 3番.
        for (qsizetype row = 0; row < remarks.size(); ++row) {
            if (remarks[row].isEmpty())
                continue;
            // value() gives an empty string past the end, so a roster shorter than the remarks
            // leaves the number without a name.
            const QString name = roster.value(row).trimmed();
            out.append(name.isEmpty() ? u"%1番"_s.arg(row + 1)
                                      : u"%1番　%2"_s.arg(row + 1).arg(name));
            out.append(lines(remarks[row]));
            out.append(QString());
        }
    };
    if (data.fields.isEmpty()) {
        remarksOf(u"■ 所見"_s, data.remarks);
    } else {
        // The first field's remarks come from data.remarks, because its own list is empty.
        for (qsizetype f = 0; f < data.fields.size(); ++f)
            remarksOf(u"■ 所見（%1）"_s.arg(data.fields[f].name),
                      f == 0 ? data.remarks : data.fields[f].remarks);
    }
    const QStringList screens{u"画面①"_s, u"画面②"_s, u"画面③"_s};
    // Bounded by both lists, so data with fewer or more than three boxes stays within range.
    for (qsizetype i = 0; i < data.selected.size() && i < screens.size(); ++i) {
        if (data.selected[i].isEmpty())
            continue;
        out.append(u"■ 選択所見文（%1）"_s.arg(screens[i]));
        out.append(lines(data.selected[i]));
        out.append(QString());
    }
    return out.join(crlf) + crlf;
}

// Goes by the moment in the name, not the file's own time, so copying or editing a file doesn't
// extend its life. Other files in the folder give an invalid time and are left out, as are
// symbolic links. A folder that doesn't exist gives an empty list.
QStringList expiredKeptWork(const QString &folder, const QDateTime &now)
{
    QStringList out;
    const QDateTime limit = now.addDays(-kKeptWorkDays);
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &f : files) {
        const QDateTime at = keptWorkTime(f.fileName());
        // Strictly earlier: with now at 31 January 06:00 the limit is 1 January 06:00. A file
        // stamped 05:59:59 that day is listed, one stamped 06:00:00 is not.
        if (at.isValid() && at < limit && !f.isSymLink())
            out.append(f.absoluteFilePath());
    }
    // The paths differ only in their stamps, so sorting by name puts the oldest first.
    out.sort();
    return out;
}

} // namespace kotopal
