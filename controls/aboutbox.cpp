/*
 * Builds the about box and paints its picture in code. The constructor places the parts at fixed
 * pixel positions, keeps their pointers in ui_ and hooks both handlers to the form's events.
 * Escape then leads through FormKeyPress to Close, and FormClose answers with caFree.
 */
#include "aboutbox.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <string>

#include "version.h"

QPixmap PeaksPicture() {
    QPixmap pm(65, 55);
    pm.fill(QColor(0xD3, 0xDB, 0xC7));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A Gaussian of height h centred on at, with w as its standard deviation. At x = 25 the first
    // peak gives 32 and the second about 2.1, so the sum is drawn near y = 44 - 34.1 = 9.9, as y
    // grows downwards.
    auto peak = [](double x, double at, double h, double w) {
        return h * std::exp(-(x - at) * (x - at) / (2 * w * w));
    };
    // The lower rows stay empty: the version label stands over them.
    const double base = 44;
    QPainterPath first, second, sum;
    first.moveTo(4, base);
    second.moveTo(4, base);
    sum.moveTo(4, base);
    for (int x = 4; x <= 61; ++x) {
        double a = peak(x, 25, 32, 6), b = peak(x, 38, 22, 6);
        first.lineTo(x, base - a);
        second.lineTo(x, base - b);
        sum.lineTo(x, base - a - b);
    }
    // Brings each filled outline back to the baseline, so that the edge closing it runs along y =
    // 44. The sum is stroked as an open line and needs no such end.
    first.lineTo(61, base);
    second.lineTo(61, base);
    p.fillPath(first, QColor(0x9A, 0xE9, 0xAE, 200));
    p.fillPath(second, QColor(0xE0, 0xCF, 0xE7, 200));
    p.setPen(QPen(QColor(0x20, 0x30, 0x80), 1.2));
    p.drawPath(sum);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(3, 45, 62, 45);
    p.drawLine(3, 4, 3, 45);
    return pm;
}

AboutBox::AboutBox(QWidget* owner) : TForm(owner) {
    SetBorder(bsNone, 0);
    SetClientSize(202, 105);
    setFocusPolicy(Qt::StrongFocus);
    QWidget* c = Client();
    TPanel* panel = ui_.panel = new TPanel(c, 0, 0, 202, 105);
    panel->BevelOuter = bvNone;
    panel->BevelInner = bvRaised;
    ui_.picture = new TImage(panel, 16, 24, 65, 57);
    ui_.picture->SetPicture(PeaksPicture());
    ui_.picture->setAccessibleName(QStringLiteral("Два перекрывающихся пика"));
    auto label = [panel](int left, int top, const char* utf8) {
        auto* l = new TLabel(panel, left, top, Ansi(utf8));
        TFont f;
        f.Name = "Arial";
        f.Height = -9;
        l->setFont(f.ToQFont());
        // Comes after setFont, because the fitted size depends on the font.
        l->adjustSize();
        return l;
    };
    ui_.purpose[0] = label(16, 8, "Программа  для учета ");
    ui_.purpose[1] = label(104, 24, "взаимного влияния");
    ui_.purpose[2] = label(72, 40, "хроматографических пиков");
    ui_.rule = new TShape(panel, 72, 64, 113, 1);
    ui_.version = label(24, 72, (std::string("ver.") + kVersion).c_str());
    ui_.contact[0] = label(72, 72, "сопровождающие");
    ui_.contact[1] = label(64, 88, "вопросы: в лабораторию");
    // The constructor gives the panel its colour: red 211, green 219, blue 199.
    panel->SetColor(0x00C7DBD3);
    OnClose = [this](TCloseAction& a) { FormClose(a); };
    OnKeyPress = [this](char& k) { FormKeyPress(k); };
}

void AboutBox::FormClose(TCloseAction& action) {
    action = caFree;
}

void AboutBox::FormKeyPress(char& key) {
    if (key == 27) Close();
}
