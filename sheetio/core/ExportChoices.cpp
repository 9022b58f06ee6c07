// The export dialog's choices and the checks before writing.
#include "sheetio/core/ExportChoices.h"

#include "platform/core/TextMeasure.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// Keeps the export choices in the settings store, and finds the pupils whose text goes beyond a
// limit. readExportChoices and writeExportChoices have to agree on keys and words; both name
// columns through columnKey, so a later field's column is found again by its name in another
// class. initialRows settles which rows to start with for the pupils at hand. Both pupilsOverLimit
// functions end in the shared overLimit, and the two question functions turn such a list into the
// text to ask with.
const QString kApplication = u"Sazanami"_s;
const QString kSection = u"export"_s;

// A field's name inside the comma-separated list.
QString escapedName(QString name)
{
    // The percent sign goes first, or the one in a fresh %2C would be escaped again: "A,B%"
    // becomes "A%2CB%25".
    return name.replace(u'%', u"%25"_s).replace(u',', u"%2C"_s);
}

// "number", "name"; the first field's "remark" and "length" (the keys of a class of one
// field); a later field's "remark:<name>" and "length:<name>".
QString columnKey(ExportColumn c, const QStringList &fieldNames)
{
    // The first field's keys carry no name, so a choice about them holds for the first field of
    // whatever class is open. Later fields go by name and not by position.
    switch (c.kind) {
    case ExportColumn::Kind::Number: return u"number"_s;
    case ExportColumn::Kind::Name: return u"name"_s;
    case ExportColumn::Kind::Remark:
        return c.field == 0 ? u"remark"_s : u"remark:"_s + escapedName(fieldNames.value(c.field));
    case ExportColumn::Kind::Length:
        return c.field == 0 ? u"length"_s : u"length:"_s + escapedName(fieldNames.value(c.field));
    }
    return QString();
}

// Builds the key of each column this class can have and compares, so a stored key is never parsed
// or unescaped. A key for a field the class lacks gives nullopt. No field names at all counts as
// one field.
std::optional<ExportColumn> columnOfKey(const QString &key, const QStringList &fieldNames)
{
    for (ExportColumn c : allExportColumns(std::max<qsizetype>(1, fieldNames.size()))) {
        if (columnKey(c, fieldNames) == key)
            return c;
    }
    return std::nullopt;
}

// An absent value and an empty one both give an empty list, and blank parts are dropped: "number,
// ,name" gives number and name.
QStringList splitKeys(const std::optional<QString> &value)
{
    QStringList keys;
    if (value) {
        for (const QString &k : value->split(u',', Qt::SkipEmptyParts)) {
            if (!k.trimmed().isEmpty())
                keys.append(k.trimmed());
        }
    }
    return keys;
}

// A missing value, or a word that is not among `values`, gives the fallback. Case matters: "CSV"
// does not match "csv".
template <typename E>
E readChoice(const SettingsStore &store, const QString &key, E fallback,
             std::initializer_list<std::pair<E, const char16_t *>> values)
{
    const std::optional<QString> v = store.value(kApplication, kSection, key);
    if (v) {
        for (const auto &[e, name] : values) {
            if (v->trimmed() == QStringView(name))
                return e;
        }
    }
    return fallback;
}

} // namespace

