// The owner-drawn grid base: rows and columns with fixed ones at the top and left, widths
// and heights, the current cell, scrolling by whole rows and columns, keyboard and mouse
// navigation, column sizing with the mouse, and DrawCell called for every visible cell with
// the default drawing around it.
#pragma once

#include <QAbstractScrollArea>
#include <vector>

#include "graphics.h"
#include "wincontrol.h"

enum TGridOption : unsigned {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goColSizing = 1u << 7,
    goRowSelect = 1u << 12,
};
using TGridOptions = unsigned;

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

enum TGridDrawStateBit : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

class TDrawGrid : public TWinControl<QAbstractScrollArea> {
  public:
    explicit TDrawGrid(QWidget* owner);

    int ColCount() const { return static_cast<int>(colWidths_.size()); }
    void SetColCount(int n);
    int RowCount() const { return static_cast<int>(rowHeights_.size()); }
    void SetRowCount(int n);
    int ColWidths(int c) const { return colWidths_.at(c); }
    void SetColWidths(int c, int w);
    int RowHeights(int r) const { return rowHeights_.at(r); }
    void SetRowHeights(int r, int h);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int h);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int n);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);
    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions o);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle s);
    int Row() const { return row_; }
    void SetRow(int r);
    int Col() const { return col_; }
    void SetCol(int c);
    int TopRow() const { return topRow_; }
    void SetTopRow(int r);
    int LeftCol() const { return leftCol_; }
    void SetLeftCol(int c);
    int GridLineWidth() const { return gridLineWidth_; }

    bool DefaultDrawing = true;
    TCanvas* Canvas() { return &canvas_; }
    TRect CellRect(int c, int r) const;  // empty when the cell is not in view
    int Height() const { return height(); }
    int ClientWidth() const;
    int ClientHeight() const;
    void Repaint();

    // Column and row at a point of the client area; -1 outside the cells.
    void MouseToCell(int x, int y, int& col, int& row) const;

  protected:
    virtual void DrawCell(int /*col*/, int /*row*/, const TRect& /*rect*/,
                          TGridDrawState /*state*/) {}
    virtual void TopLeftChanged() {}
    virtual void CurrentMoved() {}  // after the current cell has moved
    virtual void DblClick() {}

    bool viewportEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    int FixedHeight() const;
    int FixedWidth() const;
    int MaxTopRow() const;
    int MaxLeftCol() const;
    bool NeedsVBar() const;
    bool NeedsHBar() const;
    int LastVisibleRow() const;  // the last row wholly in view
    int LastVisibleCol() const;
    int ColLeft(int c) const;  // -1 when not in view
    int RowTop(int r) const;
    int BorderAt(int x, int y) const;  // column whose right border lies under x, in a fixed row
    void MoveCurrent(int c, int r);
    void ScrollInView();
    void UpdateScrollBars();
    void DrawFrame(const TRect& r, TGridDrawState state);

    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    int defaultRowHeight_ = 24;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    TGridOptions options_ =
        goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    TScrollStyle scrollBars_ = ssBoth;
    int row_ = 1, col_ = 1, topRow_ = 1, leftCol_ = 1;
    int gridLineWidth_ = 1;
    TCanvas canvas_;
    bool syncing_ = false;
    int sizingCol_ = -1;
};
