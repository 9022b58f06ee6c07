// The size of the screens' text: the system's font size where the design's layout allows it
// (boxes whose text scrolls), and a step larger when the teacher asks for it (文字を大きく).
#pragma once

#include <QFont>

namespace kotopal {

// The design was drawn for the 9-point interface font of Japanese Windows.
inline constexpr double kDesignInterfacePoints = 9.0;
// The step 文字を大きく takes on screens ① and ②.
inline constexpr double kLargerTextStep = 1.25;

// How much larger than the design's the system's interface font is: 1 at 9 points or less,
// at most 2.
double systemTextScale();

// `design` at `scale` times its size, in quarter points.
QFont scaledFont(QFont design, double scale);

} // namespace kotopal