ExportChoices readExportChoices(const SettingsStore &store, const QStringList &fieldNames)
{
    // The values of a fresh ExportChoices serve as the fallbacks below.
    ExportChoices c;
    c.format = readChoice(
        store, u"format"_s, c.format,
        {{ExportFormat::Xlsx, u"xlsx"}, {ExportFormat::Csv, u"csv"}, {ExportFormat::Tsv, u"tsv"}});
    c.encoding = readChoice(store, u"encoding"_s, c.encoding,
                            {{TextEncoding::Utf8Bom, u"utf-8"}, {TextEncoding::Cp932, u"cp932"}});
    // "pupils", not the "rows" of earlier versions: those wrote 全員 for every teacher who
    // never chose, so it says nothing about what the teacher wants.
    if (const std::optional<QString> v = store.value(kApplication, kSection, u"pupils"_s)) {
        c.options.rows = readChoice(store, u"pupils"_s, c.options.rows,
                                    {{ExportRows::All, u"all"}, {ExportRows::Named, u"roster"}});
        // Only a known word counts as a choice by the teacher. initialRows follows the stored rows
        // only when this is set.
        c.rowsKept = v->trimmed() == u"all"_s || v->trimmed() == u"roster"_s;
    }
    c.options.lineBreaks = readChoice(store, u"lineBreaks"_s, c.options.lineBreaks,
                                      {{RemarkLineBreaks::Keep, u"keep"},
                                       {RemarkLineBreaks::Remove, u"remove"},
                                       {RemarkLineBreaks::FullWidthSpace, u"space"}});
    c.options.count = readCountRules(store); // the count of the check and the sheet
    const qsizetype fieldCount = std::max<qsizetype>(1, fieldNames.size());
    c.options.columns = defaultExportColumns(fieldCount);
    // Held as keys and not as columns, because some may name fields that this class does not have.
    c.leftOut = splitKeys(store.value(kApplication, kSection, u"leftOut"_s));
    QList<ExportColumn> chosen;
    for (const QString &k : splitKeys(store.value(kApplication, kSection, u"columns"_s))) {
        // Keys unknown to this class and repeated keys are dropped; the order of the rest is kept.
        const std::optional<ExportColumn> col = columnOfKey(k, fieldNames);
        if (col && !chosen.contains(*col))
            chosen.append(*col);
    }
    // The kept list may come from a class with other fields. A later field found neither in it nor
    // in leftOut is new, and gets its columns so that its text does not silently stay out of the
    // file. With a second field B, nothing left out and "number,remark,length" kept, the result is
    // number, remark, length, remark:B, length:B. When no kept key fits this class, the default
    // columns stand.
    if (!chosen.isEmpty()) {
        const bool lengths = chosen.contains(ExportColumn::Length);
        for (int f = 1; f < fieldCount; ++f) {
            const ExportColumn remark = ExportColumn::remarkOf(f);
            const ExportColumn length = ExportColumn::lengthOf(f);
            const bool remarkSeen =
                chosen.contains(remark) || c.leftOut.contains(columnKey(remark, fieldNames));
            if (!remarkSeen)
                chosen.append(remark);
            const bool lengthSeen =
                chosen.contains(length) || c.leftOut.contains(columnKey(length, fieldNames));
            if (!lengthSeen && lengths) {
                // The length goes right behind its own remark, or to the end when that remark was
                // left out.
                const qsizetype at = chosen.indexOf(remark);
                chosen.insert(at < 0 ? chosen.size() : at + 1, length);
            }
        }
        c.options.columns = chosen;
    }
    c.formulas = readChoice(
        store, u"formulas"_s, c.formulas,
        {{FormulaCells::Neutralise, u"neutralise"}, {FormulaCells::Verbatim, u"verbatim"}});
    c.folder = store.value(kApplication, kSection, u"folder"_s).value_or(QString());
    return c;
}

bool writeExportChoices(SettingsStore &store, const ExportChoices &c, const QStringList &fieldNames)
{
    QStringList cols;
    for (ExportColumn e : c.options.columns)
        cols.append(columnKey(e, fieldNames));
    // The later fields' columns left out: those kept from other classes, and this class's.
    QStringList leftOut;
    // A column that is now written leaves the list. The other keys stay even if this class has no
    // such field, so that a class which has it still finds it left out.
    for (const QString &k : c.leftOut) {
        if (!cols.contains(k) && !leftOut.contains(k))
            leftOut.append(k);
    }
    for (ExportColumn e : allExportColumns(std::max<qsizetype>(1, fieldNames.size()))) {
        const QString k = columnKey(e, fieldNames);
        // Only fields after the first are recorded, since readExportChoices adds back no others.
        if (e.isFieldColumn() && e.field > 0 && !cols.contains(k) && !leftOut.contains(k))
            leftOut.append(k);
    }
    const QString format = c.format == ExportFormat::Xlsx  ? u"xlsx"_s
                           : c.format == ExportFormat::Csv ? u"csv"_s
                                                           : u"tsv"_s;
    const QString rows = c.options.rows == ExportRows::All ? u"all"_s : u"roster"_s;
    const QString breaks = c.options.lineBreaks == RemarkLineBreaks::Keep     ? u"keep"_s
                           : c.options.lineBreaks == RemarkLineBreaks::Remove ? u"remove"_s
                                                                              : u"space"_s;
    // Each setValue stands before "&& ok" so that it runs even after an earlier failure; the other
    // way round, the first failure would skip all later settings. The result is false if one of
    // them failed.
    bool ok = true;
    ok = store.setValue(kApplication, kSection, u"format"_s, format) && ok;
    ok = store.setValue(kApplication, kSection, u"encoding"_s,
                        c.encoding == TextEncoding::Cp932 ? u"cp932"_s : u"utf-8"_s)
         && ok;
    ok = store.setValue(kApplication, kSection, u"columns"_s, cols.join(u',')) && ok;
    ok = store.setValue(kApplication, kSection, u"leftOut"_s, leftOut.join(u',')) && ok;
    // Without a choice by the teacher the stored key is left alone, as a default written here
    // would later be read as a choice.
    if (c.rowsKept)
        ok = store.setValue(kApplication, kSection, u"pupils"_s, rows) && ok;
    ok = store.setValue(kApplication, kSection, u"lineBreaks"_s, breaks) && ok;
    ok = store.setValue(kApplication, kSection, u"formulas"_s,
                        c.formulas == FormulaCells::Verbatim ? u"verbatim"_s : u"neutralise"_s)
         && ok;
    ok = store.setValue(kApplication, kSection, u"folder"_s, c.folder) && ok;
    return ok;
}

