/*
 * Lays out, paints and scrolls a grid of cells with fixed rows and columns at its top and left.
 * Scrolling goes by whole rows and columns: the first scrollable row and column shown are the
 * state from which positions, hit tests and scroll bars are derived. Keys, clicks and the row and
 * column setters move the current cell through one method, which scrolls it into view and then
 * reports the move. Each change of size or count brings the scroll bars up to date before the
 * repaint.
 */
#include "grids.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

TDrawGrid::TDrawGrid(QWidget* owner)
    : TWinControl<QAbstractScrollArea>(owner), colWidths_(5, 64), rowHeights_(5, 24) {
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Moves must arrive with no button held, or the cursor could not change over a column border.
    viewport()->setMouseTracking(true);
    // paintEvent fills the whole viewport itself.
    viewport()->setAutoFillBackground(false);
    UpdateScrollBars();
}

// At least one column stays scrollable, so the fixed count is limited first and the clamps after
// it rely on that. The current column is set directly, without a call to CurrentMoved. Cutting to
// 3 columns with 1 fixed moves a current column 4 to 2.
void TDrawGrid::SetColCount(int n) {
    n = std::max(n, 1);
    colWidths_.resize(n, 64);
    fixedCols_ = std::min(fixedCols_, n - 1);
    col_ = std::clamp(col_, fixedCols_, n - 1);
    leftCol_ = std::clamp(leftCol_, fixedCols_, n - 1);
    UpdateScrollBars();
    viewport()->update();
}

// The top row is limited twice: to a row that exists, then to the last one that still fills the
// window. With no fixed rows and room for 10, cutting 100 rows to 20 while row 90 is on top gives
// 19, then 10. It goes through SetTopRow so that TopLeftChanged is called.
void TDrawGrid::SetRowCount(int n) {
    n = std::max(n, 1);
    rowHeights_.resize(n, defaultRowHeight_);
    fixedRows_ = std::min(fixedRows_, n - 1);
    row_ = std::clamp(row_, fixedRows_, n - 1);
    int top = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, n - 1));
    UpdateScrollBars();
    if (top > MaxTopRow()) top = MaxTopRow();
    if (top != topRow_) SetTopRow(top);
    viewport()->update();
}

void TDrawGrid::SetColWidths(int c, int w) {
    // A column out of range throws from at(). A width of 0 hides the cell, though its grid line
    // still takes room.
    colWidths_.at(c) = std::max(w, 0);
    UpdateScrollBars();
    viewport()->update();
}

void TDrawGrid::SetRowHeights(int r, int h) {
    rowHeights_.at(r) = std::max(h, 0);
    UpdateScrollBars();
    viewport()->update();
}

void TDrawGrid::SetDefaultRowHeight(int h) {
    defaultRowHeight_ = h;
    // Heights set for single rows are overwritten too; rows added later also get this height.
    std::fill(rowHeights_.begin(), rowHeights_.end(), h);
    UpdateScrollBars();
    viewport()->update();
}

void TDrawGrid::SetFixedCols(int n) {
    // Like the platform's grid: the first scrollable column becomes the current and the
    // leftmost one.
    fixedCols_ = std::clamp(n, 0, ColCount() - 1);
    col_ = leftCol_ = fixedCols_;
    UpdateScrollBars();
    viewport()->update();
}

void TDrawGrid::SetFixedRows(int n) {
    fixedRows_ = std::clamp(n, 0, RowCount() - 1);
    row_ = topRow_ = fixedRows_;
    UpdateScrollBars();
    viewport()->update();
}

void TDrawGrid::SetOptions(TGridOptions o) {
    options_ = o;
    viewport()->update();
}

void TDrawGrid::SetScrollBars(TScrollStyle s) {
    scrollBars_ = s;
    UpdateScrollBars();
}

void TDrawGrid::SetRow(int r) {
    MoveCurrent(col_, std::clamp(r, fixedRows_, RowCount() - 1));
}
void TDrawGrid::SetCol(int c) {
    MoveCurrent(std::clamp(c, fixedCols_, ColCount() - 1), row_);
}

void TDrawGrid::SetTopRow(int r) {
    r = std::clamp(r, fixedRows_, std::max(fixedRows_, MaxTopRow()));
    // Returning here keeps TopLeftChanged to real moves.
    if (r == topRow_) return;
    topRow_ = r;
    UpdateScrollBars();
    viewport()->update();
    TopLeftChanged();
}

