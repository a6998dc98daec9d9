// Painting is checked by what reaches the canvas: rectangles, colours, text positions.
#include <QTest>
#include <vector>

#include "grid_fixture.h"
#include "gui_helpers.h"

namespace {
// Ten pixels per character, so that positions are exact whatever the fonts.
void FixedWidths(TCanvas& c) {
    // "ab" measures 20 pixels, which the expected positions below rely on.
    c.WidthOf = [](const std::string& s) { return 10 * static_cast<int>(s.size()); };
}

// Measure must run before Paint, and the indent must be set before both, since the cut and the
// start position depend on it. The cell's corner is at (100, 50), so expected coordinates include
// that offset.
std::vector<CanvasOp> PaintValue(MyString& v, int w, int h, int fontHeight = -11) {
    TCanvas c;
    FixedWidths(c);
    c.Font.Height = fontHeight;
    std::vector<CanvasOp> ops;
    c.Trace = [&](const CanvasOp& op) { ops.push_back(op); };
    v.SetShift(2, 0);
    v.Measure(w, h, &c);
    v.Paint(100, 50, &c);
    return ops;
}

std::vector<CanvasOp> Texts(const std::vector<CanvasOp>& ops) {
    std::vector<CanvasOp> t;
    for (auto& op : ops)
        if (op.kind == CanvasOp::Text) t.push_back(op);
    return t;
}
}  // namespace

TEST(Drawing, AlignmentInAnEightyPixelColumn) {
    int colors[] = {clWindow, clBlack, clBlack, clBlack, clBlack, -1};
    struct {
        unsigned char align;
        int x;
    } cases[] = {{1, 102}, {2, 131}, {3, 156}};
    // The text takes 20 of the 80 pixels. Left starts at 100 + 2; centred adds half of the 58
    // pixels left after the indent, 102 + 29 = 131; right ends at 176, four pixels short of the
    // cell's edge.
    for (auto& c : cases) {
        MyString v(colors);
        v.SetText("ab", "c4");
        v.SetAlign(c.align);
        auto ops = PaintValue(v, 80, 18);
        ASSERT_EQ(ops.size(), 2u);
        EXPECT_EQ(ops[0].kind, CanvasOp::Fill);
        EXPECT_EQ(ops[0].rect, (TRect{100, 50, 180, 68}));  // the whole cell, any alignment
        EXPECT_EQ(ops[1].rect.Left, c.x) << int(c.align);
        EXPECT_EQ(ops[1].text, "ab");
        EXPECT_EQ(v.Shift, 2);  // the indent is restored
    }
}

TEST(Drawing, TooLongTextIsCutAndDrawnFromTheIndent) {
    int colors[] = {clWindow, -1, -1, -1, clBlack, -1};
    MyString v(colors);
    v.SetText("abcdef", "c4");
    v.SetAlign(2);
    // Two characters end at 2 + 20 = 22, within 30; a third would end at 32. Once cut, the text
    // ignores its centring and starts at the indent.
    auto t = Texts(PaintValue(v, 30, 18));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, "ab");
    EXPECT_EQ(t[0].rect.Left, 102);
    EXPECT_EQ(v.Cut, 1);

    MyString narrow(colors);  // a column narrower than the indent: nothing drawn, no hang
    narrow.SetText("abc", "c4");
    auto ops = PaintValue(narrow, 1, 18);
    EXPECT_TRUE(Texts(ops).empty());
    EXPECT_EQ(ops[0].rect, (TRect{100, 50, 101, 68}));
}

TEST(Drawing, RunsByAttributeWithRaisedAndLoweredTops) {
    int colors[] = {clWindow, -1, 0x0000FF, -1, clBlack, -1};
    MyString v(colors);
    v.SetText("abc", "c4");
    // Pairs alternates attribute and character, so the even indexes hold the attributes of 'a',
    // 'b' and 'c'. The low two bits choose the height: 1 normal, 2 raised, 3 lowered; the next bit
    // is bold and the colour index starts at 16.
    v.Pairs[2] = 4 * 16 + 1 * 4 + 2;  // 'b' bold and raised
    v.Pairs[4] = 2 * 16 + 3;          // 'c' lowered, colour 2
    struct {
        int h, y1, y2, y3;
    } rows[] = {{18, 54, 54, 54}, {30, 60, 54, 65}};
    // The 18-pixel row has all three tops at 54. In the 30-pixel row 'b' stands 6 pixels above 'a'
    // and 'c' 5 below it. Each change of attribute starts a new text call, hence three.
    for (auto& r : rows) {
        auto t = Texts(PaintValue(v, 200, r.h));
        ASSERT_EQ(t.size(), 3u);
        EXPECT_EQ(t[0].rect.Top, r.y1) << r.h;
        EXPECT_EQ(t[1].rect.Top, r.y2) << r.h;
        EXPECT_EQ(t[2].rect.Top, r.y3) << r.h;
        EXPECT_EQ(t[1].style, fsBold);
        EXPECT_EQ(t[1].rect.Left, t[0].rect.Left + 10);
        EXPECT_EQ(t[2].color, 0x0000FF);
        EXPECT_EQ(t[2].style, 0);
    }
}