// A name of nothing but white space counts as no name, the same test that initialRows and
// overLimit apply.
qsizetype namedPupils(const QList<PupilRow> &pupils)
{
    qsizetype n = 0;
    for (const PupilRow &p : pupils)
        n += p.name.trimmed().isEmpty() ? 0 : 1;
    return n;
}

// The order of the checks matters. With no names at all, named rows would be an empty table, so
// All wins even over a kept choice; next comes the kept choice. Without one, a single nameless
// pupil with text in one of the remarks is enough for All, so that this text is not dropped.
// Otherwise nameless rows hold nothing to lose and Named is used.
ExportRows initialRows(const ExportChoices &choices, const QList<PupilRow> &pupils)
{
    if (namedPupils(pupils) == 0)
        return ExportRows::All;
    if (choices.rowsKept)
        return choices.options.rows;
    for (const PupilRow &p : pupils) {
        if (!p.name.trimmed().isEmpty())
            continue;
        for (const QString &remark : p.remarks) {
            if (!remark.trimmed().isEmpty())
                return ExportRows::All;
        }
    }
    return ExportRows::Named;
}

namespace {

// The pupils of the written rows whose remark of one of `fields` goes beyond its limit.
QList<OverLimitPupil> overLimit(const QList<PupilRow> &pupils, const ExportOptions &options,
                                const CountRules &rules, const QList<int> &fields,
                                const QList<RemarkLimit> &limits, const QStringList &names)
{
    QList<OverLimitPupil> over;
    for (const PupilRow &p : pupils) {
        if (options.rows == ExportRows::Named && p.name.trimmed().isEmpty())
            continue;
        for (int f : fields) {
            // Each index in `fields` has to lie within `limits`, which is read unchecked; a remark
            // or name that is not there reads as empty.
            const RemarkLimit &limit = limits[f];
            // Measured as the file will hold it, since keeping, removing or replacing line breaks
            // can change the count and the layout.
            const QString remark = exportedRemark(p.remarks.value(f), options.lineBreaks);
            const PersonCount count = personCount(remark, rules);
            // The count is in half characters, so the limit is doubled: with a maxLength of 100,
            // 200 halves pass and 201 are too long.
            const bool tooLong = count.halves > qint64(limit.maxLength) * 2;
            // A text within the length can still fail here, as line breaks and short lines use up
            // rows of the box. A limit without a box shape skips the layout.
            const bool outside =
                limit.hasBoxShape()
                && layInBox(remark, limit.boxColumns, limit.boxRows, rules.halfWidthIsHalf)
                           .firstOutside
                       >= 0;
            // One entry for each pupil and field, so a pupil can appear several times. The box is
            // flagged only when the length is within its limit; a text that fails both is listed
            // as too long.
            if (tooLong || outside)
                over.append({p.number, p.name, halvesText(count.halves), outside && !tooLong,
                             names.value(f), limit.maxLength});
        }
    }
    return over;
}

} // namespace

