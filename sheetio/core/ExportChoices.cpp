// The export dialog's choices and the checks before writing.
#include "sheetio/core/ExportChoices.h"

#include "platform/core/Cp932.h"
#include "platform/core/TextMeasure.h"

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

const QString kApplication = u"Sazanami"_s;
const QString kSection = u"export"_s;

QString columnKey(ExportColumn c)
{
    switch (c) {
    case ExportColumn::Number: return u"number"_s;
    case ExportColumn::Name: return u"name"_s;
    case ExportColumn::Remark: return u"remark"_s;
    case ExportColumn::Length: return u"length"_s;
    }
    return QString();
}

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

ExportChoices readExportChoices(const SettingsStore &store)
{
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
        c.rowsKept = v->trimmed() == u"all"_s || v->trimmed() == u"roster"_s;
    }
    c.options.lineBreaks = readChoice(store, u"lineBreaks"_s, c.options.lineBreaks,
                                      {{RemarkLineBreaks::Keep, u"keep"},
                                       {RemarkLineBreaks::Remove, u"remove"},
                                       {RemarkLineBreaks::FullWidthSpace, u"space"}});
    c.options.count = readCountRules(store); // the count of the check and the sheet
    if (const std::optional<QString> cols = store.value(kApplication, kSection, u"columns"_s)) {
        QList<ExportColumn> chosen;
        for (const QString &k : cols->split(u',', Qt::SkipEmptyParts)) {
            for (ExportColumn e : {ExportColumn::Number, ExportColumn::Name, ExportColumn::Remark,
                                   ExportColumn::Length}) {
                if (k.trimmed() == columnKey(e) && !chosen.contains(e))
                    chosen.append(e);
            }
        }
        if (!chosen.isEmpty())
            c.options.columns = chosen;
    }
    c.formulas = readChoice(
        store, u"formulas"_s, c.formulas,
        {{FormulaCells::Neutralise, u"neutralise"}, {FormulaCells::Verbatim, u"verbatim"}});
    c.folder = store.value(kApplication, kSection, u"folder"_s).value_or(QString());
    return c;
}

bool writeExportChoices(SettingsStore &store, const ExportChoices &c)
{
    QStringList cols;
    for (ExportColumn e : c.options.columns)
        cols.append(columnKey(e));
    const QString format = c.format == ExportFormat::Xlsx  ? u"xlsx"_s
                           : c.format == ExportFormat::Csv ? u"csv"_s
                                                           : u"tsv"_s;
    const QString rows = c.options.rows == ExportRows::All ? u"all"_s : u"roster"_s;
    const QString breaks = c.options.lineBreaks == RemarkLineBreaks::Keep     ? u"keep"_s
                           : c.options.lineBreaks == RemarkLineBreaks::Remove ? u"remove"_s
                                                                              : u"space"_s;
    bool ok = true;
    ok = store.setValue(kApplication, kSection, u"format"_s, format) && ok;
    ok = store.setValue(kApplication, kSection, u"encoding"_s,
                        c.encoding == TextEncoding::Cp932 ? u"cp932"_s : u"utf-8"_s)
         && ok;
    ok = store.setValue(kApplication, kSection, u"columns"_s, cols.join(u',')) && ok;
    if (c.rowsKept)
        ok = store.setValue(kApplication, kSection, u"pupils"_s, rows) && ok;
    ok = store.setValue(kApplication, kSection, u"lineBreaks"_s, breaks) && ok;
    ok = store.setValue(kApplication, kSection, u"formulas"_s,
                        c.formulas == FormulaCells::Verbatim ? u"verbatim"_s : u"neutralise"_s)
         && ok;
    ok = store.setValue(kApplication, kSection, u"folder"_s, c.folder) && ok;
    return ok;
}

qsizetype namedPupils(const QList<PupilRow> &pupils)
{
    qsizetype n = 0;
    for (const PupilRow &p : pupils)
        n += p.name.trimmed().isEmpty() ? 0 : 1;
    return n;
}

ExportRows initialRows(const ExportChoices &choices, const QList<PupilRow> &pupils)
{
    if (namedPupils(pupils) == 0)
        return ExportRows::All;
    if (choices.rowsKept)
        return choices.options.rows;
    for (const PupilRow &p : pupils) {
        if (p.name.trimmed().isEmpty() && !p.remark.trimmed().isEmpty())
            return ExportRows::All;
    }
    return ExportRows::Named;
}

QList<OverLimitPupil> pupilsOverLimit(const QList<PupilRow> &pupils, const ExportOptions &options,
                                      const CheckSettings &settings)
{
    QList<OverLimitPupil> over;
    for (const PupilRow &p : pupils) {
        if (options.rows == ExportRows::Named && p.name.trimmed().isEmpty())
            continue;
        const QString remark = exportedRemark(p.remark, options.lineBreaks);
        const PersonCount count = personCount(remark, settings.countRules());
        const bool tooLong = count.halves > qint64(settings.maxLength) * 2;
        const bool outside =
            settings.hasBoxShape()
            && layInBox(remark, settings.boxColumns, settings.boxRows, settings.halfWidthIsHalf)
                       .firstOutside
                   >= 0;
        if (tooLong || outside)
            over.append({p.number, p.name, halvesText(count.halves), outside && !tooLong});
    }
    return over;
}

QString overLimitQuestion(const QList<OverLimitPupil> &pupils, const CheckSettings &settings)
{
    QString limit = u"上限文字数（"_s + QString::number(settings.maxLength) + u"文字）"_s;
    if (settings.hasBoxShape()) {
        limit += u"または所見欄（"_s + QString::number(settings.boxColumns) + u"文字×"_s
                 + QString::number(settings.boxRows) + u"行）"_s;
    }
    QString text = u"次の児童の所見が、所見チェックの"_s + limit + u"を超えています。\n\n"_s;
    constexpr qsizetype kShown = 10;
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

QString exportSubstituteQuestion(const QList<char32_t> &chars)
{
    return u"次の文字は Shift-JIS のファイルに書けないため、似た文字か「?」に置き換えて書き出されます。\n\n"_s
           + describeCharacters(chars) + u"\n\nこのまま書き出しますか？"_s;
}

} // namespace kotopal
