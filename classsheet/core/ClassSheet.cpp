// The class sheet's texts.
#include "classsheet/core/ClassSheet.h"

using namespace Qt::StringLiterals;

namespace kotopal {

// The limit is tested before the step, so the width may pass it: from 680 the steps give 690, then
// 700, and 700 stays because it is no longer below 695.
int widenedEditBox(int width)
{
    return width < kEditBoxWideLimit ? width + kEditBoxStep : width;
}

// From 680 the steps of 10 land exactly on 150 and stop there. A width of 155 would still take one
// step, to 145.
int narrowedEditBox(int width)
{
    return width > kEditBoxNarrowLimit ? width - kEditBoxStep : width;
}

QString characterCountText(QStringView text, const CountRules &rules)
{
    return countText(text, rules);
}

RemarkCount countRemark(QStringView text, const CountRules &rules, const RemarkLimit &limit)
{
    RemarkCount c;
    c.maxLength = limit.maxLength;
    c.halves = personCount(text, rules).halves;
    // Both sides are counted in half characters, so 86.5 characters is the whole number 173. The
    // cast comes before the multiplication, which keeps a large limit from overflowing int.
    const qint64 limitHalves = qint64(limit.maxLength) * 2;
    const bool overBox =
        limit.hasBoxShape()
        && layInBox(text, limit.boxColumns, limit.boxRows, rules.halfWidthIsHalf).lines
               > limit.boxRows;
    // Over is tested first, so Near covers what remains from nine tenths upward. With a limit of
    // 200, 360 halves (180 characters) is Near, 400 is still Near and 401 is Over. The test for
    // more than 0 keeps an empty remark Within when the limit is 0.
    if (c.halves > limitHalves || overBox)
        c.level = RemarkCount::Level::Over;
    else if (c.halves * 10 >= limitHalves * 9 && c.halves > 0)
        c.level = RemarkCount::Level::Near;
    return c;
}

QString RemarkCount::badgeText() const
{
    return halvesText(halves) + u'/' + QString::number(maxLength);
}

QString RemarkCount::description() const
{
    return halvesText(halves) + u"文字／上限"_s + QString::number(maxLength) + u"文字"_s;
}

// The remainder by 100 keeps the last two digits of the year: 5 March 2024 gives "(24/03/05)". An
// invalid date has 0 for each part and gives "(00/00/00)".
QString dateStamp(const QDate &date)
{
    // Built from the numbers, not a locale pattern: the stamp is "/"-separated everywhere.
    auto two = [](int v) { return QString::number(v % 100).rightJustified(2, u'0'); };
    return u"("_s + two(date.year()) + u'/' + two(date.month()) + u'/' + two(date.day()) + u")"_s;
}

QString restingPupilHeader()
{
    return u"個人の所見　確認・修正　（各個人の所見枠をクリック）"_s;
}

QString pupilHeaderWithoutName(qint64 pupilNumber, QStringView count)
{
    return u"名簿番号　"_s + QString::number(pupilNumber) + u"番 【　】(文字数： "_s + count
           + u")"_s;
}

QString pupilHeaderWithName(qint64 pupilNumber, QStringView name, QStringView count)
{
    return u"名簿番号　"_s + QString::number(pupilNumber) + u"番 【 "_s + name + u" 】(文字数： "_s
           + count + u")"_s;
}

QString pupilCheckCaption(int row)
{
    return QString::number(row + 1) + u"番"_s;
}

QString setCaption(const QString &setName)
{
    return u"速攻 Kotopal　画面 ③   ファイル名 : "_s + setName;
}

QString classRemarkText(const QStringList &names, const QStringList &remarks)
{
    QString out;
    for (int row = 0; row < kPupilRows; ++row) {
        const QString name = row < names.size() ? names[row] : QString();
        // A short list of remarks is filled up with empty ones as the names are, so the text has
        // 40 blocks whatever the lengths; entries past row 40 are left out.
        const QString remark = row < remarks.size() ? remarks[row] : QString();
        out += QString::number(row + 1) + u"番　"_s + name + u"\r\n"_s + remark + u"\r\n\r\n"_s;
    }
    return out;
}

QString classRemarkFileText(const QString &setName, const QString &remarkText)
{
    return u"所見ファイル名　："_s + setName + u"\r\n\r\n"_s + remarkText;
}

} // namespace kotopal
