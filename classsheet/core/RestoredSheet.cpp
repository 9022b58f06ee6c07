// Rules for a sheet put back from outside the class data set.
#include "classsheet/core/RestoredSheet.h"

#include "classsheet/core/ClassSheet.h"
#include "classsheet/core/RosterFile.h"
#include "platform/core/BoundedRead.h"
#include "platform/core/Cp932.h"
#include "platform/core/TextFile.h"

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// Whether the text, written as the save writes it (code page 932, CR LF), would be larger
// than `limit` bytes. Code page 932 takes at most two bytes a UTF-16 unit, a line break at
// most two too, so only a long text is encoded to find out.
bool largerThan(const QString &text, qint64 limit)
{
    if (qint64(text.size()) * 2 <= limit)
        return false;
    return qint64(encodeCp932(toFileText(toWidgetText(text))).bytes.size()) > limit;
}

// The problem the roster import would find in `roster`, or empty.
QString rosterProblem(const QString &roster)
{
    if (largerThan(roster, kRosterFileLimit))
        return u"名簿が大きすぎます（名簿の読み込みと同じく %1 までです）。"_s.arg(
            sizeText(kRosterFileLimit));
    for (QChar c : roster) {
        const char16_t u = c.unicode();
        const bool control =
            (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || (u >= 0x7F && u <= 0x9F);
        if (control)
            return u"名簿に制御文字（U+%1）が含まれています。"_s.arg(
                QString::number(uint(u), 16).toUpper().rightJustified(4, u'0'));
    }
    return QString();
}

// Lines as the roster box counts them (CR LF, CR or LF end one).
QStringList boxLines(const QString &roster)
{
    return rosterLines(roster, int(qMin<qsizetype>(roster.size() + 1, 1 << 30)));
}

} // namespace

RestoredSheet checkRestoredSheet(const QString &appFolder, const QString &setName,
                                 const SheetContent &sheet)
{
    RestoredSheet out;
    out.setName = setName;
    out.sheet = sheet;
    if (!setName.isEmpty()) {
        std::optional<QString> problem = setNameProblem(setName);
        if (!problem)
            problem = setNameLengthProblem(appFolder, setName);
        if (problem) {
            out.setName.clear();
            // The first paragraph says why; the advice to type another name is the save's.
            out.leftOut.append(u"セット名（保存のときの名前）：使えない名前です。"_s
                               + problem->section(u'\n', 0, 0));
        }
    }

    const QString problem = rosterProblem(sheet.roster);
    if (!problem.isEmpty()) {
        out.sheet.roster.clear();
        out.leftOut.append(u"クラス名簿：%1"_s.arg(problem));
    } else {
        const QStringList lines = boxLines(sheet.roster);
        if (lines.size() > kPupilRows) {
            out.sheet.roster = rosterText(lines.mid(0, kPupilRows));
            out.leftOut.append(
                u"クラス名簿の %1 行目から後（%2 行）：名簿は %3 人までです。"_s.arg(kPupilRows + 1)
                    .arg(lines.size() - kPupilRows)
                    .arg(kPupilRows));
        }
    }

    out.sheet.remarks = sheet.remarks.mid(0, kPupilRows);
    while (out.sheet.remarks.size() < kPupilRows)
        out.sheet.remarks.append(QString());
    for (int row = 0; row < kPupilRows; ++row) {
        if (largerThan(out.sheet.remarks[row], kPupilFileLimit)) {
            out.sheet.remarks[row].clear();
            out.leftOut.append(
                u"%1番の所見：長すぎます（児童のファイルと同じく %2 までです）。"_s.arg(row + 1)
                    .arg(sizeText(kPupilFileLimit)));
        }
    }
    for (qsizetype row = kPupilRows; row < sheet.remarks.size(); ++row) {
        if (!sheet.remarks[row].isEmpty()) {
            out.leftOut.append(u"%1番より後の所見：クラスは %1 人までです。"_s.arg(kPupilRows));
            break;
        }
    }
    return out;
}

RestoredClass checkRestoredClass(const QString &appFolder, const QString &setName,
                                 const ClassContent &content)
{
    const RestoredSheet first = checkRestoredSheet(
        appFolder, setName, SheetContent{content.remarks.value(0), content.roster});
    RestoredClass out{first.setName, ClassContent{}, first.leftOut};
    out.content.roster = first.sheet.roster;
    out.content.fields = {content.fields.isEmpty() ? firstRemarkField() : content.fields.first()};
    out.content.remarks = {first.sheet.remarks};
    if (content.fields.size() <= 1)
        return out;
    // The class's name decides the later fields' set names; an unnamed sheet is checked as
    // any class would be.
    const QString className = out.setName.isEmpty() ? u"学級"_s : out.setName;
    if (std::optional<QString> problem = fieldsProblem(className, content.fields)) {
        out.content.fields.first() = firstRemarkField();
        out.leftOut.append(u"総合所見のほかの記入欄：%1"_s.arg(problem->section(u'\n', 0, 0)));
        return out;
    }
    for (int i = 1; i < content.fields.size(); ++i) {
        const RemarkField &field = content.fields[i];
        const RestoredSheet later = checkRestoredSheet(
            appFolder, QString(), SheetContent{content.remarks.value(i), QString()});
        out.content.fields.append(field);
        out.content.remarks.append(later.sheet.remarks);
        for (const QString &line : later.leftOut)
            out.leftOut.append(u"記入欄「%1」の"_s.arg(field.name) + line);
    }
    return out;
}

} // namespace kotopal
