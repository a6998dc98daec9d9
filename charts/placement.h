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

// Puts window beside main by that rule, narrowed down to minWidth when the screen asks it
// (0: never narrowed), and smaller than the screen when it is taller or wider. The window
// manager's frame counts; until it has framed the window, it is taken to be main's.
void PlaceWindowBeside(QWidget* window, QWidget* main, int minWidth = 0);