void TDrawGrid::SetLeftCol(int c) {
    c = std::clamp(c, fixedCols_, std::max(fixedCols_, MaxLeftCol()));
    if (c == leftCol_) return;
    leftCol_ = c;
    UpdateScrollBars();
    viewport()->update();
    TopLeftChanged();
}

int TDrawGrid::FixedHeight() const {
    int h = 0;
    for (int r = 0; r < fixedRows_; ++r) h += rowHeights_[r] + gridLineWidth_;
    return h;
}

int TDrawGrid::FixedWidth() const {
    int w = 0;
    for (int c = 0; c < fixedCols_; ++c) w += colWidths_[c] + gridLineWidth_;
    return w;
}

// Worked out from the outer size and the need for a bar, not read from the viewport, so it holds
// even before UpdateScrollBars has switched the bar on or off.
int TDrawGrid::ClientWidth() const {
    int w = width() - 2 * frameWidth();
    if (NeedsVBar()) w -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return std::max(w, 0);
}

int TDrawGrid::ClientHeight() const {
    int h = height() - 2 * frameWidth();
    if (NeedsHBar()) h -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return std::max(h, 0);
}

// Walks up from the last row while the rows still fit below the fixed ones. With 10 rows of 24
// pixels, one of them fixed, 1-pixel lines and a client height of 130, the room is 105: four rows
// use 100, so the result is 6. A last row taller than the room is still returned.
int TDrawGrid::MaxTopRow() const {
    int room = ClientHeight() - FixedHeight();
    int top = RowCount() - 1;
    int used = rowHeights_[top] + gridLineWidth_;
    while (top - 1 >= fixedRows_ && used + rowHeights_[top - 1] + gridLineWidth_ <= room) {
        --top;
        used += rowHeights_[top] + gridLineWidth_;
    }
    return std::max(top, fixedRows_);
}

int TDrawGrid::MaxLeftCol() const {
    int room = ClientWidth() - FixedWidth();
    int left = ColCount() - 1;
    int used = colWidths_[left] + gridLineWidth_;
    while (left - 1 >= fixedCols_ && used + colWidths_[left - 1] + gridLineWidth_ <= room) {
        --left;
        used += colWidths_[left] + gridLineWidth_;
    }
    return std::max(left, fixedCols_);
}

// The horizontal bar is not considered here: NeedsHBar asks this method, and asking back would
// never end.
bool TDrawGrid::NeedsVBar() const {
    if (scrollBars_ != ssVertical && scrollBars_ != ssBoth) return false;
    int total = FixedHeight();
    for (int r = fixedRows_; r < RowCount(); ++r) total += rowHeights_[r] + gridLineWidth_;
    return total > height() - 2 * frameWidth();
}

bool TDrawGrid::NeedsHBar() const {
    if (scrollBars_ != ssHorizontal && scrollBars_ != ssBoth) return false;
    int total = FixedWidth();
    for (int c = fixedCols_; c < ColCount(); ++c) total += colWidths_[c] + gridLineWidth_;
    int room = width() - 2 * frameWidth();
    if (NeedsVBar()) room -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return total > room;
}

void TDrawGrid::UpdateScrollBars() {
    // Changing a bar's range or value makes Qt call scrollContentsBy; the flag keeps that from
    // being taken for scrolling by the user.
    syncing_ = true;
    bool v = NeedsVBar(), h = NeedsHBar();
    setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The bars count rows and columns, not pixels, so a value is directly a top row or left
    // column.
    verticalScrollBar()->setRange(fixedRows_, MaxTopRow());
    verticalScrollBar()->setPageStep(std::max(1, LastVisibleRow() - topRow_ + 1));
    verticalScrollBar()->setValue(topRow_);
    horizontalScrollBar()->setRange(fixedCols_, MaxLeftCol());
    horizontalScrollBar()->setPageStep(std::max(1, LastVisibleCol() - leftCol_ + 1));
    horizontalScrollBar()->setValue(leftCol_);
    syncing_ = false;
}

