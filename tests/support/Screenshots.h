// Renders a window to PNG when KOTOPAL_SCREENSHOT_DIR is set (./test.sh sets it); on a real
// X display with KOTOPAL_SCREENSHOT_WHOLE_SCREEN set, the whole screen as it shows.
#pragma once

#include <QString>

class QWidget;

namespace kotopal::test {
// Returns the file written, or empty when screenshots are off or the write failed.
QString saveScreenshot(QWidget *window, const QString &name);
} // namespace kotopal::test
