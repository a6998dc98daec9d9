/*
 * Writes texts through PutCell and reads them back through GetCell, or straight from the row
 * record, to pin down how a row is laid out. A row is one block of bytes cut into fixed slots, one
 * per column, so a text that outgrew its slot would spill into its neighbour. Slot sizes come from
 * InitCell, which MakeGrid calls after setting the column count.
 */
#include <cstring>
#include <string>

#include "grid_fixture.h"

TEST(CellStore, SlotsFollowColumnWidths) {
    auto four = MakeGrid(4);
    EXPECT_EQ(four->CellLen[0], 127);
    EXPECT_EQ(four->CellLen[3], 127);
    EXPECT_EQ(four->CellLen[4], 0);
    // Three columns get 85 bytes each, less than with either two or four, so the size can't be
    // guessed from the count alone.
    auto three = MakeGrid(3);
    EXPECT_EQ(three->CellLen[0], 85);
    auto two = MakeGrid(2);
    EXPECT_EQ(two->CellLen[1], 127);
}

TEST(CellStore, StoredBytesOfAPlainText) {
    auto g = MakeGrid(4);
    g->PutCell(1, 3, "C1");
    EXPECT_EQ(Cell(*g, 1, 3), "C1");
    // Record positions count from one, so row 3 is record 4.
    g->Cells.Rows.GoTo(4);
    const unsigned char* rec = *g->Cells.Rows.Current;
    // The alignment byte comes first, then an attribute and a character for each letter, then a
    // zero: 65 is 4 * 16 + 1, colour 4 at normal height.
    const unsigned char want[] = {1, 65, 67, 65, 49, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(rec[127 + i], want[i]) << i;
    for (int i = 133; i < 254; ++i) ASSERT_EQ(rec[i], 0) << i;
}

TEST(CellStore, LongTextsAreCutToTheSlot) {
    auto g = MakeGrid(4);
    // A 127-byte slot holds 1 + 62 * 2 + 1 = 126 bytes; a 63rd character would need 128.
    std::string s62(62, 'x'), s63(62, 'x');
    s63 += 'y';
    g->PutCell(0, 1, s62.c_str());
    g->PutCell(1, 1, s63.c_str());
    g->PutCell(2, 1, std::string(300, 'z').c_str());
    EXPECT_EQ(Cell(*g, 0, 1), s62);
    EXPECT_EQ(Cell(*g, 1, 1), s62);
    EXPECT_EQ(Cell(*g, 2, 1), std::string(62, 'z'));
    EXPECT_EQ(Cell(*g, 3, 1), "");  // the neighbour slot is untouched
}

TEST(CellStore, OutOfRangeColumnsAndRows) {
    auto g = MakeGrid(4);
    g->PutCell(0, 10, "last");
    EXPECT_EQ(Cell(*g, 4, 1), "<untouched>");
    g->PutCell(4, 1, "nothing");
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Cell(*g, c, 1), "");
    EXPECT_EQ(Cell(*g, 0, 99), "last");
    g->PutCell(1, 50, "clamped");
    EXPECT_EQ(Cell(*g, 1, 10), "clamped");
}

TEST(CellStore, EmptyBlankAndStoredAlignment) {
    auto g = MakeGrid(4);
    g->PutCell(0, 2, "x");
    g->PutCell(0, 2, "");
    g->PutCell(1, 2, " ");
    EXPECT_EQ(Cell(*g, 0, 2), "");
    EXPECT_EQ(Cell(*g, 1, 2), " ");
    EXPECT_EQ(Cell(*g, 2, 2), "");  // never written

    MyString v(g->Colors), back(g->Colors);
    v.SetText("ab", "c2s1");
    v.SetAlign(2);
    g->PutCell(3, 2, &v);
    g->GetCell(3, 2, &back);
    EXPECT_EQ(back.Align, 2);
    EXPECT_EQ(std::memcmp(back.Pairs, v.Pairs, 5), 0);
}

// The attribute is colour * 16 + s * 4 + u, where u counts as 1 if absent or zero: "c2s1" gives 32
// + 4 + 1 = 37. A repeated letter takes its last value.
TEST(CellStore, FormatTexts) {
    struct {
        const char* format;
        int attr;
        int fon;
    } cases[] = {
        {"f0c0s0c4", 65, 0}, {"c4", 65, 0},   {"c2s1", 37, 0},   {"abc", 1, 0}, {"c 4", 1, 0},
        {"c  4", 65, 0},     {"xc4y", 65, 0}, {"u2c1f3", 18, 3}, {"u0", 1, 0},  {"", 1, 0},
    };
    int colors[] = {0, -1};
    for (auto& c : cases) {
        MyString v(colors);
        v.SetText("Q", c.format);
        EXPECT_EQ(v.Pairs[0], c.attr) << '"' << c.format << '"';
        EXPECT_EQ(v.Fon, c.fon) << '"' << c.format << '"';
    }
}

TEST(CellStore, RowPointerIndentsAndColours) {
    auto g = MakeGrid(4);
    g->SetCurLine(-5);
    EXPECT_EQ(g->CurLine, 0);
    g->SetCurLine(50);
    EXPECT_EQ(g->CurLine, 10);
    g->PutCell(0, 2, "keep");
    g->PutIndent(2, 7);
    g->PutIndentAux(2, -3);
    EXPECT_EQ(g->GetIndent(2), 7);
    EXPECT_EQ(g->GetIndentAux(2), -3);
    EXPECT_EQ(Cell(*g, 0, 2), "keep");
    const int three[] = {1, 2, 3, -1};
    g->ColorCell(three);
    EXPECT_EQ(g->Colors[2], 3);
    EXPECT_EQ(g->Colors[3], -1);
}

TEST(CellStore, ZeroWidthColumnReadsEmptyAndTouchesNoOtherSlot) {
    auto g = std::make_unique<TGrid>(nullptr);
    g->SetColCount(3);
    // The width has to be zero before InitCell lays out the slots, so MakeGrid can't be used here.
    g->SetColWidths(1, 0);
    g->InitCell(11);
    g->SetRowCount(3);
    g->PutCell(0, 1, "left");
    g->PutCell(1, 1, "zero");
    g->PutCell(2, 1, "right");
    EXPECT_EQ(Cell(*g, 0, 1), "left");
    EXPECT_EQ(Cell(*g, 1, 1), "");
    EXPECT_EQ(Cell(*g, 2, 1), "right");
}

TEST(CellStore, RowsReachedOnFirstAccessAndRemovedRowsKeepTheirText) {
    auto g = MakeGrid(4, 3);
    g->SetRowCount(8);
    g->PutCell(0, 7, "far");
    EXPECT_EQ(g->Cells.Rows.Count, 8);
    g->SetRowCount(5);
    g->SetRowCount(8);
    EXPECT_EQ(Cell(*g, 0, 7), "far");
}
