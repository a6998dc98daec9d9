// The grid for screen readers: an accessible table whose cells give the texts the grid
// paints, with the title row's texts as column headers and the current cell as the focus.
#pragma once

#include <functional>

class QAccessibleEvent;
class TGrid;

// Installs the factory once; the grid's constructor calls it.
void InstallGridAccessibility();

// Every notification the grid sends goes through here; tests watch it, since Qt drops
// events while no screen reader is listening.
void NotifyAccessible(QAccessibleEvent& event);
extern std::function<void(QAccessibleEvent*)> AccessibleEventHook;

// The notifications: one cell's text changed (row and column of the grid, -1 for all),
// and the current cell moved.
void AccessibleCellsChanged(TGrid* grid, int row, int col);
void AccessibleCurrentMoved(TGrid* grid);
