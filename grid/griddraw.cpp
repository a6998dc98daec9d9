// Construction, painting and sizing of the grid.
#include <cstring>

#include "grid.h"
#include "gridaccess.h"
#include "strutil.h"

// Sets up the grids, paints their cells and fits rows and columns to the window. DrawCell passes a
// cell through one shared buffer, DrawBuf: fill it, pick a background, let DrawFunc change it,
// measure, paint. Backgrounds and text colours are indexes into the Colors palette, so a derived
// grid restyles its cells with its own palette and DrawFunc. Cells stay unpainted while Inited is
// 0, as this constructor leaves it.
TGrid::TGrid(QWidget* owner) : TDrawGrid(owner) {
    InstallGridAccessibility();
    Editor = new TCellEditor(viewport());
    Editor->hide();
    SetDefaultRowHeight(18);
    SetFixedCols(0);
    SetFixedRows(1);
    Inited = 0;
    Drawing = 0;
    AutoRepaint = 1;
    StripeShown = 1;
    DefaultDrawing = true;
    SetOptions((Options() | goRowSelect | goColSizing) & ~goRangeSelect);
    const int colors[] = {clWindow, clActiveCaption, clWhite, clYellow, clBlack, -1};
    ColorCell(colors);
    DrawBuf = new MyString(Colors);
    ShiftDrawing(2);
    MaxLine = 40;
    EditAcross = 0;
}

// Drawing turns away a nested call, which would overwrite DrawBuf and DrawRect while the outer
// cell still uses them.
void TGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    if (Inited == 0 || Drawing == 1) return;
    Drawing = 1;
    DrawRect = rect;
    GetCell(col, row, DrawBuf);
    bool lit;
    if (row == 0 && FixedRows() == 1) {
        DrawBuf->Fon = 3;
    } else {
        lit = CellMode == 0 ? row == Row() : (col == Col() && row == Row());
        if (lit && StripeShown == 1) {
            DrawBuf->Fon = 1;
            DrawBuf->Recolor(2);
        } else {
            DrawBuf->Fon = 0;
        }
    }
    // Runs after the background is chosen, so an override has the last word, even over the current
    // row's stripe.
    DrawFunc(col, row, state);
    const char letter = col < static_cast<int>(std::strlen(VirCodes)) ? VirCodes[col] : 0;
    if (letter == 'c') DrawBuf->SetAlign(2);
    if (letter == 'l') DrawBuf->SetAlign(1);
    if (letter == 'r') DrawBuf->SetAlign(3);
    DrawBuf->Measure(ColWidths(col), RowHeights(row), Canvas());
    DrawBuf->Paint(DrawRect.Left, DrawRect.Top, Canvas());
    Drawing = 0;
}

void TGrid::DrawFunc(int, int, TGridDrawState) {}

void TGrid::FillBackground(const TRect& r) {
    Canvas()->Brush.Color = Colors[0];
    Canvas()->FillRect(r);
}

void TGrid::FillStripe(const TRect& r) {
    Canvas()->Brush.Color = Colors[1];
    Canvas()->FillRect(r);
}

void TGrid::TopLeftChanged() {
    if (CellMode == 1) SetLeftCol(0);
    AutoPut();
    TDrawGrid::TopLeftChanged();
}

// Columns marked c keep their width and share out the rest: with a client width of 450 and widths
// 50 (c), 100 and 100 (f), each f column becomes 100 * 400 / 200 = 200. Columns past the end of
// spec count as f.
void TGrid::ReWidthSize(const char* spec) {
    const int cw = ClientWidth();
    char letters[27];
    std::memset(letters, 'f', 26);
    letters[26] = 0;
    std::memcpy(letters, spec, std::min<std::size_t>(std::strlen(spec), 26));
    int csum = 0, fsum = 0;
    const int cols = std::min(ColCount(), 26);
    for (int j = 0; j < cols; ++j) {
        if (letters[j] == 'c') csum += ColWidths(j);
        if (letters[j] == 'f') fsum += ColWidths(j);
    }
    // Without a column to share the room among there is nothing to scale by.
    if (fsum <= 0) return;
    for (int j = 0; j < cols; ++j)
        if (letters[j] != 'c') SetColWidths(j, ColWidths(j) * (cw - csum) / fsum);
}

void TGrid::ReGridSize(const char* spec) {
    // Whole data rows that fit below the title: height 200, rows of 18 and lines of 1 give 181 /
    // 19 = 9.
    const int n = (Height() - RowHeights(0) - GridLineWidth()) /
                  (RowHeights(RowCount() > 1 ? 1 : 0) + GridLineWidth());
    if (RowCount() - 1 > n) {
        if (TopRow() + n - 1 < Row() - 1)
            SetTopRow(Row() - n + 1);
        else if (RowCount() - TopRow() < n)
            SetTopRow(RowCount() - n);
    }
    ReWidthSize(spec);
    AutoPut();
}

void TGrid::Title(const char* text, int col, const char* format, int align) {
    MyString value(Colors);
    value.SetText(text, format);
    // Must follow SetText, which sets an alignment of its own.
    value.SetAlign(static_cast<unsigned char>(align));
    PutCell(col, 0, &value);
}

TCalibGrid::TCalibGrid(QWidget* owner) : TGrid(owner) {
    const int colors[] = {clWindow,        clActiveCaption, clBlack,    0x00A8FAFA,
                          clBlack,         0x009AE9AE,      0x00E7CFE0, kExcludedText,
                          kExcludedFon[0], kExcludedFon[1], -1};
    ColorCell(colors);
    SetScrollBars(ssVertical);
}

void TCalibGrid::DrawFunc(int col, int row, TGridDrawState) {
    if (row == 0) return;
    // A row left out: grey text on a lighter shade of its column's colour.
    const bool out = Excluded(row);
    DrawBuf->Fon = static_cast<signed char>((col % 2 == 0 ? 5 : 6) + (out ? 3 : 0));
    // The grey has to stay within palette places 0 to 7, because Recolor keeps only three bits of
    // the index.
    if (out) DrawBuf->Recolor(7);
}