// The pixel distances are ignored and the bars' values read instead. SetTopRow returns early when
// the row is unchanged; otherwise its UpdateScrollBars would reset the horizontal bar before the
// next line reads it.
void TDrawGrid::scrollContentsBy(int, int) {
    if (syncing_) return;
    SetTopRow(verticalScrollBar()->value());
    SetLeftCol(horizontalScrollBar()->value());
}

void TDrawGrid::resizeEvent(QResizeEvent* e) {
    TWinControl<QAbstractScrollArea>::resizeEvent(e);
    UpdateScrollBars();
    // A taller window has room for more rows, so the top row may have to move back to fill it.
    if (topRow_ > MaxTopRow()) SetTopRow(MaxTopRow());
}

// Gives -1 for a row scrolled off the top or starting below the client area. With one fixed row of
// 24 pixels, 1-pixel lines and top row 5, row 5 is at 25, row 6 at 50 and row 4 at -1.
int TDrawGrid::RowTop(int r) const {
    if (r < fixedRows_) {
        int y = 0;
        for (int i = 0; i < r; ++i) y += rowHeights_[i] + gridLineWidth_;
        return y;
    }
    if (r < topRow_) return -1;
    int y = FixedHeight();
    for (int i = topRow_; i < r; ++i) y += rowHeights_[i] + gridLineWidth_;
    return y < ClientHeight() ? y : -1;
}

int TDrawGrid::ColLeft(int c) const {
    if (c < fixedCols_) {
        int x = 0;
        for (int i = 0; i < c; ++i) x += colWidths_[i] + gridLineWidth_;
        return x;
    }
    if (c < leftCol_) return -1;
    int x = FixedWidth();
    for (int i = leftCol_; i < c; ++i) x += colWidths_[i] + gridLineWidth_;
    return x < ClientWidth() ? x : -1;
}

// The grid lines lie outside the rectangle, at Right and Bottom. A cell cut off by the window's
// edge keeps its full size; one not in view gives an empty rectangle.
TRect TDrawGrid::CellRect(int c, int r) const {
    if (c < 0 || r < 0 || c >= ColCount() || r >= RowCount()) return {};
    int x = ColLeft(c), y = RowTop(r);
    if (x < 0 || y < 0) return {};
    return {x, y, x + colWidths_[c], y + rowHeights_[r]};
}

// Counts rows that fit in full; the line below the last one need not fit. The top row is returned
// even when it is too tall itself.
int TDrawGrid::LastVisibleRow() const {
    int y = FixedHeight(), r = topRow_;
    int last = topRow_;
    for (; r < RowCount(); ++r) {
        y += rowHeights_[r] + gridLineWidth_;
        if (y - gridLineWidth_ > ClientHeight()) break;
        last = r;
    }
    return last;
}

int TDrawGrid::LastVisibleCol() const {
    int x = FixedWidth(), c = leftCol_;
    int last = leftCol_;
    for (; c < ColCount(); ++c) {
        x += colWidths_[c] + gridLineWidth_;
        if (x - gridLineWidth_ > ClientWidth()) break;
        last = c;
    }
    return last;
}

// The line to the right of or below a cell counts as part of it, so there are no gaps between
// cells. Each index stays -1 when the point is beyond the cells in that direction.
void TDrawGrid::MouseToCell(int x, int y, int& col, int& row) const {
    col = row = -1;
    for (int c = 0; c < ColCount(); ++c) {
        int l = ColLeft(c);
        if (l >= 0 && x >= l && x < l + colWidths_[c] + gridLineWidth_) col = c;
    }
    for (int r = 0; r < RowCount(); ++r) {
        int t = RowTop(r);
        if (t >= 0 && y >= t && y < t + rowHeights_[r] + gridLineWidth_) row = r;
    }
}

// Callers must pass a cell already clamped to the scrollable area. Scrolling happens even when the
// cell is unchanged, which brings back a current cell that was scrolled away. CurrentMoved comes
// last, when position and scrolling are settled.
void TDrawGrid::MoveCurrent(int c, int r) {
    bool changed = c != col_ || r != row_;
    col_ = c;
    row_ = r;
    ScrollInView();
    if (changed) {
        viewport()->update();
        CurrentMoved();
    }
}

