/*
 * Adds, inserts, deletes and clears rows, then checks the row count, the cursor and where each
 * text ended up. Row 0 is the title and is never moved or removed, and at least one data row
 * remains. FirstLineUsed tells an empty grid from one whose single data row is in use, since both
 * have two rows.
 */
#include "grid_fixture.h"

namespace {
// A grid of n rows (title and n - 1 data rows) holding "r<row>c<col>".
std::unique_ptr<TGrid> Rows(int n, int maxLine = 40) {
    // The grid is created at its largest and then reduced to n rows, which leaves room for inserts
    // up to maxLine.
    auto g = MakeGrid(4, maxLine);
    g->SetRowCount(n);
    g->FirstLineUsed = 1;
    Fill(*g);
    return g;
}
}  // namespace

TEST(Rows, AddLineOnTheEmptyGridAndAtTheLimit) {
    auto g = MakeGrid(4, 40);
    g->InitCell(40);  // the empty grid
    ASSERT_EQ(g->RowCount(), 2);
    // The first call takes the blank row 1 into use without growing the grid; only the second
    // appends a row.
    EXPECT_TRUE(g->AddLine());
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->FirstLineUsed, 1);
    EXPECT_TRUE(g->AddLine());
    EXPECT_EQ(g->RowCount(), 3);
    EXPECT_EQ(g->Row(), 2);
    auto full = MakeGrid(4, 5);
    full->SetRowCount(5);
    EXPECT_FALSE(full->AddLine());
    EXPECT_FALSE(full->InsLine(2));
    EXPECT_EQ(full->RowCount(), 5);
}

TEST(Rows, InsertMovesRowsDownAndAppends) {
    auto g = Rows(5);
    // Row 0 is accepted but changes nothing, unlike a full grid, where the call returns false.
    EXPECT_TRUE(g->InsLine(0));
    EXPECT_EQ(g->RowCount(), 5);
    EXPECT_TRUE(g->InsLine(2));
    EXPECT_EQ(g->RowCount(), 6);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Cell(*g, c, 2), " ");
    EXPECT_EQ(Cell(*g, 0, 1), "r1c0");
    EXPECT_EQ(Cell(*g, 0, 3), "r2c0");
    EXPECT_EQ(Cell(*g, 3, 5), "r4c3");

    auto h = Rows(5);
    EXPECT_TRUE(h->InsLine(5));
    EXPECT_EQ(h->RowCount(), 6);
    EXPECT_EQ(h->Row(), 5);
    EXPECT_EQ(Cell(*h, 1, 5), " ");
}

TEST(Rows, DeleteMovesRowsUpAndBlanksTheOldLast) {
    auto g = Rows(5);
    g->DelLine(0);
    EXPECT_EQ(g->RowCount(), 5);
    g->DelLine(2);
    EXPECT_EQ(g->RowCount(), 4);
    EXPECT_EQ(Cell(*g, 0, 2), "r3c0");
    EXPECT_EQ(Cell(*g, 0, 3), "r4c0");
    g->SetRowCount(5);  // the removed row's record was blanked first
    EXPECT_EQ(Cell(*g, 0, 4), " ");

    auto h = Rows(5);
    // A row past the end means the last one, so r4 goes and r3 stays.
    h->DelLine(9);
    EXPECT_EQ(h->RowCount(), 4);
    EXPECT_EQ(Cell(*h, 0, 3), "r3c0");

    auto two = Rows(2);
    // Deleting the only data row blanks it and marks the grid empty again.
    two->DelLine(1);
    EXPECT_EQ(two->RowCount(), 2);
    EXPECT_EQ(two->FirstLineUsed, 0);
    EXPECT_EQ(Cell(*two, 0, 1), " ");
}

TEST(Rows, ClearColumnLineAllAndErase) {
    auto g = Rows(5);
    g->Title("T", 2, "c4", 2);
    g->ClearCol(2);
    EXPECT_EQ(Cell(*g, 2, 0), "T");
    EXPECT_EQ(Cell(*g, 2, 3), " ");
    EXPECT_EQ(Cell(*g, 1, 3), "r3c1");
    g->ClearLine(1);
    EXPECT_EQ(Cell(*g, 0, 1), " ");
    g->SetRow(3);
    g->SetCol(2);
    // ClearAll blanks the texts and sends the cursor home; Erase below also drops the rows down to
    // one blank data row.
    g->ClearAll();
    for (int r = 1; r < 5; ++r) EXPECT_EQ(Cell(*g, 0, r), " ");
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(g->Col(), 0);
    EXPECT_EQ(g->AutoRepaint, 1);

    auto e = Rows(5);
    e->Erase();
    EXPECT_EQ(e->RowCount(), 2);
    EXPECT_EQ(Cell(*e, 0, 1), " ");
    EXPECT_EQ(e->CurLine, 1);
    EXPECT_EQ(e->Row(), 1);
    EXPECT_EQ(e->Col(), 0);
    EXPECT_EQ(e->FirstLineUsed, 0);
}
