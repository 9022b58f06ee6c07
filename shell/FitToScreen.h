// Windows laid out at fixed design positions on a screen too small for them (a school laptop
// at 1366×768 with 125 % scaling leaves about 1093×614): the controls stay where the design
// puts them, and the window gets scroll bars instead of running off the screen.
#pragma once

#include <QSize>

class QMainWindow;
class QScreen;
class QWidget;

namespace kotopal {

// Room the window manager's title bar and borders take around a window's client area.
inline constexpr int kWindowFrameAllowance = 40;

// The client size a window may have on `screen` (its available area less the frame).
QSize availableClientSize(const QScreen *screen);

// A main window whose central widget has a fixed size: when the central widget and the menu
// bar do not fit, the central widget goes into a scroll area and the window takes what room
// there is. True when it did, or when it had done so before and has now measured the room
// again (for a menu bar that a larger font made taller).
bool scrollCentralWidgetIfTooLarge(QMainWindow &window);

// A window whose controls stand at fixed positions in its client area of `clientSize`: when
// that does not fit, the controls go into a scroll area that fills the window, which takes
// what room there is. True when it did.
bool scrollContentsIfTooLarge(QWidget &window, QSize clientSize);

// Brings `window` inside the work area of the screen it stands on: no larger than the room
// there (the frame counted; a window whose controls stand at fixed positions gets scroll
// bars, one with a layout takes the room and its content scrolls where it is made to), and
// its frame moved inside the area where it runs over an edge.
void fitIntoWorkArea(QWidget &window);

// Fits `window` into the work area each time it is shown, moves to another screen or its font
// changes.
void keepInWorkArea(QWidget *window);

// A control at a fixed design position whose text follows the system's font: whenever its
// font changes it is made as tall as its text needs (never less than the design's height),
// growing upward with its bottom edge kept, so that a larger font is not cut.
void growUpwardWithFont(QWidget *control);

} // namespace kotopal
