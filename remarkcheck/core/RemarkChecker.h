// The remark check: the rules that catch a class's blunders before the report cards go
// out. Input is the class sheet (for each field (記入欄) the 40 remarks, and the 40 roster
// names), the settings, the wording list and, when there is one, the previous term's class;
// output is the list of findings, each with the places in the remarks that show it. No
// window: the check window, the sheet's frames and the exports use it.
#pragma once

#include "platform/core/SpellingVariants.h"
#include "remarkcheck/core/CheckSettings.h"
#include "remarkcheck/core/RemarkFolding.h"
#include "remarkcheck/core/Wording.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kotopal {

enum class Severity { Error, Warning, Info }; // エラー, 注意, 参考

enum class Rule {
    OtherPupilName,     // another pupil's name in the remark
    Placeholder,        // 〇〇, ××, an empty （　） … left to fill in
    OverLimit,          // more characters than the limit
    BoxOverflow,        // does not fit the box shape
    UnderLimit,         // fewer characters than the lower limit
    ForeignCharacter,   // a character the target set cannot hold
    DateStamp,          // the stamp of 日付の挿入
    SharedRemark,       // the same remark in several pupils' boxes
    SharedSentence,     // the same sentence in several pupils' remarks
    StyleMixed,         // です・ます and だ・である in one remark
    EndingRepeated,     // three sentences in a row with the same ending
    EmptyRemark,        // a pupil with a name and no remark
    RemarkWithoutPupil, // a remark in a row without a name
    Wording,            // a word of the wording list
    WordingList,        // the wording list could not be read
    TabCharacter,       // a tab, come in by paste
    DoubleSpace,        // two spaces in a row
    SameInFields,       // the same sentence in two fields of one pupil
    PreviousTerm,       // the same sentence as the pupil's remark of the previous term
};

// One place that shows a finding: a range of pupil `row`'s remark in field `field` (UTF-16
// indexes of the text as the box holds it). Findings about no pupil have no place.
struct FindingPlace {
    int row = -1;
    qsizetype start = 0;
    qsizetype length = 0;
    int field = 0; // index in the class's fields; 0 is 総合所見
    bool operator==(const FindingPlace &) const = default;
};

struct Finding {
    Rule rule = Rule::Placeholder;
    Severity severity = Severity::Info;
    // The first place is the one a double-click selects; a shared remark or sentence has
    // one place per pupil, in row order.
    QList<FindingPlace> places;
    QString words;  // the offending words as they stand in the remark
    QString detail; // what is wrong, in a few words

    int row() const { return places.isEmpty() ? -1 : places.first().row; }
    // The field of the first place, or -1 for a finding about no pupil.
    int field() const { return places.isEmpty() ? -1 : places.first().field; }
    QList<int> rows() const;
};

// The captions of Severity and Rule are messages::remarkcheck::severityCaption and
// ::ruleCaption (remarkcheck/core/Messages.h).
// The 内容 of a finding: the words quoted, then the detail.
QString findingContent(const Finding &f);
// "3番", "3・5・12番", or empty for no pupil.
QString findingNumbers(const Finding &f);
// The findings as plain text, one a line: 区分, 番号, 氏名, 種類, 内容, tab-separated; with
// `fieldNames` (a class of several fields) 記入欄 after 氏名.
QString findingsText(const QList<Finding> &findings, const QStringList &names,
                     const QStringList &fieldNames = {});
// "エラー N件・注意 N件・参考 N件".
QString findingSummary(const QList<Finding> &findings);

// The worst of エラー and 注意 each row of field `field` has, for the frames of the sheet.
QList<std::optional<Severity>> worstPerRow(const QList<Finding> &findings, int rows, int field = 0);

// Whether a remark is too long for the report card: over 上限文字数 or outside the box.
bool exceedsLimits(QStringView remark, const CheckSettings &settings);

// A roster line as the name rule reads it: family and given name when a space parts them.
struct PupilName {
    QString family; // folded; empty when the line has no space
    QString given;
    QString full; // family and given together, or the whole line
};
PupilName parsePupilName(QStringView rosterLine);

