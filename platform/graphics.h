// Colours, fonts, brushes and the canvas that cells are painted on.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <functional>
#include <memory>
#include <string>

#include "ansistring.h"

class QPainter;

// $00BBGGRR, or a system colour: the high byte set and the palette role in the low bits.
using TColor = int;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clSystem = static_cast<int>(0xFF000000u);
constexpr TColor clActiveCaption = clSystem | 2;
constexpr TColor clWindow = clSystem | 5;
constexpr TColor clWindowText = clSystem | 8;
constexpr TColor clHighlight = clSystem | 13;
constexpr TColor clBtnFace = clSystem | 15;
constexpr TColor clBtnShadow = clSystem | 16;
constexpr TColor clBtnHighlight = clSystem | 20;

QColor ToQColor(TColor c);

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11;  // negative: character height in pixels
    int Style = 0;     // TFontStyle bits
    TColor Color = clWindowText;
    QFont ToQFont() const;
};

struct TBrush {
    TColor Color = clWindow;
};

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

// What reaches a canvas, for checking painting without comparing pixels.
struct CanvasOp {
    enum Kind { Fill, Text } kind;
    TRect rect;  // Fill: the rectangle; Text: left and top of the text
    std::string text;
    TColor color;  // Fill: brush colour; Text: font colour
    int style;     // Text: font style
};

class TCanvas {
  public:
    TFont Font;
    TBrush Brush;
    QPainter* Painter = nullptr;  // set while the owner paints
    std::function<void(const CanvasOp&)> Trace;
    std::function<int(const std::string&)> WidthOf;  // replaces font metrics in tests

    void FillRect(const TRect& r);
    void TextOut(int x, int y, const AnsiString& text);
    int TextWidth(const AnsiString& text) const;

  private:
    // Cells are measured and painted run by run: the Qt font and its metrics are made once
    // for each change of the canvas font, not for every run.
    struct Cached {
        std::string name;
        int height, style;
        QFont font;
        QFontMetrics metrics;
    };
    const Cached& Current() const;
    mutable std::unique_ptr<Cached> cache_;
};