void TDrawGrid::ScrollInView() {
    if (row_ < topRow_) {
        SetTopRow(row_);
    } else if (row_ > LastVisibleRow()) {
        int top = topRow_;
        // Finds the smallest top row with which the current row fits in full. With 25 pixels per
        // row and its line, one fixed row and a client height of 130, four rows fit, so going down
        // to row 8 gives top row 5. The search stops at the current row if that alone is too tall.
        while (top < row_ && [&] {
            int y = FixedHeight();
            for (int i = top; i <= row_; ++i) y += rowHeights_[i] + gridLineWidth_;
            return y - gridLineWidth_ > ClientHeight();
        }())
            ++top;
        SetTopRow(top);
    }
    // With whole rows selected the current column does not matter, and the sideways position stays
    // where the user put it.
    if (options_ & goRowSelect) return;
    if (col_ < leftCol_) {
        SetLeftCol(col_);
    } else if (col_ > LastVisibleCol()) {
        int left = leftCol_;
        while (left < col_ && [&] {
            int x = FixedWidth();
            for (int i = left; i <= col_; ++i) x += colWidths_[i] + gridLineWidth_;
            return x - gridLineWidth_ > ClientWidth();
        }())
            ++left;
        SetLeftCol(left);
    }
}

bool TDrawGrid::viewportEvent(QEvent* e) {
    // An event whose handler did not finish still counts as handled.
    bool handled = true;
    Guarded([&] { handled = TWinControl<QAbstractScrollArea>::viewportEvent(e); });
    return handled;
}

void TDrawGrid::Repaint() {
    viewport()->repaint();
}

// Right and Bottom lie just outside the cell, hence the -1 on each far edge.
void TDrawGrid::DrawFrame(const TRect& r, TGridDrawState state) {
    QPainter* p = canvas_.Painter;
    if (!p) return;
    if (state & gdFixed) {
        p->setPen(ToQColor(clBtnHighlight));
        p->drawLine(r.Left, r.Top, r.Right - 1, r.Top);
        p->drawLine(r.Left, r.Top, r.Left, r.Bottom - 1);
        p->setPen(ToQColor(clBtnShadow));
        p->drawLine(r.Left, r.Bottom - 1, r.Right - 1, r.Bottom - 1);
        p->drawLine(r.Right - 1, r.Top, r.Right - 1, r.Bottom - 1);
    }
    if ((state & gdFocused) && !(options_ & goRowSelect) && hasFocus()) {
        QPen pen(ToQColor(clBlack));
        pen.setStyle(Qt::DotLine);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        p->drawRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
    }
}

void TDrawGrid::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), ToQColor(clWindow));
    canvas_.Painter = &p;
    const QColor lineColor = ToQColor(clBtnFace).darker(115);
    // Positions are tested once per row and column, so the nested loop visits only cells in view.
    std::vector<int> rows, cols;
    for (int r = 0; r < RowCount(); ++r)
        if (RowTop(r) >= 0) rows.push_back(r);
    for (int c = 0; c < ColCount(); ++c)
        if (ColLeft(c) >= 0) cols.push_back(c);
    for (int r : rows) {
        for (int c : cols) {
            TRect rect = CellRect(c, r);
            bool fixed = r < fixedRows_ || c < fixedCols_;
            TGridDrawState state = 0;
            if (fixed) state |= gdFixed;
            // Row selection marks every scrollable cell of the current row, but the focus stays
            // with the one current cell.
            if (!fixed && r == row_ && ((options_ & goRowSelect) || c == col_)) state |= gdSelected;
            if (!fixed && r == row_ && c == col_) state |= gdFocused;
            if (DefaultDrawing) {
                // Font and brush are set again for each cell, so what DrawCell changed for one
                // does not carry over to the next.
                canvas_.Font = TFont();
                canvas_.Brush.Color = fixed                  ? clBtnFace
                                      : (state & gdSelected) ? clHighlight
                                                             : clWindow;
                canvas_.FillRect(rect);
            }
            DrawCell(c, r, rect, state);
            // The frame is drawn after the content, which would otherwise cover it; the grid lines
            // follow, outside the cell.
            if (DefaultDrawing) DrawFrame(rect, state);
            if (gridLineWidth_ > 0) {
                bool vert = fixed ? (options_ & goFixedVertLine) : (options_ & goVertLine);
                bool horz = fixed ? (options_ & goFixedHorzLine) : (options_ & goHorzLine);
                QColor lc = fixed ? ToQColor(clBlack) : lineColor;
                if (vert)
                    p.fillRect(rect.Right, rect.Top, gridLineWidth_, rect.Height() + gridLineWidth_,
                               lc);
                if (horz)
                    p.fillRect(rect.Left, rect.Bottom, rect.Width() + gridLineWidth_,
                               gridLineWidth_, lc);
            }
        }
    }
    // The painter ends with this method; the null pointer makes later canvas calls draw nothing.
    canvas_.Painter = nullptr;
}

