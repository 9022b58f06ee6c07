// Recently used class data sets.
#include "classsheet/core/RecentSets.h"

#include "platform/core/RecentList.h"

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
// One settings entry for the whole list; reading and writing must both use this key, or the saved
// sets would not be found again.
const RecentListKey kWhere{u"Kotopal"_s, u"classsheet"_s, u"recentSets"_s};
} // namespace

QStringList withRecentSet(QStringList recent, const QString &setName)
{
    return withRecentEntry(std::move(recent), setName, kRecentSetsKept);
}

QStringList readRecentSets(const SettingsStore &settings)
{
    return readRecentList(settings, kWhere, kRecentSetsKept);
}

void writeRecentSets(SettingsStore &settings, const QStringList &recent)
{
    writeRecentList(settings, kWhere, recent);
}

// Reads the stored list, puts the set in front and writes the whole list back, so each call leaves
// its set the most recent.
void rememberRecentSet(SettingsStore &settings, const QString &setName)
{
    writeRecentSets(settings, withRecentSet(readRecentSets(settings), setName));
}

QStringList recentSetsFirst(const QStringList &markerNames, const QStringList &recent)
{
    // With markers A.dta, B.dta, C.dta and recent C, X, A, this gathers C.dta, A.dta: X has no
    // marker and adds nothing. The second loop then appends B.dta.
    QStringList first;
    for (const QString &set : recent) {
        const QString marker = set + u".dta"_s;
        for (const QString &name : markerNames) {
            // The folder's own spelling of the name (a marker may be .DTA on a copied folder).
            if (name.compare(marker, Qt::CaseInsensitive) == 0 && !first.contains(name)) {
                first.append(name);
                break;
            }
        }
    }
    QStringList ordered = first;
    for (const QString &name : markerNames) {
        if (!first.contains(name))
            ordered.append(name);
    }
    return ordered;
}

} // namespace kotopal