// One field (記入欄) of the sheet as the check reads it: its name, its own limit, and the
// remarks of the pupils, indexed by row ("\n" line breaks).
struct CheckedField {
    QString name;
    int maxLength = 200; // 上限文字数
    int boxColumns = 0;  // the box shape, off unless both are set
    int boxRows = 0;
    QStringList remarks;
};

// The class of the previous term, when the teacher named its set: its roster and the remarks
// of its fields (their limits are not used). A pupil's remarks are compared with the field of
// the same name, of the pupil of the same name (the same row when neither roster names one).
struct PreviousTermSheet {
    QStringList names;
    QList<CheckedField> fields;
    bool isEmpty() const { return fields.isEmpty(); }
};

class RemarkChecker {
public:
    RemarkChecker();
    ~RemarkChecker();

    void setSettings(const CheckSettings &settings);
    const CheckSettings &settings() const { return settings_; }
    void setWording(WordingList wording);
    // The spelling variants (variants.txt) the sharing rules fold before they compare.
    void setVariants(const QList<QStringList> &entries);

    // Checks the sheet: `remarks` and `names` are indexed by row ("\n" line breaks; either
    // may be shorter than the sheet). Remarks unchanged since the last call are not read
    // again, so the check after a keystroke reads one remark.
    // The sheet's one field, against the limit of the settings.
    QList<Finding> check(const QStringList &remarks, const QStringList &names);
    // Every field against its own limit (the other settings are the same for all), then the
    // rules across fields and, when `previous` is given, against the previous term.
    QList<Finding> check(const QList<CheckedField> &fields, const QStringList &names,
                         const PreviousTermSheet &previous = {});

    struct Analysis;

private:
    struct CacheKey {
        int maxLength, boxColumns, boxRows;
        QString remark;
        bool operator==(const CacheKey &) const = default;
        friend size_t qHash(const CacheKey &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.maxLength, k.boxColumns, k.boxRows, k.remark);
        }
    };
    std::shared_ptr<const Analysis> analysis(const QString &remark, const CheckedField &limit);
    QList<Finding> nameFindings(int row, const QString &remark, const Analysis &a,
                                const QList<PupilName> &pupils, const QStringList &names) const;
    // The rules of one field, its places given `field`.
    void checkField(int field, const CheckedField &f,
                    const QList<std::shared_ptr<const Analysis>> &an,
                    const QList<PupilName> &pupils, const QStringList &names, QList<Finding> &out);
    void checkAcrossFields(const QList<CheckedField> &fields,
                           const QList<QList<std::shared_ptr<const Analysis>>> &an, qsizetype rows,
                           QList<Finding> &out) const;
    void checkPreviousTerm(const QList<CheckedField> &fields,
                           const QList<QList<std::shared_ptr<const Analysis>>> &an,
                           const QList<PupilName> &pupils, const PreviousTermSheet &previous,
                           QList<Finding> &out);

    CheckSettings settings_;
    WordingList wording_;
    struct FoldedWord {
        QString folded;
        qsizetype entry;
        QStringList exceptions; // folded
    };
    QList<FoldedWord> foldedWords_;
    SpellingVariants variants_;
    QHash<CacheKey, std::shared_ptr<const Analysis>> cache_;
    qsizetype cacheLimit_ = 400;
    // The names found in each row's remark, for the roster they were found with.
    struct NameRow {
        bool valid = false;
        QString remark;
        QList<Finding> found;
    };
    QStringList lastNames_;
    QList<QList<NameRow>> nameRows_; // per field, per row
};

// The sentences of a folded remark, split at 。！？!? and line breaks outside brackets.
struct Sentence {
    qsizetype start = 0;  // in the folded text
    qsizetype length = 0; // with its closing marks
    QString key;          // without its closing marks
};
QList<Sentence> splitSentences(const FoldedText &folded);

} // namespace kotopal