void TDrawGrid::keyPressEvent(QKeyEvent* e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool rowMode = options_ & goRowSelect;
    // One row less than is shown, so that a row stays in view across a page: with rows 5 to 14
    // visible the step is 9.
    const int page = std::max(1, LastVisibleRow() - topRow_);
    int c = col_, r = row_;
    switch (e->key()) {
        case Qt::Key_Up:
            --r;
            break;
        case Qt::Key_Down:
            ++r;
            break;
        case Qt::Key_PageUp:
            r -= page;
            break;
        case Qt::Key_PageDown:
            r += page;
            break;
        case Qt::Key_Left:
            // Here the arrow scrolls sideways and the cell stays; the MoveCurrent below does not
            // undo this, since ScrollInView leaves the columns alone in row mode.
            if (rowMode)
                SetLeftCol(leftCol_ - 1);
            else
                --c;
            break;
        case Qt::Key_Right:
            if (rowMode)
                SetLeftCol(leftCol_ + 1);
            else
                ++c;
            break;
        case Qt::Key_Home:
            if (ctrl || rowMode)
                r = fixedRows_;
            else
                c = fixedCols_;
            break;
        case Qt::Key_End:
            if (ctrl || rowMode)
                r = RowCount() - 1;
            else
                c = ColCount() - 1;
            break;
        default:
            TWinControl<QAbstractScrollArea>::keyPressEvent(e);
            return;
    }
    // The steps above may overshoot; clamping here stops them at the first and last scrollable
    // cell.
    MoveCurrent(std::clamp(c, fixedCols_, ColCount() - 1),
                std::clamp(r, fixedRows_, RowCount() - 1));
    e->accept();
}

// Borders can be caught only within the fixed rows, 3 pixels to either side: a column at 0 with
// width 64 answers from 61 to 67. Where two borders are that close, the left column is taken.
int TDrawGrid::BorderAt(int x, int y) const {
    if (!(options_ & goColSizing) || y >= FixedHeight() || y < 0) return -1;
    for (int c = 0; c < ColCount(); ++c) {
        int l = ColLeft(c);
        if (l < 0) continue;
        int right = l + colWidths_[c];
        if (x >= right - 3 && x <= right + 3) return c;
    }
    return -1;
}

void TDrawGrid::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    QPoint pos = e->position().toPoint();
    // A border is tested before the cell, so starting to resize does not move the current cell.
    sizingCol_ = BorderAt(pos.x(), pos.y());
    if (sizingCol_ >= 0) return;
    int c, r;
    MouseToCell(pos.x(), pos.y(), c, r);
    // This also turns away clicks beyond the cells, where the index is -1.
    if (c < fixedCols_ || r < fixedRows_) return;
    MoveCurrent((options_ & goRowSelect) ? col_ : c, r);
}

void TDrawGrid::mouseMoveEvent(QMouseEvent* e) {
    QPoint pos = e->position().toPoint();
    if (sizingCol_ >= 0) {
        // The new width is the distance from the column's left edge to the mouse; SetColWidths
        // raises a negative one to 0.
        SetColWidths(sizingCol_, pos.x() - ColLeft(sizingCol_));
        return;
    }
    viewport()->setCursor(BorderAt(pos.x(), pos.y()) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void TDrawGrid::mouseReleaseEvent(QMouseEvent*) {
    sizingCol_ = -1;
}

void TDrawGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton &&
        BorderAt(e->position().toPoint().x(), e->position().toPoint().y()) < 0)
        DblClick();
}

void TDrawGrid::wheelEvent(QWheelEvent* e) {
    // One notch of a usual wheel is 120 and moves one row. Turning it away from the user is
    // positive and so lowers the top row.
    int steps = e->angleDelta().y() / 120;
    if (steps) SetTopRow(topRow_ - steps);
    // Accepted even at the ends of the grid, so that a surrounding widget does not scroll instead.
    e->accept();
}
