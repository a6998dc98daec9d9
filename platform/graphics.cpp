/*
 * Turns the platform's colours and fonts into Qt's and draws filled rectangles and text with them.
 * A canvas reports each drawing call to its trace before it looks for a painter, so painting can
 * be followed with none set. Measuring and drawing text share one cached Qt font.
 */
#include "graphics.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include "qtext.h"

QColor ToQColor(TColor c) {
    // A system colour has all eight high bits set: clBtnFace is 0xFF00000F, and its low byte 15
    // picks the Button role.
    if ((c & clSystem) == clSystem) {
        QPalette pal = QApplication::palette();
        switch (c & 0xFF) {
            case 2:
                return pal.color(QPalette::Active, QPalette::Highlight);
            case 5:
                return pal.color(QPalette::Base);
            case 8:
                return pal.color(QPalette::Text);
            case 13:
                return pal.color(QPalette::Highlight);
            case 15:
                return pal.color(QPalette::Button);
            case 16:
                return pal.color(QPalette::Dark);
            case 20:
                return pal.color(QPalette::Light);
            default:
                return pal.color(QPalette::Window);
        }
    }
    // Red is the low byte: clYellow, 0x00FFFF, gives red 255, green 255, blue 0.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QFont TFont::ToQFont() const {
    QFont f;
    // The designer's fonts are not on these machines. Liberation Sans has Arial's widths,
    // so captions fit where they were laid out; DejaVu Sans stands in where it is missing.
    // All of them carry the Cyrillic glyphs.
    f.setFamilies({QString::fromStdString(Name), QStringLiteral("Liberation Sans"),
                   QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    // The sign is dropped, so -11 and 11 both give 11 pixels; 0 falls back to 11, as Qt needs a
    // size above zero.
    f.setPixelSize(Height < 0 ? -Height : (Height > 0 ? Height : 11));
    f.setBold(Style & fsBold);
    f.setItalic(Style & fsItalic);
    f.setUnderline(Style & fsUnderline);
    f.setStrikeOut(Style & fsStrikeOut);
    return f;
}

void TCanvas::FillRect(const TRect& r) {
    if (Trace) Trace({CanvasOp::Fill, r, {}, Brush.Color, 0});
    if (Painter)
        Painter->fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), ToQColor(Brush.Color));
}

const TCanvas::Cached& TCanvas::Current() const {
    // Colour is left out of the comparison, since it changes no metrics; TextOut sets it on the
    // pen. The returned reference holds only until the font changes and Current is called again.
    if (!cache_ || cache_->name != Font.Name || cache_->height != Font.Height ||
        cache_->style != Font.Style) {
        QFont f = Font.ToQFont();
        cache_.reset(new Cached{Font.Name, Font.Height, Font.Style, f, QFontMetrics(f)});
    }
    return *cache_;
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
    if (Trace) Trace({CanvasOp::Text, {x, y, x, y}, text.str(), Font.Color, Font.Style});
    if (!Painter) return;
    const Cached& c = Current();
    Painter->setFont(c.font);
    Painter->setPen(ToQColor(Font.Color));
    // y is the top of the text, but Qt draws from the baseline: y = 10 with an ascent of 9 draws
    // at 19.
    Painter->drawText(x, y + c.metrics.ascent(), ToQ(text));
}

int TCanvas::TextWidth(const AnsiString& text) const {
    if (WidthOf) return WidthOf(text.str());
    return Current().metrics.horizontalAdvance(ToQ(text));
}
