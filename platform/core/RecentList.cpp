// Lists of things last used.
#include "platform/core/RecentList.h"

#include "platform/core/SettingsStore.h"

namespace kotopal {

// Keeps lists of last-used things as text with one entry a line and holds no state of its own: a
// caller reads a list, puts an entry at its front and writes the result back.
QStringList withRecentEntry(QStringList list, const QString &entry, int kept, const SameEntry &same)
{
    if (entry.isEmpty() || entry.contains(u'\n') || entry.contains(u'\r'))
        return list;
    if (same)
        list.removeIf([&](const QString &e) { return same(e, entry); });
    else
        list.removeAll(entry);
    list.prepend(entry);
    if (list.size() > kept)
        list.resize(kept);
    return list;
}

QStringList readRecentList(const SettingsStore &settings, const RecentListKey &where, int kept,
                           const std::function<bool(const QString &)> &accept)
{
    const QString text =
        settings.value(where.application, where.section, where.key).value_or(QString());
    QStringList list;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        // Only lines taken into the list count towards `kept`: with 3, the lines A, A, B, C still
        // give A, B, C.
        if (list.size() >= kept)
            break;
        if ((!accept || accept(line)) && !list.contains(line))
            list.append(line);
    }
    return list;
}

bool writeRecentList(SettingsStore &settings, const RecentListKey &where, const QStringList &list)
{
    return settings.setValue(where.application, where.section, where.key, list.join(u'\n'));
}

} // namespace kotopal
