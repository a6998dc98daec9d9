// The tool-bar pictures, drawn by the program itself.
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "mainwindow.h"

namespace {
// A new QPixmap holds undefined pixels, so the fill is what makes everything a picture leaves
// unpainted transparent.
QPixmap Blank(int w, int h) {
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    return pm;
}

// Replaces the painter's pen and leaves it set. The size is the distance between end points: from
// x = 3 with size 10 the strokes run to 13, and the square caps reach a little further.
void Cross(QPainter& p, QColor c, int x, int y, int size) {
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(x, y, x + size, y + size);
    p.drawLine(x + size, y, x, y + size);
}
}  // namespace

QPixmap InsertRowPicture() {
    QPixmap pm = Blank(20, 15);
    QPainter p(&pm);
    p.fillRect(7, 2, 12, 4, QColor(0x40, 0x70, 0xC0));
    p.fillRect(7, 9, 12, 4, QColor(0x40, 0x70, 0xC0));
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(0, 7, 4, 7);
    p.setBrush(Qt::black);
    // The arrow's tip at (6, 7) continues the shaft's row and points into the gap between the
    // bars, which fill rows 2–5 and 9–12.
    p.drawPolygon(QPolygon({QPoint(3, 4), QPoint(6, 7), QPoint(3, 10)}));
    return pm;
}

QPixmap DeleteRowPicture() {
    QPixmap pm = Blank(17, 15);
    QPainter p(&pm);
    Cross(p, Qt::black, 3, 2, 10);
    return pm;
}

QPixmap ClearAllPicture() {
    QPixmap pm = Blank(21, 15);
    QPainter p(&pm);
    Cross(p, QColor(0x20, 0x40, 0xE0), 1, 1, 9);
    Cross(p, Qt::black, 10, 4, 9);
    return pm;
}

QPixmap PlotPicture() {
    QPixmap pm = Blank(20, 15);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(1, 0, 1, 14);
    p.drawLine(1, 14, 19, 14);
    // Turned on only after the axes, which stay sharp one-pixel lines; the sloping line and the
    // points need the smoothing.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x60, 0xC0), 1.5));
    p.drawLine(3, 12, 18, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC0, 0x30, 0x30));
    for (QPoint c : {QPoint(6, 9), QPoint(11, 7), QPoint(16, 3)}) p.drawEllipse(c, 2, 2);
    return pm;
}

QPixmap ReportPicture() {
    QPixmap pm = Blank(16, 16);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // The outline adds a pixel to the width and height given, so the sheet takes rows 0 to 15, the
    // full 16.
    p.drawRect(2, 0, 11, 15);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    for (int y : {3, 6, 9, 12}) p.drawLine(4, y, y == 12 ? 8 : 11, y);
    return pm;
}

QPixmap ExcludeRowPicture() {
    // A table row, greyed, with a hollow point: the row stays, its point is left out.
    QPixmap pm = Blank(20, 15);
    QPainter p(&pm);
    p.fillRect(1, 5, 11, 5, QColor(0xB8, 0xB8, 0xB8));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(15.5, 7.5), 3.5, 3.5);
    return pm;
}

QPixmap ChromatogramPicture() {
    // A trace with two overlapping peaks over a time axis.
    QPixmap pm = Blank(20, 15);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(0, 14, 19, 14);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x60, 0xC0), 1.3));
    // Y grows downwards: the baseline is 12.5, the apexes 1 and 4.5. Each curve starts where the
    // last ended, and control points level with the ends keep the joins smooth. The valley at 8
    // stays above the baseline, so the peaks overlap.
    QPainterPath path(QPointF(0, 12.5));
    path.cubicTo(5, 12.5, 5.5, 1, 7.5, 1);
    path.cubicTo(9.5, 1, 9.5, 8, 11, 8);
    path.cubicTo(12.5, 8, 12.5, 4.5, 13.5, 4.5);
    path.cubicTo(15, 4.5, 15, 12.5, 20, 12.5);
    p.drawPath(path);
    return pm;
}

QPixmap SequencePicture() {
    // Three runs one over another, each a peak, and the table's rows they become.
    QPixmap pm = Blank(20, 15);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x60, 0xC0), 1.1));
    // Each peak rises 3.8 from a base 4.5 below the previous one: the second's apex is at 5.2,
    // under the first's base.
    for (double base : {4.5, 9.0, 13.5}) {
        QPainterPath path(QPointF(0, base));
        path.cubicTo(3, base, 3.5, base - 3.8, 5, base - 3.8);
        path.cubicTo(6.5, base - 3.8, 7, base, 10, base);
        p.drawPath(path);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int y : {2, 7, 11}) p.fillRect(13, y, 7, 3, QColor(0x40, 0x70, 0xC0));
    return pm;
}
