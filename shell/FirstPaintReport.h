// For the start-up benchmark: reports on standard output the moment the first paint of a
// window has reached the display, as "first-paint <nanoseconds of CLOCK_MONOTONIC>", and
// then ends the program. Only used when KOTOPAL_REPORT_FIRST_PAINT is set.
#pragma once

class QWidget;

namespace kotopal {

// The environment variable that asks for the report.
inline constexpr char kReportFirstPaintVariable[] = "KOTOPAL_REPORT_FIRST_PAINT";

// Watches `window`; after its first paint has been flushed and the window system has
// processed it (a round trip to the display server), prints the line and quits.
void reportFirstPaint(QWidget &window);

} // namespace kotopal
