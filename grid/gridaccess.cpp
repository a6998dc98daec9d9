/*
 * Presents a grid to screen readers as a table whose title row supplies the column headers and
 * whose remaining rows are the data. Once the factory is installed, Qt asks it for an interface to
 * a grid; the table it returns creates a cell object per position on demand, and texts, geometry
 * and selection are read from the live grid at each query. Two row numberings meet here: the grid
 * counts the title row as 0, while accessible rows start at 0 with the first data row, so the
 * title row becomes -1. In the other direction, the grid's changes and cursor moves go out as
 * accessibility events that use the same numbering.
 */
#include "gridaccess.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QAccessibleWidget>
#include <QScrollBar>
#include <map>

#include "grids.h"

// Optional observer: when set, it sees each event sent through NotifyAccessible before Qt does.
// The pointer it gets refers to the sender's local event, so it must not be kept after the call.
std::function<void(QAccessibleEvent*)> AccessibleEventHook;

void NotifyAccessible(QAccessibleEvent& event) {
    if (AccessibleEventHook) AccessibleEventHook(&event);
    QAccessible::updateAccessibility(&event);
}

namespace {
class GridTable;

// The grid's texts, for a grid whose object is still alive.
GridTexts* TextsOf(TDrawGrid* g) {
    // The cast goes sideways from the drawing class to the text interface, so it needs the
    // object's run-time type and gives null for a grid that doesn't implement GridTexts.
    return dynamic_cast<GridTexts*>(g);
}
QString CellText(TDrawGrid* g, int col, int row) {
    // The result is used without a null check because Factory makes tables, and so cells, just for
    // grids that passed the same cast.
    return TextsOf(g)->AccessibleText(col, row);
}

// A cell of the table, or a column header when row is -1 (the grid's title row).
class GridCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
  public:
    GridCell(TDrawGrid* grid, int row, int col) : grid_(grid), row_(row), col_(col) {}

