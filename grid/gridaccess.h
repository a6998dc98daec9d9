// The grid for screen readers: an accessible table whose cells give the texts the grid
// paints, with the title row's texts as column headers and the current cell as the focus.
#pragma once

#include <QString>
#include <functional>

class QAccessibleEvent;
class TDrawGrid;

// What a screen reader reads of a grid besides its layout: a cell's text as it is painted,
// and whether a row is left out of the calculation. The grid implements it; this side knows
// the grid only through it and the platform's grid base.
class GridTexts {
  public:
    virtual QString AccessibleText(int col, int row) = 0;
    virtual bool AccessibleLeftOut(int row) const = 0;

  protected:
    ~GridTexts() = default;
};

// Installs the factory once; the grid's constructor calls it.
void InstallGridAccessibility();

// Every notification the grid sends goes through here; tests watch it, since Qt drops
// events while no screen reader is listening.
void NotifyAccessible(QAccessibleEvent& event);
extern std::function<void(QAccessibleEvent*)> AccessibleEventHook;

// The notifications: one cell's text changed (row and column of the grid, -1 for all),
// and the current cell moved.
void AccessibleCellsChanged(TDrawGrid* grid, int row, int col);
void AccessibleCurrentMoved(TDrawGrid* grid);
