// TGrid: the table control that keeps its cells itself as attributed text in fixed slots,
// with an in-place editor, row operations, striped painting and column fitting; TCalibGrid is
// the main window's variant with column stripes.
#pragma once

#include <functional>
#include <vector>

#include "calibtable.h"
#include "gridaccess.h"
#include "grids.h"

class QAction;
class QMenu;
#include "mystring.h"
#include "recordtable.h"
#include "stdctrls.h"

// The cell store: one 520-byte record per row, 512 bytes of it shared among the columns.
struct CellTable {
    int ColNum = 0;
    int* Lens = nullptr;
    CellRows Rows;
};

constexpr int kRowRecord = 520;
constexpr int kIndentAt = 512;
constexpr int kIndentAuxAt = 516;
constexpr unsigned WM_EDITCOMMIT = WM_USER + 16;  // 1040: the editor's commit

// The in-place editor: filters keys by the column's character set and reports a commit by
// posting message 1040 to the grid. What is typed is never dropped unasked: Enter commits it,
// a loss of the focus to another control or window stores it at once (OnLeave), and only
// Escape cancels.
class TCellEditor : public TEdit {
  public:
    explicit TCellEditor(QWidget* owner);
    void Init(const char* allowed);
    void KeyPress(char& key) override;
    void Dispatch(void* message) override;
    void CloseEditor(TMessage& message);
    bool Accepts(char key) const;  // the column's character set lets the key through
    void PasteFiltered();          // the clipboard's text, each character filtered as typed

    // Shown over the cell (col, row), whose text it takes.
    void OpenOn(int col, int row);
    // Open and typed into: neither committed, cancelled nor stored yet.
    bool Editing() const { return editing_; }
    // Enter was pressed: the commit message is on its way to the grid.
    bool CommitPending() const { return commitPending_; }
    int EditCol() const { return col_; }
    int EditRow() const { return row_; }
    // The text is taken (by the commit, or stored when the focus left): the editor is closed.
    void Done();

    char Allowed[32];
    HWND GridWnd = nullptr;
    // The focus went to another control or window while editing: the text is to be stored.
    std::function<void()> OnLeave;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

  private:
    bool editing_ = false, commitPending_ = false;
    int col_ = -1, row_ = -1;
};

// The Paste item of a field's standard context menu.
QAction* PasteActionOf(QMenu* menu);

class TGrid : public TDrawGrid, public GridTexts {
  public:
    explicit TGrid(QWidget* owner);
    ~TGrid() override;

    // Cell store
    void InitCell(int rowLimit);
    void GetCell(int col, int row, MyString* value);
    void GetCell(int col, MyString* value) { GetCell(col, CurLine, value); }
    void GetCell(int col, int row, char* text);
    void GetCell(int col, char* text) { GetCell(col, CurLine, text); }
    void PutCell(int col, int row, MyString* value);
    void PutCell(int col, MyString* value) { PutCell(col, CurLine, value); }
    void PutCell(int col, int row, const char* text);
    void PutCell(int col, const char* text) { PutCell(col, CurLine, text); }
    // One data row's four cells, each as GetCell gives it.
    CalibTable::Row RowCells(int row);
    void SetCurLine(int row);
    int GetIndent(int row);
    int GetIndent() { return GetIndent(CurLine); }
    int GetIndentAux(int row);
    int GetIndentAux() { return GetIndentAux(CurLine); }
    void PutIndent(int row, int value);
    void PutIndent(int value) { PutIndent(CurLine, value); }
    void PutIndentAux(int row, int value);
    void PutIndentAux(int value) { PutIndentAux(CurLine, value); }
    void ColorCell(const int* table);  // up to 11 colours, ended by -1
    void VirCell(const char* letters);
    void SetDigitEd(const char* letters);
    void AutoPut();
    void CloseGrid() { Closed = 1; }

