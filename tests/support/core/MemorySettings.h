// An in-memory settings store for tests; survives "runs" as long as the object lives.
#pragma once

#include "platform/core/SettingsStore.h"

#include <QHash>

namespace kotopal::test {

// Keeps settings in a hash whose key joins the three name parts with a bar, so value() and
// setValue() must build it alike.
class MemorySettings final : public SettingsStore {
public:
    std::optional<QString> value(const QString &a, const QString &s,
                                 const QString &k) const override
    {
        const auto it = values.constFind(a + u'|' + s + u'|' + k);
        // A missing key gives nullopt, which a test can tell from a stored empty string.
        if (it == values.constEnd())
            return std::nullopt;
        return *it;
    }
    bool setValue(const QString &a, const QString &s, const QString &k, const QString &v) override
    {
        values.insert(a + u'|' + s + u'|' + k, v);
        // Counts every call, even one that stores the same value again.
        ++writes;
        return true;
    }
    std::optional<QString> reminder() const
    {
        return value(QString::fromUtf16(kReminderApplication), QString::fromUtf16(kReminderSection),
                     QString::fromUtf16(kReminderKey));
    }
    QHash<QString, QString> values;
    int writes = 0;
};

} // namespace kotopal::test
