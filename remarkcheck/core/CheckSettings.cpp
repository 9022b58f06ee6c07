// Reading and writing the check's settings.
#include "remarkcheck/core/CheckSettings.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// Turns the check's settings into text values in the settings store and back. Both directions use
// one application and section name and the same keys, so a key changed on one side must be changed
// on the other. The half-width and line break rules go through readCountRules and writeCountRules
// instead.
QString application()
{
    return QString::fromUtf16(kCheckSettingsApplication);
}
QString section()
{
    return QString::fromUtf16(kCheckSettingsSection);
}

// A missing value, or one that is no whole number or too large for int, gives the fallback; a
// readable number is clamped. For maxLength, "abc" reads as 200 and "20000" as 10000.
int readInt(const SettingsStore &store, const QString &key, int fallback, int low, int high)
{
    const std::optional<QString> v = store.value(application(), section(), key);
    if (!v)
        return fallback;
    bool ok = false;
    const int n = v->trimmed().toInt(&ok);
    if (!ok)
        return fallback;
    return std::clamp(n, low, high);
}

// These words are what is stored, so renaming one makes values already saved read as the default.
QString targetKey(CharacterTarget t)
{
    switch (t) {
    case CharacterTarget::JisLevels12: return u"jis0208"_s;
    case CharacterTarget::Cp932: return u"cp932"_s;
    case CharacterTarget::Unrestricted: return u"none"_s;
    }
    return u"jis0208"_s;
}

} // namespace

CheckSettings readCheckSettings(const SettingsStore &store)
{
    const CheckSettings d;
    CheckSettings s;
    s.maxLength = readInt(store, u"maxLength"_s, d.maxLength, 1, kMaxLengthLimit);
    s.minLength = readInt(store, u"minLength"_s, d.minLength, 0, kMaxLengthLimit);
    s.boxColumns = readInt(store, u"boxColumns"_s, d.boxColumns, 0, kBoxLimit);
    s.boxRows = readInt(store, u"boxRows"_s, d.boxRows, 0, kBoxLimit);
    const CountRules count = readCountRules(store);
    s.halfWidthIsHalf = count.halfWidthIsHalf;
    s.lineBreakCount = count.lineBreak;
    const std::optional<QString> target = store.value(application(), section(), u"characters"_s);
    for (CharacterTarget t :
         {CharacterTarget::JisLevels12, CharacterTarget::Cp932, CharacterTarget::Unrestricted}) {
        // A missing or unknown word matches no target and leaves the default from CheckSettings.
        if (target && target->trimmed() == targetKey(t))
            s.target = t;
    }
    s.sharedSentencePupils =
        readInt(store, u"sharedPupils"_s, d.sharedSentencePupils, kSharedPupilsMin, 40);
    s.previousTermSet =
        store.value(application(), section(), u"previousTermSet"_s).value_or(QString()).trimmed();
    return s;
}

bool writeCheckSettings(SettingsStore &store, const CheckSettings &s)
{
    bool ok = true;
    auto put = [&](const QString &key, const QString &value) {
        // The store is called before ok is tested; the other way round, && would skip every write
        // after the first failure.
        ok = store.setValue(application(), section(), key, value) && ok;
    };
    put(u"maxLength"_s, QString::number(s.maxLength));
    put(u"minLength"_s, QString::number(s.minLength));
    put(u"boxColumns"_s, QString::number(s.boxColumns));
    put(u"boxRows"_s, QString::number(s.boxRows));
    ok = writeCountRules(store, s.countRules()) && ok;
    put(u"characters"_s, targetKey(s.target));
    put(u"sharedPupils"_s, QString::number(s.sharedSentencePupils));
    put(u"previousTermSet"_s, s.previousTermSet.trimmed());
    return ok;
}

} // namespace kotopal
