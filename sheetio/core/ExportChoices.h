// What the teacher chose in the export dialog, kept for the next export (also in a later
// run: a school system wants the same format every term), and the checks before writing.
#pragma once

#include "platform/core/SettingsStore.h"
#include "remarkcheck/core/CheckSettings.h"
#include "sheetio/core/DelimitedText.h"
#include "sheetio/core/ExportTable.h"

#include <QList>
#include <QString>

namespace kotopal {

struct ExportChoices {
    ExportFormat format = ExportFormat::Xlsx;
    TextEncoding encoding = TextEncoding::Utf8Bom;
    ExportOptions options;
    bool rowsKept = false; // options.rows was read from the settings, not a default
    FormulaCells formulas = FormulaCells::Neutralise; // of CSV and TSV files
    QString folder; // where the last export went; empty for the documents folder
    // The columns of later fields the teacher left out (their settings keys), so that a
    // field left out once is not offered checked again; a field never seen is offered.
    QStringList leftOut;

    bool operator==(const ExportChoices &) const = default;
};

// Section "export" of the program's settings, for a class with the fields `fieldNames` (empty:
// one field). The columns of the first field are kept as 所見 and 文字数 whatever its name,
// those of a later field by its name. Missing or unknown values read as the defaults; a
// column list without a column this class has reads as the default columns. A later field
// the kept list does not name is offered after the kept columns, with its 文字数 when the
// first field's 文字数 is chosen.
ExportChoices readExportChoices(const SettingsStore &store, const QStringList &fieldNames = {});
bool writeExportChoices(SettingsStore &store, const ExportChoices &choices,
                        const QStringList &fieldNames = {});

// The rows an export of `pupils` starts with. Without a name in the roster, all 40; else the
// kept choice, or, the first time, the pupils the roster names — unless a remark (of any
// field) stands in a row without a name, which that choice would leave out.
ExportRows initialRows(const ExportChoices &choices, const QList<PupilRow> &pupils);
// How many of `pupils` the roster names.
qsizetype namedPupils(const QList<PupilRow> &pupils);

// A pupil whose remark, as it is written, goes beyond the remark check's 上限文字数 or
// does not fit its box shape (when one is set), counted as the check counts.
struct OverLimitPupil {
    int number = 0;
    QString name;
    QString count; // "215" or "215.5"
    bool outsideBox = false;
    QString field;     // the field's name in a class of several fields, else empty
    int maxLength = 0; // the limit it goes beyond
};
QList<OverLimitPupil> pupilsOverLimit(const QList<PupilRow> &pupils, const ExportOptions &options,
                                      const CheckSettings &settings);
// In a class of several fields, each field whose remark or 文字数 is written is held to its
// own limit (the count's rules are the check's); a class of one field as above.
QList<OverLimitPupil> pupilsOverLimit(const QList<PupilRow> &pupils, const ExportOptions &options,
                                      const CheckSettings &settings,
                                      const QList<RemarkField> &fields);
// The question that lists them, answered with 書き出す / やめる.
QString overLimitQuestion(const QList<OverLimitPupil> &pupils, const CheckSettings &settings);
// The same for a class of several fields: each line names the field and its limit.
QString fieldsOverLimitQuestion(const QList<OverLimitPupil> &pupils);

} // namespace kotopal
