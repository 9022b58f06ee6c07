// The tips that screen ① rotates through for the chosen subject, one every 15 seconds.
#pragma once

#include <QString>

namespace kotopal {

inline constexpr int kHintTopics = 10; // one per subject button of screen ①
inline constexpr int kHintSteps = 6;   // tips per subject
inline constexpr int kHintPeriodMs = 15000;

// The tip of subject `topic` at `step`; empty outside the table.
QString hintText(int topic, int step);

struct HintTick {
    bool show = false; // false when topic or step lies outside the table
    QString text;
    int nextStep = 0;
};
// One tick of the rotation: the tip to show for (topic, step) and the step after it.
HintTick hintTick(int topic, int step);

} // namespace kotopal
