// Where a window opens beside the main window, one rule for every window of the program: the
// main window's results stay in sight, and the whole window, frame and title bar included,
// is on the screen.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Where a window of the given size goes beside the main window's frame, so that the main
// window's results stay in sight: to its right when there is room on the screen, else to its
// left; else the main window moves to the nearer edge of the screen (main is changed) and the
// window takes the room left on the other side, narrowed to it down to minWidth; else over
// the main window. Always inside the screen's available area.
QRect PlaceBeside(QRect& main, const QSize& size, const QRect& available, int minWidth = 0);

// Whether a place remembered from an earlier run may be used again: the whole frame on the
// screen's available area, and none of it over the main window's frame.
bool RememberedPlaceStands(const QRect& frame, const QRect& mainFrame, const QRect& available);

// Puts window beside main by that rule, narrowed down to minWidth when the screen asks it
// (0: never narrowed), and smaller than the screen when it is taller or wider. The window
// manager's frame counts; until it has framed the window, it is taken to be main's.
void PlaceWindowBeside(QWidget* window, QWidget* main, int minWidth = 0);

// The same for a window just shown, and once more when the window manager has framed it and
// the frame turns out otherwise than taken: on the screen and beside the main window either
// way.
void PlaceShownWindowBeside(QWidget* window, QWidget* main, int minWidth = 0);