QList<OverLimitPupil> pupilsOverLimit(const QList<PupilRow> &pupils, const ExportOptions &options,
                                      const CheckSettings &settings)
{
    // Checks field 0 whichever columns are chosen, against the limit in the settings. The names
    // are empty, so the entries carry no field name.
    const RemarkLimit limit{settings.maxLength, settings.boxColumns, settings.boxRows};
    return overLimit(pupils, options, settings.countRules(), {0}, {limit}, {});
}

QList<OverLimitPupil> pupilsOverLimit(const QList<PupilRow> &pupils, const ExportOptions &options,
                                      const CheckSettings &settings,
                                      const QList<RemarkField> &fields)
{
    // With one field or none, the limit comes from the settings and not from the field's own
    // entry.
    if (fields.size() <= 1)
        return pupilsOverLimit(pupils, options, settings);
    QList<int> written;
    QList<RemarkLimit> limits;
    QStringList names;
    for (int f = 0; f < fields.size(); ++f) {
        limits.append(fields[f].limit);
        names.append(fields[f].name);
        // A field with neither its remark nor its length among the columns is not checked.
        // `limits` and `names` still get an entry for it, so that the indexes in `written` fit
        // them.
        if (options.columns.contains(ExportColumn::remarkOf(f))
            || options.columns.contains(ExportColumn::lengthOf(f)))
            written.append(f);
    }
    return overLimit(pupils, options, settings.countRules(), written, limits, names);
}

// States one limit, that of `settings`, for the whole list, so it suits entries that were checked
// against it. Entries with limits of their own belong in fieldsOverLimitQuestion.
QString overLimitQuestion(const QList<OverLimitPupil> &pupils, const CheckSettings &settings)
{
    QString limit = u"上限文字数（"_s + QString::number(settings.maxLength) + u"文字）"_s;
    if (settings.hasBoxShape()) {
        limit += u"または所見欄（"_s + QString::number(settings.boxColumns) + u"文字×"_s
                 + QString::number(settings.boxRows) + u"行）"_s;
    }
    QString text = u"次の児童の所見が、所見チェックの"_s + limit + u"を超えています。\n\n"_s;
    constexpr qsizetype kShown = 10;
    // Shows at most ten entries and counts the rest: 13 entries give ten lines and "ほか 3 人".
    for (qsizetype i = 0; i < pupils.size() && i < kShown; ++i) {
        const OverLimitPupil &p = pupils[i];
        text += QString::number(p.number) + u"番"_s
                + (p.name.trimmed().isEmpty() ? QString() : u"　"_s + p.name) + u"（"_s + p.count
                + u"文字"_s + (p.outsideBox ? u"、欄に入りません"_s : QString()) + u"）\n"_s;
    }
    if (pupils.size() > kShown)
        text += u"ほか "_s + QString::number(pupils.size() - kShown) + u" 人\n"_s;
    text += u"\nこのまま書き出しますか？"_s;
    return text;
}

// Each line carries its own field name and maximum, because the limits can differ from field to
// field.
QString fieldsOverLimitQuestion(const QList<OverLimitPupil> &pupils)
{
    QString text = u"次の児童の所見が、記入欄の上限文字数または欄の大きさを超えています。\n\n"_s;
    constexpr qsizetype kShown = 10;
    for (qsizetype i = 0; i < pupils.size() && i < kShown; ++i) {
        const OverLimitPupil &p = pupils[i];
        text += QString::number(p.number) + u"番"_s
                + (p.name.trimmed().isEmpty() ? QString() : u"　"_s + p.name) + u"　【"_s + p.field
                + u"】（"_s + p.count + u"文字／上限"_s + QString::number(p.maxLength) + u"文字"_s
                + (p.outsideBox ? u"、欄に入りません"_s : QString()) + u"）\n"_s;
    }
    // The rest is counted in 件 and not 人, since one pupil can stand for several entries: 12
    // entries from five pupils end with "ほか 2 件".
    if (pupils.size() > kShown)
        text += u"ほか "_s + QString::number(pupils.size() - kShown) + u" 件\n"_s;
    text += u"\nこのまま書き出しますか？"_s;
    return text;
}

} // namespace kotopal
