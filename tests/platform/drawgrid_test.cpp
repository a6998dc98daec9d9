// The grid base as a user meets it: keys, clicks, the wheel, dragging a column border.
#include <gtest/gtest.h>

#include <QTest>
#include <QWheelEvent>

#include "grids.h"
#include "gui_helpers.h"

namespace {
// Counts the calls to two overridden methods, so that painting and scrolling can be checked
// without looking at pixels.
class Grid : public TDrawGrid {
  public:
    using TDrawGrid::TDrawGrid;
    int drawn = 0;
    int topLeft = 0;

  protected:
    void DrawCell(int, int, const TRect&, TGridDrawState) override { ++drawn; }
    void TopLeftChanged() override { ++topLeft; }
};

struct Shown {
    QWidget w;
    Grid* g = new Grid(&w);
    Shown() {
        // With rows of 24 pixels and a line of 1, a height of 120 holds fewer than five rows, so
        // the tests with twenty rows have to scroll.
        g->setGeometry(0, 0, 300, 120);
        w.resize(320, 140);
        w.show();
        g->setFocus();
        // Handles the pending show and focus events before a test sends keys or asks for cell
        // rectangles.
        QApplication::processEvents();
    }
};
}  // namespace

TEST(DrawGrid, PlatformDefaults) {
    Grid g(nullptr);
    EXPECT_EQ(g.ColCount(), 5);
    EXPECT_EQ(g.RowCount(), 5);
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.ColWidths(0), 64);
    EXPECT_EQ(g.RowHeights(0), 24);
    EXPECT_EQ(g.GridLineWidth(), 1);
    EXPECT_EQ(g.Options(), unsigned(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine |
                                    goRangeSelect));
}

TEST(DrawGrid, KeysMoveTheCurrentCellAndKeepItInView) {
    Shown s;
    s.g->SetRowCount(20);
    // The current cell starts at row 1, column 1, just past the fixed ones, so one step each way
    // gives 2 and 2.
    Press(s.g, Qt::Key_Down);
    Press(s.g, Qt::Key_Right);
    EXPECT_EQ(s.g->Row(), 2);
    EXPECT_EQ(s.g->Col(), 2);
    Press(s.g, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(s.g->Row(), 19);
    EXPECT_GT(s.g->TopRow(), 1);
    // CellRect gives an empty rectangle for a cell out of view, so a different one shows that row
    // 19 was scrolled in.
    EXPECT_NE(s.g->CellRect(s.g->Col(), 19), TRect{});
    Press(s.g, Qt::Key_PageUp);
    EXPECT_LT(s.g->Row(), 19);
    Press(s.g, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(s.g->Row(), 1);
    EXPECT_EQ(s.g->TopRow(), 1);
    Press(s.g, Qt::Key_Up);
    EXPECT_EQ(s.g->Row(), 1);  // never onto a fixed row
}

TEST(DrawGrid, ClickSelectsWheelScrollsAndEveryVisibleCellIsDrawn) {
    Shown s;
    s.g->SetRowCount(20);
    TRect r = s.g->CellRect(2, 2);
    QTest::mouseClick(s.g->viewport(), Qt::LeftButton, {}, QPoint(r.Left + 3, r.Top + 3));
    EXPECT_EQ(s.g->Row(), 2);
    EXPECT_EQ(s.g->Col(), 2);
    // An angle of -120 is one wheel notch towards the user; here it moves the top row from 1 to 2.
    QWheelEvent wheel(QPointF(50, 50), s.g->mapToGlobal(QPointF(50, 50)), {}, {0, -120},
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(s.g->viewport(), &wheel);
    EXPECT_EQ(s.g->TopRow(), 2);
    EXPECT_GE(s.g->topLeft, 1);
    // Earlier paints have already raised the counter. From zero, one repaint must call DrawCell
    // once for each cell in view, fixed cells included.
    s.g->drawn = 0;
    s.g->Repaint();
    int visible = 0;
    for (int c = 0; c < s.g->ColCount(); ++c)
        for (int rr = 0; rr < s.g->RowCount(); ++rr)
            if (s.g->CellRect(c, rr) != TRect{}) ++visible;
    EXPECT_EQ(s.g->drawn, visible);
}

TEST(DrawGrid, DraggingAColumnBorderResizesWhenAllowed) {
    Shown s;
    s.g->SetOptions(s.g->Options() | goColSizing);
    TRect r = s.g->CellRect(1, 0);
    // The press lands on the right edge of column 1, at a height of 5 pixels, which is inside the
    // fixed top row.
    QTest::mousePress(s.g->viewport(), Qt::LeftButton, {}, QPoint(r.Right, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(r.Right + 20, 5),
                     s.g->mapToGlobal(QPointF(r.Right + 20, 5)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(s.g->viewport(), &move);
    QTest::mouseRelease(s.g->viewport(), Qt::LeftButton, {}, QPoint(r.Right + 20, 5));
    // The default width of 64 plus the 20 pixels dragged.
    EXPECT_EQ(s.g->ColWidths(1), 84);
}
