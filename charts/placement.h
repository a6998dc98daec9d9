// Where a window opens, one rule for every window of the program: the whole window, frame and
// title bar included, on the screen's available area; off the main window's results and off
// the program's other windows where the screen allows; where it does not, where it hides
// least of them.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window of the given size goes beside the main window's frame. Free places first:
// beside the main window (to its right, else to its left), else beside one of the others, at
// the size asked, else narrowed to the room there down to minWidth (0: never narrowed); else
// the main window moves to the nearer edge of the screen (main is changed) and the window
// takes the room left on the other side; else where it hides least of the main window and
// then least of the others, at the size asked or at minWidth. Always inside the available
// area.
QRect PlaceBeside(QRect& main, const QSize& size, const QRect& available, int minWidth = 0,
                  const QList<QRect>& others = {});

// Whether a place a window had (remembered from an earlier run, or before it was closed) may
// be used again: the whole frame on the screen's available area, and none of it over the main
// window's frame or the others'.
bool RememberedPlaceStands(const QRect& frame, const QRect& mainFrame, const QRect& available,
                           const QList<QRect>& others = {});

// The frames of the program's windows on the screen, other than these two: what a window
// placed beside main should not cover.
QList<QRect> OtherWindows(const QWidget* window, const QWidget* main);

// Puts window beside main by that rule, among the program's other windows, narrowed down to
// minWidth when the screen asks it, and smaller than the screen when it is taller or wider.
// The window manager's frame counts; until it has framed the window, it is taken to be main's.
void PlaceWindowBeside(QWidget* window, QWidget* main, int minWidth = 0);

// Places the window, shows it, and places it once more when the window manager has framed it:
// the frame it was placed with was only taken to be main's, and the manager may have put the
// window where it would itself.
void ShowWindowBeside(QWidget* window, QWidget* main, int minWidth = 0);
// How long after showing a window its frame is taken to be known.
constexpr int kFramedAfterMs = 150;
