// What the remark check says: the check window's captions, spoken names and tooltips, the
// notes it shows, the marks on the example panes, the captions of the severities, rules and
// character sets, and the texts of the findings. Kept here so that the wording can be read
// and changed without reading the rules or the window.
#pragma once

#include <QString>
#include <QStringList>

namespace kotopal {
enum class Severity;
enum class Rule;
enum class CharacterTarget;
} // namespace kotopal

namespace kotopal::messages::remarkcheck {

// Check window (RemarkCheckWindow) --------------------------------------------------------

// The window's title, also its spoken name.
QString windowTitle();
// Spoken name of the line with the count of findings.
QString summaryName();
// The filter: its label, its spoken name, and its two choices.
QString filterLabel();
QString filterName();
QString filterAll();
QString filterErrorsAndWarnings();
// The copy button: its caption and its spoken name.
QString copyCaption();
QString copyName();
// The list of findings: its spoken name, its column titles (区分, 番号, 氏名, 記入欄, 種類,
// 内容 in that order) and its tooltip.
QString listName();
QStringList listColumns();
QString listTooltip();
// The settings box: its caption, also its spoken name.
QString settingsCaption();
// Each setting's spoken name (also the name tests reach it by) and the label before it.
QString maxLengthName();
QString maxLengthLabel();
QString maxLengthTooltip();
QString minLengthName();
QString minLengthLabel();
QString boxColumnsName();
QString boxColumnsLabel();
QString boxRowsName();
QString boxRowsLabel();
QString halfWidthName();
QString halfWidthLabel();
QString lineBreakName();
QString lineBreakLabel();
QString lineBreakTooltip();
QString charactersName();
QString charactersLabel();
QString sharedPupilsName();
QString sharedPupilsLabel();
QString previousTermName();
QString previousTermLabel();
QString previousTermTooltip();
// The units after the figures of the spin boxes.
QString charactersUnit();
QString linesUnit();
QString pupilsFromUnit();
// What a spin box at 0 shows: no lower limit, no box shape.
QString noLimit();
// The previous term's choice for none.
QString noPreviousTerm();
// The two ways to count a half-width character.
QString halfWidthAsHalf();
QString halfWidthAsOne();
// A choice of how many characters a line break counts for.
QString lineBreakCount(int characters);
// Spoken name of the note under the settings.
QString noteName();
// When another program holds the clipboard.
QString copyFailed();

// The check (RemarkCheck) -----------------------------------------------------------------

// The previous term the settings name: gone, under a passphrase, or not read (`reason` is
// why, in the file layer's words).
QString previousTermMissing(const QString &set);
QString previousTermProtected(const QString &set);
QString previousTermUnreadable(const QString &set, const QString &reason);
// The settings could not be stored.
QString settingsNotSaved();
// The mark beside an example pane's line and its tooltip: how many pupils' remarks use it.
QString paneLineMark(int pupils);
QString usageText(int pupils);

// Captions of the severities, the rules and the character sets ----------------------------

QString severityCaption(Severity s);
QString ruleCaption(Rule r);
QString characterTargetCaption(CharacterTarget target);

// Findings (RemarkChecker) ----------------------------------------------------------------

// The line above the list: the count of each severity.
QString summary(int errors, int warnings, int infos);
// The 内容 of a finding: the words quoted, then the detail.
QString content(const QString &words, const QString &detail);
// Pupils' numbers as one cell: "3番", "3・5・12番".
QString pupilNumbers(const QStringList &numbers);
// Names or fields in one cell: "山田・佐藤".
QString joined(const QStringList &items);
// Fields named in a finding: "「総合所見」と「行動の記録」".
QString fieldList(const QStringList &fieldNames);

// Date stamps and placeholders.
QString dateStampLeft();
QString placeholderLeft();
QString emptyBrackets();
// Length and box; `count` is the remark's length as the sheet shows it.
QString overLimit(const QString &count, int limit);
QString underLimit(const QString &count, int limit);
QString boxOverflow(int columns, int rows, int lines);
// A character the chosen set cannot hold; `character` is its code point's name.
QString foreignCharacter(const QString &character, const QString &target);
// Tabs and doubled spaces: the words shown in place of the blank, and the detail.
QString tabWords();
QString tabCharacters(qsizetype tabs);
QString doubleSpaceWords(qsizetype spaces);
QString doubleSpace();
// Style and endings; `other` quotes a sentence in the other style.
QString styleMixedInRemark(const QString &other);
QString politeStyle();
QString plainStyle();
QString styleAgainstClass(const QString &own, int pupils, const QString &usual);
QString endingRepeated(qsizetype sentences);
// A word of the wording list: its suggestion, or a word to reconsider when there is none.
QString wordingSuggestion(const QString &suggestion);
QString wordingReconsider();
// Another pupil's name; `name` as the roster writes it.
QString otherPupilName(qsizetype number, const QString &name);
// Rows of the roster.
QString emptyRemark();
QString remarkWithoutPupil();
// The same remark or sentence in several pupils' boxes; `numbers` are the pupils' numbers.
QString sharedRemark(qsizetype pupils, const QStringList &numbers);
QString sharedSentence(qsizetype pupils, const QStringList &numbers);
// The same remark or sentence in several fields of one pupil; `fields` from fieldList().
QString sameRemarkInFields(const QString &fields);
QString sameSentenceInFields(const QString &fields);
// The same sentence as the pupil's remark of the previous term.
QString previousTermSentence();

// Wording list (Wording) --------------------------------------------------------------------

// The wording list `file` could not be read: gone, too large, unreadable (`reason` in the
// file layer's words), not UTF-8.
QString wordingListMissing(const QString &file);
QString wordingListTooLarge(const QString &file);
QString wordingListUnreadable(const QString &file, const QString &reason);
QString wordingListNotUtf8(const QString &file);

} // namespace kotopal::messages::remarkcheck