    // Editing and rows
    void KeyPress(char& key) override;
    void DblClick() override;
    void Dispatch(void* message) override;
    void CommitEdit(TMessage& message);
    void StripeOn(TMessage& message);
    void StripeOff(TMessage& message);
    bool AddLine();
    bool AddLineQuiet();
    bool InsLine(int row);
    void DelLine(int row);
    void ClearCell(int col, int row) { PutCell(col, row, " "); }
    void ClearCell(int col) { ClearCell(col, CurLine); }
    void ClearLine(int row);
    void ClearLine() { ClearLine(CurLine); }
    void ClearLineQuiet(int row);
    void ClearCol(int col);
    void ClearAll();
    void Erase();
    // Rows left out of the calculation. The mark is kept beside the cell store and moves with
    // its row when rows are inserted or deleted; clearing a row, or any edit that leaves one
    // of its cells empty, takes it away.
    bool Excluded(int row) const;
    // False, and nothing marked, when the row is not complete.
    bool SetExcluded(int row, bool out);
    // The editor's text as a commit stores it: cut to the cell store's length, a decimal point
    // made a comma.
    std::string EditorTextAsStored() const;
    // An edit in progress stored in its cell, as its commit would store it but with the cursor
    // left where it is (the focus back on the grid when the editor had it); false when no
    // cell was being edited. Commands that read or change the table call it first.
    bool EndEdit();
    // What a screen reader reads: the cell's text without the blanks of a cleared one.
    QString AccessibleText(int col, int row) override;
    bool AccessibleLeftOut(int row) const override { return Excluded(row); }

    // Drawing and sizing
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    virtual void DrawFunc(int col, int row, TGridDrawState state);
    void ShiftDrawing(int indent) { DrawBuf->SetShift(indent, 0); }
    void FillBackground(const TRect& r);
    void FillStripe(const TRect& r);
    void TopLeftChanged() override;
    void CurrentMoved() override;
    void ReWidthSize(const char* spec);
    void ReGridSize(const char* spec);
    void Title(const char* text, int col, const char* format, int align);

    CellTable Cells;
    int MaxLine = 40;
    int CellLen[25] = {};
    char VirCodes[26] = {};
    int Colors[12] = {};
    int StripeShown = 0;
    int Inited = 0;
    int AutoRepaint = 0;
    TRect DrawRect;
    MyString* DrawBuf = nullptr;
    int Closed = 0;
    int Drawing = 0;
    unsigned char CellMode = 0;
    unsigned char HasFocus = 0;
    unsigned char FirstLineUsed = 0;
    unsigned char EditAcross = 0;
    TCellEditor* Editor = nullptr;
    // The table-changed notice: after the editor's text is stored, a row is inserted or
    // deleted, a row left out or taken back, the table cleared or put in place (PutTable). Once
    // for a command that changes the table in several steps (NoticesHeld).
    std::function<void()> OnCellsChanged;
    // A change made to the cells directly (PutCell): the notice, and screen readers told.
    // row and column -1: the whole table.
    void CellsChanged(int row, int col);
    int CurLine = 0;
    char EdCodes[22] = {};

  private:
    std::vector<bool> excluded_;
    friend class NoticesHeld;
    int noticesHeld_ = 0;
    bool noticePending_ = false;
    // The editor's text into the cell it was opened on; the table-changed notice follows.
    void StoreEdited();
    void EditorLeft();  // the focus left the editor for another control or window
    bool InsertRow(int row);
    void DeleteRow(int row);
    unsigned char* Reach(int row);  // the row's record, appended on first access
    bool AddRow(bool makeCurrent);
    int SlotOffset(int col) const;
    void CopyRow(int from, int to);
};

// Holds the table-changed notice back while a command changes the table in several steps: one
// notice follows when the last hold ends, if anything changed.
class NoticesHeld {
  public:
    explicit NoticesHeld(TGrid* grid);
    ~NoticesHeld();
    NoticesHeld(const NoticesHeld&) = delete;
    NoticesHeld& operator=(const NoticesHeld&) = delete;

  private:
    TGrid* grid_;
};

// The colours of a row left out, after the stripes in TCalibGrid's colour table: the text, and
// the lighter shades of the two column stripes.
constexpr int kExcludedText = 0x00808080;
constexpr int kExcludedFon[2] = {0x00D7F4DF, 0x00F5ECF2};

class TCalibGrid : public TGrid {
  public:
    explicit TCalibGrid(QWidget* owner);
    void DrawFunc(int col, int row, TGridDrawState state) override;
};