    bool isValid() const override {
        // A cell object can outlast its position when the grid loses rows or columns, so the
        // bounds are tested against the current size. The + 1 turns the accessible row into the
        // grid's row: a header's -1 becomes 0.
        return grid_ && col_ < grid_->ColCount() && row_ + 1 < grid_->RowCount();
    }
    // A cell has no QObject of its own, which is why GridTable registers it by hand and must
    // release it by its id.
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(grid_);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        // What the grey of a row left out says to the eye.
        if (t == QAccessible::Description)
            return row_ >= 0 && TextsOf(grid_)->AccessibleLeftOut(row_ + 1) ? "исключена из расчета"
                                                                            : QString();
        if (t != QAccessible::Name && t != QAccessible::Value) return {};
        return CellText(grid_, col_, row_ + 1);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        TRect r = grid_->CellRect(col_, row_ + 1);
        // An empty rectangle stands for a cell not on view; state() reports it as invisible and
        // childAt passes over it.
        if (r.Width() <= 0) return {};
        const QPoint at = grid_->viewport()->mapToGlobal(QPoint(r.Left, r.Top));
        return QRect(at, QSize(r.Width(), r.Height()));
    }
    QAccessible::Role role() const override {
        return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (row_ >= 0) {
            s.focusable = true;
            s.selectable = true;
            s.focused = grid_->hasFocus() && isSelected();
            s.selected = isSelected();
            s.editable = true;
        }
        s.invisible = rect().isEmpty();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override {
        return row_ >= 0 && grid_->Row() == row_ + 1 && grid_->Col() == col_;
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return col_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

  private:
    // Becomes null when the grid is destroyed, which isValid() checks first.
    QPointer<TDrawGrid> grid_;
    int row_, col_;
};

class GridTable : public QAccessibleWidget, public QAccessibleTableInterface {
  public:
    explicit GridTable(TDrawGrid* g) : QAccessibleWidget(g, QAccessible::Table) {}
    ~GridTable() override {
        // Qt's registry holds the cell objects, and with no QObject behind them nothing else would
        // release them when the table goes.
        for (auto& [key, id] : cells_) QAccessible::deleteAccessibleInterface(id);
    }
    TDrawGrid* grid() const { return static_cast<TDrawGrid*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Children: the column headers, then the cells row by row.
    int childCount() const override { return columnCount() * (rowCount() + 1); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // With 4 columns, child 2 is the header of column 2 (2 / 4 - 1 = -1), and child 9 is row
        // 1, column 1. The range check above also rules out a division by zero, since no columns
        // means no children.
        return Cell(index / columnCount() - 1, index % columnCount());
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        // The inverse of child(): row 1, column 1 of 4 gives (1 + 1) * 4 + 1 = 9. The const_cast
        // is needed because Qt's tableCellInterface() isn't a const method.
        if (auto* cell = const_cast<QAccessibleInterface*>(c)->tableCellInterface())
            return (cell->rowIndex() + 1) * columnCount() + cell->columnIndex();
        return -1;
    }
    QAccessibleInterface* focusChild() const override {
        const int row = grid()->Row() - 1, col = grid()->Col();
        return row >= 0 ? Cell(row, col) : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c->rect().contains(x, y)) return c;
        return nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        // Headers are refused here, as row -1 is not a table row to Qt; they are reached through
        // child() or columnHeaderCells().
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
        return Cell(row, column);
    }
    int selectedCellCount() const override { return 1; }
    QList<QAccessibleInterface*> selectedCells() const override {
        QAccessibleInterface* f = focusChild();
        return f ? QList<QAccessibleInterface*>{f} : QList<QAccessibleInterface*>{};
    }
    QString columnDescription(int column) const override { return CellText(grid(), column, 0); }
    int columnCount() const override { return grid()->ColCount(); }
    QString rowDescription(int row) const override { return QString::number(row + 1); }
    int rowCount() const override { return grid()->RowCount() - 1; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Nothing to invalidate: cells are keyed by position and hold no text.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    // Cells are made on demand and kept, as the text is always read from the grid.
    QAccessibleInterface* Cell(int row, int col) const {
        const auto key = std::pair(row, col);
        auto it = cells_.find(key);
        if (it == cells_.end()) {
            auto* cell = new GridCell(grid(), row, col);
            // Registering hands the cell to Qt and yields the id kept in the map, so repeated
            // queries for one position get the same object.
            it = cells_.emplace(key, QAccessible::registerAccessibleInterface(cell)).first;
        }
        return QAccessible::accessibleInterface(it->second);
    }

  private:
    mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
};

QList<QAccessibleInterface*> GridCell::columnHeaderCells() const {
    // The cast relies on Factory having built the grid's interface. The body stands after
    // GridTable because it needs that class complete.
    auto* table = static_cast<GridTable*>(QAccessible::queryAccessibleInterface(grid_));
    return {table->Cell(-1, col_)};
}

QAccessibleInterface* Factory(const QString&, QObject* object) {
    auto* g = dynamic_cast<TDrawGrid*>(object);
    if (g && TextsOf(g)) return new GridTable(g);
    // Null tells Qt that this factory doesn't serve the object, leaving it to other factories or
    // Qt's own handling.
    return nullptr;
}
}  // namespace

void InstallGridAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(Factory);
}

// Takes grid rows, so row 5 is reported as accessible row 4. A negative row or column widens the
// range to all of them: with 41 grid rows, data rows 0 to 39.
void AccessibleCellsChanged(TDrawGrid* grid, int row, int col) {
    QAccessibleTableModelChangeEvent event(grid, QAccessibleTableModelChangeEvent::DataChanged);
    event.setFirstRow(row < 0 ? 0 : row - 1);
    event.setLastRow(row < 0 ? grid->RowCount() - 2 : row - 1);
    event.setFirstColumn(col < 0 ? 0 : col);
    event.setLastColumn(col < 0 ? grid->ColCount() - 1 : col);
    NotifyAccessible(event);
}

void AccessibleCurrentMoved(TDrawGrid* grid) {
    if (grid->Row() < 1) return;
    QAccessibleEvent event(grid, QAccessible::Focus);
    // The same index as GridTable::indexOfChild gives, without a + 1 because the grid's row
    // already counts the title row: row 2, column 1 of 4 is child 9.
    event.setChild(grid->Row() * grid->ColCount() + grid->Col());
    NotifyAccessible(event);
}
