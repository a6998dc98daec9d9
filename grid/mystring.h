// MyString: a cell value in working form (an alignment code and attributed characters),
// which is also the painting state of one cell: measuring, cutting and painting it.
#pragma once

#include "graphics.h"
#include "recordtable.h"

// The stored form of a value: alignment byte, then attribute and character pairs, then 0.
struct CellForm {
    unsigned char Align = 0;
    unsigned char Pairs[511] = {};

    char* Bytes() { return reinterpret_cast<char*>(this); }
};
static_assert(sizeof(CellForm) == 512);

// Attribute byte: colour * 16 + style * 4 + placement.
inline int AttrColor(unsigned char a) {
    return (a >> 4) & 7;
}
inline int AttrStyle(unsigned char a) {
    return (a >> 2) & 3;
}
inline int AttrPlacement(unsigned char a) {
    return a & 3;
}

struct CellFormat {
    int placement = 1, style = 0, color = 0, fon = 0;
};
// Reads a format text of letter-digit pairs ("f0c0s0c4"); an odd length means defaults.
CellFormat ReadFormat(const char* format);

// Sets the canvas font's style from a cell style (1 bold, 2 italic, 3 underline).
void SetStyle(TCanvas* canvas, int style);

class MyString : public CellForm {
  public:
    explicit MyString(int* colors);
    ~MyString();
    MyString(const MyString&) = delete;
    MyString& operator=(const MyString&) = delete;

    void SetText(const char* text, const char* format);
    void GetText(char* buffer) const;
    void SetAlign(unsigned char code) { Align = code; }
    void Recolor(int k);
    void SetShift(int x, int y) {
        Shift = x;
        ShiftY = y;
    }
    void Measure(int w, int h, TCanvas* canvas);
    void Paint(int x, int y, TCanvas* canvas);
    int Length() const;  // characters held

    signed char Fon = 0;
    int BoxWidth = 320;
    int BoxHeight = 18;
    int TextX = 0, TextY = 0;
    int Shift = 0;
    int ShiftY = 0;
    int Y1 = 0, Y2 = 0, Y3 = 0;
    int* Colors;
    ScratchTable* Table;
    unsigned char Cut = 0;
    int PixWidth = 0;
    int DrawLen = 0;
};
