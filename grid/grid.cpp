#include "grid.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gridaccess.h"
#include "numberread.h"
#include "numbertext.h"
#include "qtext.h"
#include "strutil.h"

// ---- the in-place editor ----

TCellEditor::TCellEditor(QWidget* owner) : TEdit(owner) {
    std::strcpy(Allowed, " ");
    setAcceptDrops(false);  // a dropped text would pass the filter by
}

void TCellEditor::Init(const char* allowed) {
    CopyN(Allowed, allowed, 31);
}

void TCellEditor::OpenOn(int col, int row) {
    col_ = col;
    row_ = row;
    editing_ = true;
    commitPending_ = false;
}

void TCellEditor::Done() {
    editing_ = false;
    commitPending_ = false;
    hide();
}

void TCellEditor::KeyPress(char& key) {
    if (key == 27 || key == 13) {
        // Neither hiding nor the focus going back to the grid stores anything now.
        editing_ = false;
        if (key == 13 && PostMessage(GridWnd, WM_EDITCOMMIT, 0, 0)) commitPending_ = true;
        TMessage m;
        CloseEditor(m);
        // Back to the grid, so that the keyboard goes on working the table.
        if (GridWnd) GridWnd->setFocus(Qt::OtherFocusReason);
        key = 0;
        return;
    }
    if (!KeyPasses(Allowed, key)) key = 0;
    TEdit::KeyPress(key);
}

bool TCellEditor::Accepts(char key) const {
    return FilterLets(Allowed, key);
}

// Keys the field has no use for (Up, Down, PageUp, PageDown, Ctrl+Home ...) end here, as in
// any edit control: they must not move the grid's cursor away from the cell being edited.
void TCellEditor::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Paste) && !(e->modifiers() & Qt::ControlModifier)) {
        PasteFiltered();  // Shift+Insert; Ctrl+V arrives as the character 22
    } else {
        TEdit::keyPressEvent(e);
    }
    e->accept();
}

QAction* PasteActionOf(QMenu* menu) {
    // The standard menu's items carry their shortcut after a tab, whatever the language.
    const QString key =
        QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* a : menu->actions())
        if (a->text().endsWith(key)) return a;
    return nullptr;
}

