/*
 * Turns text and a format into attributed characters, then measures and paints them as one cell.
 * SetText gives every character the same attribute byte, and a zero attribute ends the text, which
 * is how Length finds its size. Measure must run before Paint: it decides how many characters fit
 * and leaves the result in DrawLen, PixWidth and Cut. The stored characters are not shortened by
 * this, so GetText still gives them all.
 */
#include "mystring.h"

#include <cstring>
#include <string>

CellFormat ReadFormat(const char* format) {
    CellFormat f;
    // The length is tested with blanks still in: "f0 c4" has five characters and gives the
    // defaults.
    if (std::strlen(format) % 2 != 0) return f;
    std::string s;
    for (const char* p = format; *p; ++p)
        if (*p != ' ') s += *p;
    for (std::size_t i = 0; i < s.size();) {
        char letter = s[i];
        if (std::strchr("uscf", letter) && i + 1 < s.size()) {
            int v = s[i + 1] - 48;
            switch (letter) {
                case 'u':
                    f.placement = v == 0 ? 1 : v & 3;
                    break;
                case 's':
                    f.style = v & 3;
                    break;
                case 'c':
                    f.color = v & 7;
                    break;
                case 'f':
                    f.fon = v & 7;
                    break;
            }
            i += 2;
        } else {
            ++i;
        }
    }
    // A digit such as 4 leaves 0 after the mask. Placement must not be 0, or an attribute with
    // colour and style 0 would be a zero byte and end the text.
    if (f.placement == 0) f.placement = 1;
    return f;
}

void SetStyle(TCanvas* canvas, int style) {
    int s = canvas->Font.Style & ~(fsBold | fsItalic | fsUnderline);
    if (style == 1) s |= fsBold;
    if (style == 2) s |= fsItalic;
    if (style == 3) s |= fsUnderline;
    canvas->Font.Style = s;
}

// The palette is borrowed and must outlive this object; Table is owned and deleted with it.
MyString::MyString(int* colors) : Colors(colors), Table(new ScratchTable) {}

MyString::~MyString() {
    delete Table;
}

void MyString::SetText(const char* text, const char* format) {
    CellFormat f = ReadFormat(format);
    Fon = static_cast<signed char>(f.fon);
    std::memset(Pairs, 0, sizeof Pairs);
    if (!*text) {
        Align = 0;
        DrawLen = 0;
        return;
    }
    Align = 1;
    // Colour 4, style 1 and placement 2 give 64 + 4 + 2 = 70.
    const auto attr = static_cast<unsigned char>(f.color * 16 + f.style * 4 + f.placement);
    int n = 0;
    // Room for 255 characters; a longer text keeps its beginning.
    for (; text[n] && n < 255; ++n) {
        Pairs[2 * n] = attr;
        Pairs[2 * n + 1] = static_cast<unsigned char>(text[n]);
    }
    // Counted in bytes, the alignment byte included. At 255 characters the pairs fill 510 of 511
    // bytes, so a closing zero remains.
    DrawLen = 1 + 2 * n;
}

int MyString::Length() const {
    int n = 0;
    while (n < 255 && Pairs[2 * n]) ++n;
    return n;
}

// The buffer needs room for up to 255 characters and the closing zero.
void MyString::GetText(char* buffer) const {
    int n = Length();
    for (int i = 0; i < n; ++i) buffer[i] = static_cast<char>(Pairs[2 * i + 1]);
    buffer[n] = 0;
}

void MyString::Recolor(int k) {
    for (int i = 0; i < 255 && Pairs[2 * i]; ++i)
        Pairs[2 * i] = static_cast<unsigned char>((Pairs[2 * i] & 0x0F) | ((k & 7) << 4));
}

namespace {
std::string Chars(const unsigned char* pairs, int from, int to) {
    std::string s;
    for (int i = from; i < to; ++i) s += static_cast<char>(pairs[2 * i + 1]);
    return s;
}
}  // namespace

// Goes by runs of one style, since colour and placement do not change the width. With 50 pixels of
// room, a first run of 30 and a second of four 8-pixel characters, two of the four are kept:
// PixWidth is 46 and Cut is 1.
void MyString::Measure(int w, int h, TCanvas* canvas) {
    Cut = 0;
    BoxWidth = w;
    BoxHeight = h;
    const int room = BoxWidth - Shift;
    int acc = 0, count = 0;
    const int n = Length();
    for (int start = 0; start < n;) {
        int style = AttrStyle(Pairs[2 * start]);
        int end = start + 1;
        while (end < n && AttrStyle(Pairs[2 * end]) == style) ++end;
        SetStyle(canvas, style);
        int wr = canvas->TextWidth(Chars(Pairs, start, end));
        count += end - start;
        if (acc + wr <= room) {
            acc += wr;
            start = end;
            continue;
        }
        // Drop characters from the end of the run until what remains fits. In a column
        // narrower than the indent nothing fits, and nothing of the run is kept.
        int keep = end - start;
        do {
            --keep;
            --count;
            wr = canvas->TextWidth(Chars(Pairs, start, start + keep));
        } while (keep > 0 && acc + wr > room);
        if (acc + wr > room) wr = 0;
        Cut = 1;
        acc += wr;
        break;
    }
    PixWidth = acc;
    DrawLen = 1 + 2 * count;
}

void MyString::Paint(int x, int y, TCanvas* canvas) {
    const int pairs = (DrawLen - 1) / 2;
    if (BoxWidth <= 0) BoxWidth = 320;
    if (BoxHeight <= 0) BoxHeight = 18;
    const int indent = Shift;
    if (pairs > 0) {
        // A cut text is painted from the left so that its beginning shows.
        int a = Cut ? 1 : Align;
        if (a == 2 && PixWidth < BoxWidth)
            Shift = (BoxWidth - indent - PixWidth) / 2 + indent;
        else if (a == 3 && PixWidth < BoxWidth)
            Shift = BoxWidth - PixWidth - 2 * indent;
    }
    // Right alignment can go below zero: box 100, text 98 and indent 2 give -2.
    if (Shift < 0) Shift = 0;
    TextX = x + Shift;
    TextY = y + ShiftY;
    canvas->Brush.Color = Colors[Fon];
    canvas->FillRect({x, TextY, x + BoxWidth, TextY + BoxHeight});
    const int mid = BoxHeight / 2 + TextY;
    const int hgt = -canvas->Font.Height;
    // Y1 centres the text, Y2 raises it and Y3 lowers it; either falls back to Y1 if it would
    // leave the box. A box of 30 at TextY 0 with a font height of 12 gives 9, 3 and 15.
    Y1 = mid - hgt / 2;
    Y2 = mid - hgt < TextY ? Y1 : mid - hgt;
    Y3 = mid + hgt > TextY + BoxHeight ? Y1 : mid;
    if (pairs > 0) {
        int penX = TextX;
        for (int start = 0; start < pairs;) {
            // Runs split on the whole attribute here, as colour and placement matter too.
            unsigned char attr = Pairs[2 * start];
            int end = start + 1;
            while (end < pairs && Pairs[2 * end] == attr) ++end;
            canvas->Font.Color = Colors[AttrColor(attr)];
            SetStyle(canvas, AttrStyle(attr));
            int p = AttrPlacement(attr);
            int penY = p == 2 ? Y2 : p == 3 ? Y3 : Y1;
            std::string run = Chars(Pairs, start, end);
            canvas->TextOut(penX, penY, run);
            penX += canvas->TextWidth(run);
            start = end;
        }
    }
    // Alignment borrowed Shift; left changed, it would narrow the room in the next Measure.
    Shift = indent;
}