TEST(Drawing, WidthsFitTheClientArea) {
    auto g = MakeGrid(4);
    g->SetScrollBars(ssNone);
    // The frame is added on both sides so that exactly 330 pixels remain for the columns.
    g->resize(330 + 2 * g->frameWidth(), 200);
    ASSERT_EQ(g->ClientWidth(), 330);
    g->ReWidthSize("ffff");
    // 330 / 4 is 82.5, rounded down.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(g->ColWidths(c), 82);
    for (int c = 0; c < 4; ++c) g->SetColWidths(c, 64);
    g->ReWidthSize("c");
    EXPECT_EQ(g->ColWidths(0), 64);
    // The format names only column 0, which keeps its 64 pixels; the columns past its end share
    // the rest, 266 / 3 rounded down to 88.
    for (int c = 1; c < 4; ++c) EXPECT_EQ(g->ColWidths(c), 88);
}

TEST(Drawing, ReGridSizeBringsTheCurrentRowIntoView) {
    auto g = MakeGrid(4);
    g->SetScrollBars(ssNone);
    g->resize(330, 118);
    g->SetRow(9);
    // Selecting row 9 may already scroll the grid, so the top is put back to 1 to take that row
    // out of view before the call under test.
    g->SetTopRow(1);
    ASSERT_EQ(g->TopRow(), 1);
    g->ReGridSize("ffff");
    // With row 5 on top, rows 5 to 9 fill the space under the title and the current row is the
    // last of them.
    EXPECT_EQ(g->TopRow(), 5);
}

namespace {
struct Painted {
    TRect rect;
    TColor fon;
    TColor text;
};

// The background and text colour each cell was painted with by the grid's own painter.
std::vector<Painted> PaintGrid(TGrid& g) {
    std::vector<CanvasOp> ops;
    // The trace refers to the local list, so it must be removed before this function returns.
    // grab() paints at once, so the list is complete by then.
    g.Canvas()->Trace = [&](const CanvasOp& op) { ops.push_back(op); };
    g.grab();
    g.Canvas()->Trace = nullptr;
    std::vector<Painted> out;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        if (ops[i].kind != CanvasOp::Fill) continue;
        // The cell painter's own fill comes second, after the base grid's.
        if (i + 1 < ops.size() && ops[i + 1].kind == CanvasOp::Fill &&
            ops[i + 1].rect == ops[i].rect)
            continue;
        TColor text = -1;
        // Only a text drawn directly after the fill counts as the cell's; an empty cell keeps -1.
        if (i + 1 < ops.size() && ops[i + 1].kind == CanvasOp::Text) text = ops[i + 1].color;
        out.push_back({ops[i].rect, ops[i].color, text});
    }
    return out;
}

TColor FonAt(const std::vector<Painted>& cells, const TRect& r) {
    for (auto& c : cells)
        if (c.rect == r) return c.fon;
    // Not found gives -2, apart from the -1 that stands for no text, so a cell that was never
    // painted fails the comparison.
    return -2;
}
}  // namespace

TEST(Drawing, MainGridStripesAndTitlesWhateverHoldsTheCursor) {
    QWidget window;
    auto* g = new TCalibGrid(&window);
    g->SetColCount(4);
    // Cell mode: with row selection off, the current cell must look like its neighbours.
    g->SetOptions(g->Options() & ~goRowSelect);
    g->InitCell(11);
    g->SetRowCount(11);
    g->setGeometry(0, 0, 340, 200);
    g->Title("C1", 0, "c4", 2);
    g->PutCell(1, 1, "12");
    window.show();
    g->setFocus();
    QApplication::processEvents();
    // The cursor goes onto (1, 1), one of the cells checked below, which must still show its
    // column's stripe and black text.
    g->SetRow(1);
    g->SetCol(1);
    auto cells = PaintGrid(*g);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(FonAt(cells, g->CellRect(c, 0)), 0x00A8FAFA) << c;
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(FonAt(cells, g->CellRect(c, r)), c % 2 ? 0x00E7CFE0 : 0x009AE9AE) << c;
    }
    for (auto& p : cells)
        if (p.rect == g->CellRect(1, 1)) {
            EXPECT_EQ(p.text, clBlack);
        }
}

TEST(Drawing, RowModeHighlightFollowsTheFocus) {
    QWidget window;
    QWidget other(&window);
    other.setFocusPolicy(Qt::StrongFocus);
    auto* g = new TGrid(&window);
    g->SetColCount(2);
    g->InitCell(11);
    g->SetRowCount(5);
    g->setGeometry(0, 0, 300, 200);
    g->PutCell(0, 2, "x");
    window.show();
    g->setFocus();
    // The highlight follows focus messages, so they must be delivered before painting.
    QApplication::processEvents();
    g->SetRow(2);
    auto lit = PaintGrid(*g);
    EXPECT_EQ(FonAt(lit, g->CellRect(0, 2)), clActiveCaption);
    EXPECT_EQ(FonAt(lit, g->CellRect(0, 3)), clWindow);
    EXPECT_EQ(FonAt(lit, g->CellRect(0, 0)), clYellow);
    for (auto& p : lit)
        if (p.rect == g->CellRect(0, 2)) {
            EXPECT_EQ(p.text, clWhite);
        }
    other.setFocus();
    QApplication::processEvents();
    auto plain = PaintGrid(*g);
    EXPECT_EQ(FonAt(plain, g->CellRect(0, 2)), clWindow);
}

// Six columns of 80 pixels need 480, far more than the 200-pixel grid, so there is room to scroll,
// yet the left column returns to 0.
TEST(Drawing, CellModeNeverStaysScrolledSideways) {
    auto g = MakeGrid(6);
    g->SetScrollBars(ssBoth);
    g->resize(200, 150);
    for (int c = 0; c < 6; ++c) g->SetColWidths(c, 80);
    g->SetLeftCol(3);
    EXPECT_EQ(g->LeftCol(), 0);
}
