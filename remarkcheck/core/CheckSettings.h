// What the remark check is told to look for: the length of the report card's box, the
// characters the school's system takes, and from how many pupils a shared sentence matters.
// Kept in the settings store in a section of its own; other windows (the exports) read the
// same values through readCheckSettings().
#pragma once

#include "platform/core/SettingsStore.h"
#include "platform/core/TextMeasure.h"

#include <QString>

namespace kotopal {

// The characters the school's system or printer can take.
enum class CharacterTarget {
    JisLevels12,  // JIS X 0208 (levels 1 and 2 with its non-kanji rows) and ASCII
    Cp932,        // everything code page 932 holds
    Unrestricted, // no check
};

struct CheckSettings {
    int maxLength = 200;         // 上限文字数
    int minLength = 0;           // 下限文字数; 0 is off
    int boxColumns = 0;          // 1行の文字数; the box shape is off unless both are set
    int boxRows = 0;             // 行数
    bool halfWidthIsHalf = true; // 半角の数え方: 0.5 (true) or 1
    int lineBreakCount = 1;      // 改行の数え方: 0, 1 or 2 characters
    CharacterTarget target = CharacterTarget::JisLevels12;
    int sharedSentencePupils = 3; // 共通文の人数
    // 前の学期: the class data set that holds the previous term's remarks of this class;
    // empty when none is named. The check compares each pupil's remarks with it.
    QString previousTermSet;

    bool hasBoxShape() const { return boxColumns > 0 && boxRows > 0; }
    CountRules countRules() const { return {halfWidthIsHalf, lineBreakCount}; }
    bool operator==(const CheckSettings &) const = default;
};

// Where the values live: the program's settings, a section of their own (the count's rules
// are read and written there by readCountRules and writeCountRules).
inline constexpr char16_t kCheckSettingsApplication[] = u"Sazanami";
inline constexpr char16_t kCheckSettingsSection[] = u"remarkcheck";

// Upper bounds the settings window offers; a stored value beyond them is taken as the bound.
inline constexpr int kMaxLengthLimit = 10000;
inline constexpr int kBoxLimit = 200;
inline constexpr int kSharedPupilsMin = 2;

// Missing, unreadable or out-of-range values read as their defaults (or their bound).
CheckSettings readCheckSettings(const SettingsStore &store);
// False when the store did not take a value; the others are still written.
bool writeCheckSettings(SettingsStore &store, const CheckSettings &settings);

} // namespace kotopal