void TCellEditor::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    if (QAction* paste = PasteActionOf(menu)) {
        QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
        QObject::connect(paste, &QAction::triggered, this, [this] { PasteFiltered(); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void TCellEditor::PasteFiltered() {
    std::string kept;
    for (char32_t cp : QGuiApplication::clipboard()->text().toUcs4()) {
        const int b = cp < 32 ? -1 : AnsiFromCodePoint(cp);  // line ends and tabs included
        if (b >= 0 && Accepts(static_cast<char>(b))) kept += static_cast<char>(b);
    }
    insert(ToQ(AnsiString(kept)));
}

void TCellEditor::Dispatch(void* message) {
    auto* m = static_cast<TMessage*>(message);
    if (m->Msg != WM_KILLFOCUS) return TEdit::Dispatch(message);
    // Leaving the cell keeps what was typed, as a spreadsheet does. A menu or a popup that
    // borrows the keyboard for a while is no loss of the focus and never arrives here.
    if (editing_ && OnLeave)
        OnLeave();
    else
        CloseEditor(*m);
}

void TCellEditor::CloseEditor(TMessage&) {
    hide();
}

// ---- the cell store ----

TGrid::~TGrid() {
    delete DrawBuf;
    DrawBuf = nullptr;
    delete Editor;
    Editor = nullptr;
    CloseGrid();
}

void TGrid::InitCell(int rowLimit) {
    CellMode = (Options() & goRowSelect) ? 0 : 1;
    const int cols = std::min(ColCount(), 24);
    int sum = 0;
    for (int j = 0; j < ColCount(); ++j) sum += ColWidths(j);
    const int budget = ColCount() > 3 ? 512 : 256;
    for (int j = 0; j < cols; ++j) {
        int len = sum > 0 ? budget * ColWidths(j) / sum : 0;
        if (len % 2 == 0) len -= 1;
        // A column with no share keeps a slot of no bytes rather than a negative one, so
        // the slots of the columns after it stay where they are.
        CellLen[j] = std::max(len, 0);
    }
    CellLen[cols] = 0;
    MaxLine = rowLimit;
    Cells.Lens = CellLen;
    // Every column is covered, a zero-length one too: a 0 inside the table must not make
    // the columns after it share the first column's slot.
    Cells.ColNum = cols;
    if (Cells.Rows.Buffer) {
        std::free(Cells.Rows.Buffer);
        Cells.Rows.Buffer = nullptr;
    }
    Cells.Rows.Allocate(rowLimit, 10000, kRowRecord);
    Inited = 1;
    SetRowCount(2);
    FirstLineUsed = 0;
    StripeShown = hasFocus() ? 1 : 0;
}

int TGrid::SlotOffset(int col) const {
    if (col >= Cells.ColNum) return 0;
    int off = 0;
    for (int j = 0; j < col; ++j) off += CellLen[j];
    return off;
}

unsigned char* TGrid::Reach(int row) {
    CellRows& rows = Cells.Rows;
    if (!rows.Buffer) return nullptr;
    for (int n = row - rows.Count + 1; n > 0; --n)
        if (!rows.Append()) break;
    rows.GoTo(row + 1);
    return *rows.Current;
}

void TGrid::GetCell(int col, int row, MyString* value) {
    row = std::clamp(row, 0, RowCount() - 1);
    if (col < 0 || col > ColCount() - 1) return;
    unsigned char* rec = Reach(row);
    if (!rec) return;
    const int len = col < Cells.ColNum ? CellLen[col] : 0;
    if (len <= 1) {
        value->Align = 0;
        std::memset(value->Pairs, 0, sizeof value->Pairs);
        return;
    }
    CopyN(value->Bytes(), reinterpret_cast<char*>(rec + SlotOffset(col)), 510);
}

void TGrid::GetCell(int col, int row, char* text) {
    if (col < 0 || col > ColCount() - 1) return;
    MyString value(Colors);
    GetCell(col, row, &value);
    value.GetText(text);
}

CalibTable::Row TGrid::RowCells(int row) {
    CalibTable::Row cells;
    char* cell = NewText(512);
    for (int col = 0; col < 4; ++col) {
        GetCell(col, row, cell);
        cells[static_cast<std::size_t>(col)] = cell;
    }
    std::free(cell);
    return cells;
}

void TGrid::PutCell(int col, int row, MyString* value) {
    row = std::clamp(row, 0, RowCount() - 1);
    if (col < 0 || col > ColCount() - 1) return;
    unsigned char* rec = Reach(row);
    if (!rec) return;
    const int len = col < Cells.ColNum ? CellLen[col] : 0;
    if (len > 1) {
        char* slot = reinterpret_cast<char*>(rec + SlotOffset(col));
        const int n = len - 1;
        CopyN(slot, value->Bytes(), n);
        // A character whose pair does not fit whole is lost, attribute byte included.
        if (static_cast<int>(std::strlen(value->Bytes())) > n && n % 2 == 0) slot[n - 1] = 0;
    }
    if (row > 0 && Excluded(row) && !RowComplete(RowCells(row)))
        excluded_[static_cast<std::size_t>(row)] = false;
    if (AutoRepaint == 1) AutoPut();
}

void TGrid::PutCell(int col, int row, const char* text) {
    if (col < 0 || col > ColCount() - 1) return;
    MyString value(Colors);
    value.SetText(text, "f0c0s0c4");
    PutCell(col, row, &value);
}

void TGrid::SetCurLine(int row) {
    CurLine = std::clamp(row, 0, RowCount() - 1);
}

namespace {
int ReadInt(const unsigned char* p) {
    int v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
}  // namespace

int TGrid::GetIndent(int row) {
    unsigned char* rec = Reach(std::min(row, RowCount() - 1));
    return rec ? ReadInt(rec + kIndentAt) : 0;
}

int TGrid::GetIndentAux(int row) {
    unsigned char* rec = Reach(std::min(row, RowCount() - 1));
    return rec ? ReadInt(rec + kIndentAuxAt) : 0;
}

void TGrid::PutIndent(int row, int value) {
    if (unsigned char* rec = Reach(std::min(row, RowCount() - 1)))
        std::memcpy(rec + kIndentAt, &value, sizeof value);
}

void TGrid::PutIndentAux(int row, int value) {
    if (unsigned char* rec = Reach(std::min(row, RowCount() - 1)))
        std::memcpy(rec + kIndentAuxAt, &value, sizeof value);
}

void TGrid::ColorCell(const int* table) {
    int i = 0;
    for (; i < 11 && table[i] != -1; ++i) Colors[i] = table[i];
    Colors[i] = -1;
}

void TGrid::VirCell(const char* letters) {
    CopyN(VirCodes, letters, 24);
}
void TGrid::SetDigitEd(const char* letters) {
    CopyN(EdCodes, letters, 20);
}

void TGrid::AutoPut() {
    if (Closed == 1) return;
    Repaint();
}

// ---- editing ----

void TGrid::KeyPress(char& key) {
    // A commit still on its way is stored first, so that the key typed after it never takes
    // its cell or its text.
    if (Editor->CommitPending()) {
        TMessage m;
        CommitEdit(m);
    }
    const char letter = Col() < static_cast<int>(std::strlen(EdCodes)) ? EdCodes[Col()] : 0;
    if (CellMode != 1 || letter == 'n') return;
    const char* allowed = letter == 'd' ? kNumberChars : " ";
    // A character the cell takes starts its editing, as in a spreadsheet: the cell's text is
    // replaced by what is typed, and Escape still gives the old one back.
    const bool typed =
        static_cast<unsigned char>(key) >= 32 && key != 127 && FilterLets(allowed, key);
    if (key != 13 && !typed) return;
    Editor->GridWnd = Handle();
    Editor->OnLeave = [this] { EditorLeft(); };
    Editor->Init(allowed);
    Editor->OpenOn(Col(), Row());
    TRect r = CellRect(Col(), Row());
    Editor->setGeometry(r.Left, r.Top, r.Width(), r.Height());
    Editor->show();
    Editor->setFocus(Qt::OtherFocusReason);
    if (typed) {
        Editor->SetText(AnsiString(std::string(1, key)));
        return;
    }
    char* text = NewText(512);
    GetCell(Col(), Row(), text);
    Editor->SetText(text);
    std::free(text);
}

void TGrid::DblClick() {
    if (CellMode != 1) return;
    char key = 13;
    KeyPress(key);
}

void TGrid::Dispatch(void* message) {
    auto* m = static_cast<TMessage*>(message);
    switch (m->Msg) {
        case WM_SETFOCUS:
            StripeOn(*m);
            break;
        case WM_KILLFOCUS:
            StripeOff(*m);
            break;
        case WM_EDITCOMMIT:
            CommitEdit(*m);
            break;
        default:
            TDrawGrid::Dispatch(message);
            break;
    }
}

void TGrid::StripeOn(TMessage&) {
    StripeShown = 1;
    AutoPut();
    HasFocus = 1;
}

void TGrid::StripeOff(TMessage&) {
    StripeShown = 0;
    AutoPut();
    HasFocus = 0;
}

std::string TGrid::EditorTextAsStored() const {
    char* text = NewText(512);
    CopyN(text, Editor->Text().c_str(), 512);
    std::string stored = WithMark(text, kCommaStyle);
    std::free(text);
    return stored;
}

void TGrid::StoreEdited() {
    const int col = Editor->EditCol(), row = Editor->EditRow();
    const std::string text = EditorTextAsStored();
    Editor->Done();
    char* was = NewText(512);
    GetCell(col, row, was);
    const bool same = text == was;
    std::free(was);
    if (same) return;  // a cell opened and left as it was changes nothing
    PutCell(col, row, text.c_str());
    CellsChanged(row, col);
}

bool TGrid::EndEdit() {
    if (Editor->CommitPending()) {
        TMessage m;
        CommitEdit(m);
        return true;
    }
    if (!Editor->Editing()) return false;
    const bool focused = Editor->hasFocus();
    StoreEdited();
    if (focused) setFocus(Qt::OtherFocusReason);
    return true;
}

void TGrid::EditorLeft() {
    StoreEdited();
    // Gone to another window (a dialog over this one, the chromatogram window): the table has
    // the keyboard again when this window is active again.
    if (!isActiveWindow()) setFocus(Qt::OtherFocusReason);
}

void TGrid::CommitEdit(TMessage&) {
    // Stored already (the next key came first), or taken by a command: nothing to commit.
    if (!Editor->CommitPending()) return;
    StoreEdited();
    if (EditAcross == 1) {
        if (Col() + 1 == ColCount()) {
            if (Row() + 1 != RowCount()) {
                SetRow(Row() + 1);
                SetCol(0);
            }
        } else {
            SetCol(Col() + 1);
        }
    } else if (Row() + 1 != RowCount()) {
        SetRow(Row() + 1);
    }
    AutoPut();
    setFocus(Qt::OtherFocusReason);
}

// ---- rows ----

bool TGrid::AddLine() {
    return AddRow(true);
}
bool TGrid::AddLineQuiet() {
    return AddRow(false);
}

bool TGrid::AddRow(bool makeCurrent) {
    if (RowCount() >= MaxLine) return false;
    if (RowCount() == 2 && FirstLineUsed == 0) {
        SetCurLine(1);
        FirstLineUsed = 1;
        return true;
    }
    SetRowCount(RowCount() + 1);
    if (makeCurrent) SetRow(RowCount() - 1);
    SetCurLine(Row());
    return true;
}

void TGrid::CopyRow(int from, int to) {
    MyString value(Colors);
    for (int j = 0; j < ColCount(); ++j) {
        GetCell(j, from, &value);
        PutCell(j, to, &value);
    }
    SetExcluded(to, Excluded(from));
}

bool TGrid::Excluded(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < excluded_.size() &&
           excluded_[static_cast<std::size_t>(row)];
}

bool TGrid::SetExcluded(int row, bool out) {
    if (row <= 0 || row >= RowCount()) return false;
    if (out && !RowComplete(RowCells(row))) return false;
    const auto at = static_cast<std::size_t>(row);
    if (excluded_.size() <= at) excluded_.resize(at + 1, false);
    const bool changed = excluded_[at] != out;
    excluded_[at] = out;
    if (AutoRepaint == 1) AutoPut();
    if (changed) CellsChanged(row, -1);
    return true;
}

bool TGrid::InsLine(int a) {
    if (a == 0) return true;
    const NoticesHeld held(this);  // the rows' marks move with them
    if (!InsertRow(a)) return false;
    CellsChanged(-1, -1);
    return true;
}

bool TGrid::InsertRow(int a) {
    if (RowCount() >= MaxLine) return false;
    if (RowCount() == 2 && FirstLineUsed == 0) {
        AddLineQuiet();
        ClearLineQuiet(1);
        AddLine();
        ClearLineQuiet(1);
        return true;
    }
    if (a == RowCount()) {
        AddLine();
        ClearLineQuiet(a);
        return true;
    }
    AutoRepaint = 0;
    AddLineQuiet();
    ClearLineQuiet(RowCount());
    for (int r = RowCount() - 2; r >= a; --r) CopyRow(r, r + 1);
    ClearLineQuiet(a);
    AutoRepaint = 1;
    return true;
}

void TGrid::DelLine(int a) {
    if (a == 0) return;
    const NoticesHeld held(this);
    DeleteRow(a);
    CellsChanged(-1, -1);
}

void TGrid::DeleteRow(int a) {
    if (RowCount() == 2) {
        FirstLineUsed = 0;
        ClearLine(1);
        return;
    }
    AutoRepaint = 0;
    for (int b = a + 1; b <= RowCount() - 1; ++b) CopyRow(b, b - 1);
    ClearLine(RowCount() - 1);
    SetRowCount(RowCount() - 1);
    if (CurLine >= RowCount()) SetCurLine(RowCount() - 1);
    AutoRepaint = 1;
}

void TGrid::ClearLineQuiet(int row) {
    AutoRepaint = 0;
    for (int j = 0; j < ColCount(); ++j) ClearCell(j, row);
    AutoRepaint = 1;
}

void TGrid::ClearLine(int row) {
    ClearLineQuiet(row);
    AutoPut();
}

void TGrid::ClearCol(int col) {
    AutoRepaint = 0;
    for (int r = 1; r < RowCount(); ++r) ClearCell(col, r);
    AutoRepaint = 1;
    AutoPut();
}

void TGrid::ClearAll() {
    AutoRepaint = 0;
    const int first = FixedRows() == 1 ? 1 : 0;
    const int top = TopRow();
    for (int i = first; i < RowCount(); ++i) {
        ClearLine(i);
        SetRow(top);
    }
    SetRow(first);
    SetCol(0);
    SetCurLine(Row());
    AutoRepaint = 1;
    AutoPut();
    CellsChanged(-1, -1);
}

void TGrid::CellsChanged(int row, int col) {
    AccessibleCellsChanged(this, row, col);
    if (noticesHeld_ > 0)
        noticePending_ = true;
    else if (OnCellsChanged)
        OnCellsChanged();
}

NoticesHeld::NoticesHeld(TGrid* grid) : grid_(grid) {
    ++grid_->noticesHeld_;
}

NoticesHeld::~NoticesHeld() {
    if (--grid_->noticesHeld_ > 0 || !grid_->noticePending_) return;
    grid_->noticePending_ = false;
    if (grid_->OnCellsChanged) grid_->OnCellsChanged();
}

void TGrid::CurrentMoved() {
    AccessibleCurrentMoved(this);
}

void TGrid::Erase() {
    if (FixedRows() == 1) {
        SetCurLine(1);
        SetCol(0);
        SetRowCount(2);
    } else {
        SetCurLine(0);
        SetCol(0);
        SetRowCount(1);
    }
    FirstLineUsed = 0;
    ClearAll();
}

QString TGrid::AccessibleText(int col, int row) {
    char buf[600];
    buf[0] = 0;
    GetCell(col, row, buf);
    return ToQ(AnsiString(buf)).trimmed();
}
