// Places a top-level window by its frame, title bar included, so that a window manager's
// decoration never ends up above the top of the screen where the caption cannot be seen
// and the window cannot be dragged.
#pragma once

#include <QPoint>

class QWidget;

namespace kotopal {

// The top-left corner of the primary screen's work area (the desktop less its panels):
// the origin of the design's window positions.
QPoint workAreaTopLeft();

// Puts the frame of `window` at `frameTopLeft` (global coordinates). The frame's size is
// known only once the window manager has decorated the window, so a window that has not
// been shown yet is moved again, once, when it first appears.
void placeFrame(QWidget &window, QPoint frameTopLeft);

// True while `window` waits, after `placeFrame`, for its frame to be known so as to stand at
// its place: until then only that correction moves it.
bool waitsForFramePlacement(const QWidget &window);

} // namespace kotopal
