// The class sheet's fixed shape and the small texts it shows: character counts, the date
// stamp of an individual copy, the pupil header, the whole-class remark text and captions.
#pragma once

#include "platform/core/TextMeasure.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace kotopal {

inline constexpr int kPupilRows = 40;

// Run-time sizes of the class screen are in its own layout unit, in twips per unit.
inline constexpr double kSheetUnitAcross = 13.48636;
inline constexpr double kSheetUnitDown = 13.77007;

// Width limits of the pupil edit box, in layout units.
inline constexpr int kEditBoxLoadWidth = 680;
inline constexpr int kEditBoxStep = 10;
inline constexpr int kEditBoxNarrowLimit = 150; // "←" works while wider than this
inline constexpr int kEditBoxWideLimit = 695;   // "→" works while narrower than this
// Widens or narrows by one step within the limits; returns the new width.
int widenedEditBox(int width);
int narrowedEditBox(int width);

// The blink after an individual copy ends at the tick that makes the counter exceed this.
inline constexpr int kBlinkTicks = 4;

// The count of a remark as the remark check counts it (platform/core/TextMeasure.h), as the
// sheet shows it: "12" for a whole number, "12.5" otherwise.
QString characterCountText(QStringView text, const CountRules &rules);

// How long a remark may be: 上限文字数, and where both are set a box of `boxRows` lines of
// `boxColumns` characters (the remark check's limits).
struct RemarkLimit {
    int maxLength = 200;
    int boxColumns = 0;
    int boxRows = 0;
    bool hasBoxShape() const { return boxColumns > 0 && boxRows > 0; }
    bool operator==(const RemarkLimit &) const = default;
};

// A remark's length against its limit, as a pupil box shows it.
struct RemarkCount {
    enum class Level { Within, Near, Over }; // Near: within 10 % of the limit
    qint64 halves = 0;
    int maxLength = 0;
    Level level = Level::Within;
    QString badgeText() const;   // "86/200", "86.5/200"
    QString description() const; // "86文字／上限200文字"
};
// Over: beyond 上限文字数, or more lines than the box has (as the remark check finds).
RemarkCount countRemark(QStringView text, const CountRules &rules, const RemarkLimit &limit);

// "(yy/mm/dd)", each part two digits.
QString dateStamp(const QDate &date);

// The pupil header at rest, and its two forms while a pupil is selected.
QString restingPupilHeader();
QString pupilHeaderWithoutName(qint64 pupilNumber, QStringView count);
QString pupilHeaderWithName(qint64 pupilNumber, QStringView name, QStringView count);

// "N番" for the pupil check of row `row` (0-based).
QString pupilCheckCaption(int row);

// Captions of the class screen after a save or a load.
QString setCaption(const QString &setName);

// The readable text of the whole class: for pupils 1 to 40, "n番　name" CR LF, the remark
// CR LF, CR LF. `names` may be shorter than 40 (missing names are empty); `remarks` holds
// the 40 remarks with CR LF line breaks.
QString classRemarkText(const QStringList &names, const QStringList &remarks);
// The class remark file's text before its final CR LF: header line, empty line, the text.
QString classRemarkFileText(const QString &setName, const QString &remarkText);

} // namespace kotopal
