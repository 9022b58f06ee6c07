// One pupil's remarks side by side.
#include "classsheet/core/PupilRemarks.h"

#include "classsheet/core/ProtectedClass.h"
#include "classsheet/core/RosterFile.h"
#include "platform/core/TextFile.h"
#include "platform/core/TextFolding.h"

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// A name as two rosters may write it differently, folded as the remark check folds names:
// no spaces of either width, one width, katakana as hiragana, 髙 as 高.
QString comparableName(const QString &name)
{
    FoldOptions o;
    o.kana = true;
    o.nameKanji = true;
    o.dropSpaces = true;
    o.dropLineBreaks = true;
    return TextFolder::forThisThread().fold(name, o);
}

} // namespace

QList<PupilRemarkLine> pupilRemarkLines(const QList<RemarkField> &fields,
                                        const QList<QStringList> &remarks, int row,
                                        const CountRules &rules)
{
    QList<PupilRemarkLine> lines;
    if (row < 0 || row >= kPupilRows)
        return lines;
    for (int f = 0; f < fields.size(); ++f) {
        PupilRemarkLine line;
        line.fieldName = fields[f].name;
        line.field = f;
        line.remark = toWidgetText(remarks.value(f).value(row));
        line.count = countRemark(line.remark, rules, fields[f].limit);
        lines.append(line);
    }
    return lines;
}

PreviousTermPupil previousTermPupil(const QStringList &names, int row,
                                    const QStringList &previousNames)
{
    if (row < 0 || row >= kPupilRows)
        return {};
    const QString wanted = comparableName(names.value(row));
    if (wanted.isEmpty())
        return {comparableName(previousNames.value(row)).isEmpty() ? row : -1, false};
    const auto holders = [&](const QStringList &roster) {
        QList<int> rows;
        for (int i = 0; i < roster.size() && i < kPupilRows; ++i) {
            if (comparableName(roster[i]) == wanted)
                rows.append(i);
        }
        return rows;
    };
    const QList<int> then = holders(previousNames);
    if (then.isEmpty())
        return {};
    if (then.size() == 1 && holders(names).size() == 1)
        return {then.first(), false};
    // Two pupils of one name (brothers in one class, a roster of family names only): the
    // remarks of one must not be shown as the other's.
    if (then.contains(row))
        return {row, false};
    return {-1, true};
}

Result<PreviousTermClass> readPreviousTerm(const QString &appFolder, const QString &setName,
                                           const QHash<QString, SetKey> &openedKeys)
{
    Result<LoadedClass> loaded = loadClassIfOpened(appFolder, setName, openedKeys);
    if (!loaded)
        return loaded.error();
    PreviousTermClass p;
    p.setName = setName;
    p.fields = loaded->fields;
    for (const LoadedSet &set : loaded->sets)
        p.remarks.append(set.sheet.remarks);
    if (!loaded->sets.isEmpty())
        p.names = rosterLines(loaded->sets.first().sheet.roster, kPupilRows);
    return p;
}

} // namespace kotopal
