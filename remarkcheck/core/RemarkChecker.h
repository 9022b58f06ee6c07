// The remark check: the rules that catch a class's blunders before the report cards go
// out. Input is the class sheet (the 40 remarks and the 40 roster names), the settings and
// the wording list; output is the list of findings, each with the places in the remarks
// that show it. No window: the check window, the sheet's frames and the exports use it.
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
};

// One place that shows a finding: a range of pupil `row`'s remark (UTF-16 indexes of the
// text as the box holds it). Findings about no pupil have no place.
struct FindingPlace {
    int row = -1;
    qsizetype start = 0;
    qsizetype length = 0;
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
    QList<int> rows() const;
};

QString severityCaption(Severity s); // エラー 注意 参考
QString ruleCaption(Rule r);         // 他の児童の名前 …
// The 内容 of a finding: the words quoted, then the detail.
QString findingContent(const Finding &f);
// "3番", "3・5・12番", or empty for no pupil.
QString findingNumbers(const Finding &f);
// The findings as plain text, one a line: 区分, 番号, 氏名, 種類, 内容, tab-separated.
QString findingsText(const QList<Finding> &findings, const QStringList &names);
// "エラー N件・注意 N件・参考 N件".
QString findingSummary(const QList<Finding> &findings);

// The worst of エラー and 注意 each row has, for the frames of the sheet.
QList<std::optional<Severity>> worstPerRow(const QList<Finding> &findings, int rows);

// Whether a remark is too long for the report card: over 上限文字数 or outside the box.
bool exceedsLimits(QStringView remark, const CheckSettings &settings);

// A roster line as the name rule reads it: family and given name when a space parts them.
struct PupilName {
    QString family; // folded; empty when the line has no space
    QString given;
    QString full; // family and given together, or the whole line
};
PupilName parsePupilName(QStringView rosterLine);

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
    QList<Finding> check(const QStringList &remarks, const QStringList &names);

    struct Analysis;

private:
    std::shared_ptr<const Analysis> analysis(const QString &remark);
    QList<Finding> nameFindings(int row, const QString &remark, const Analysis &a,
                                const QList<PupilName> &pupils, const QStringList &names) const;

    CheckSettings settings_;
    WordingList wording_;
    struct FoldedWord {
        QString folded;
        qsizetype entry;
        QStringList exceptions; // folded
    };
    QList<FoldedWord> foldedWords_;
    SpellingVariants variants_;
    QHash<QString, std::shared_ptr<const Analysis>> cache_;
    // The names found in each row's remark, for the roster they were found with.
    struct NameRow {
        bool valid = false;
        QString remark;
        QList<Finding> found;
    };
    QStringList lastNames_;
    QList<NameRow> nameRows_;
};

// The sentences of a folded remark, split at 。！？!? and line breaks outside brackets.
struct Sentence {
    qsizetype start = 0;  // in the folded text
    qsizetype length = 0; // with its closing marks
    QString key;          // without its closing marks
};
QList<Sentence> splitSentences(const FoldedText &folded);

} // namespace kotopal
