// Recently used class data sets.
#include "classsheet/core/RecentSets.h"

#include "platform/core/SettingsStore.h"

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
const QString kApplication = u"Kotopal"_s;
const QString kSection = u"classsheet"_s;
const QString kKey = u"recentSets"_s;
} // namespace

QStringList withRecentSet(QStringList recent, const QString &setName)
{
    if (setName.isEmpty() || setName.contains(u'\n') || setName.contains(u'\r'))
        return recent;
    recent.removeAll(setName);
    recent.prepend(setName);
    if (recent.size() > kRecentSetsKept)
        recent.resize(kRecentSetsKept);
    return recent;
}

QStringList readRecentSets(const SettingsStore &settings)
{
    QStringList recent;
    const QString text = settings.value(kApplication, kSection, kKey).value_or(QString());
    for (const QString &name : text.split(u'\n', Qt::SkipEmptyParts)) {
        if (!recent.contains(name) && recent.size() < kRecentSetsKept)
            recent.append(name);
    }
    return recent;
}

void writeRecentSets(SettingsStore &settings, const QStringList &recent)
{
    settings.setValue(kApplication, kSection, kKey, recent.join(u'\n'));
}

void rememberRecentSet(SettingsStore &settings, const QString &setName)
{
    writeRecentSets(settings, withRecentSet(readRecentSets(settings), setName));
}

QStringList recentSetsFirst(const QStringList &markerNames, const QStringList &recent)
{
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
