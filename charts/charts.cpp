/*
 * Builds and refills a calibration chart for one of two components, chosen by index k. MakeChart
 * creates the axes and series once, without data; ShowChart then replaces their points on each
 * redraw, so the same CalibrationChart can be shown again with new PlotData. While refilling,
 * ShowChart gathers the vertical bounds, then Fit sets the axes, and the shaded calibration range
 * is drawn from the finished y axis. ShowMarks comes last, because it settles the sample, line
 * styles and legend after the general switching of visibility.
 */
#include "charts.h"

#include <QAreaSeries>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "axis.h"
#include "qutf8.h"
#include "shown.h"

namespace {
// These three tables are indexed by the component, 0 or 1, as are the component entries in
// PlotData.
const char* const kXTitle[2] = {"C2/C1", "C1/C2"};
const char* const kYTitle[2] = {"H1/C1", "H2/C2"};
const char* const kTitle[2] = {"Первый компонент", "Второй компонент"};

// Padded bounds, so that markers at the edge are drawn whole, with ticks at round values. A
// quantity that cannot be negative (every value at or above zero) is never padded below it.
void Fit(QValueAxis* axis, double lo, double hi) {
    // Equal bounds would give an axis of no length, which SetRoundAxis refuses. A single value 3
    // becomes 2 to 4 and, once padded by 0.16, 1.84 to 4.16.
    if (!(hi > lo)) lo -= 1, hi += 1;
    const double pad = (hi - lo) * 0.08;
    // For 0.2 to 10.2 the pad is 0.8; the lower end would be -0.6 and is held at 0, the upper
    // becomes 11.
    const double from = lo >= 0 ? std::max(0.0, lo - pad) : lo - pad, to = hi + pad;
    SetRoundAxis(axis, from, to, 5, false);
}

// Sets colour, width and style on both branches, so a line drawn dashed earlier turns solid again
// when its model is chosen.
void Restyle(QLineSeries* s, bool inUse, QColor colour) {
    QPen pen(inUse ? colour : colour.lighter(160));
    pen.setWidthF(inUse ? 2.5 : 1.0);
    pen.setStyle(inUse ? Qt::SolidLine : Qt::DashLine);
    s->setPen(pen);
}
}  // namespace

CalibrationChart MakeChart(int k) {
    CalibrationChart c;
    c.chart = new QChart;
    c.chart->setTitle(kTitle[k]);
    c.chart->setAnimationOptions(QChart::NoAnimation);
    c.chart->legend()->setAlignment(Qt::AlignRight);
    c.x = new QValueAxis;
    c.y = new QValueAxis;
    c.x->setTitleText(kXTitle[k]);
    c.y->setTitleText(kYTitle[k]);
    c.chart->addAxis(c.x, Qt::AlignBottom);
    c.chart->addAxis(c.y, Qt::AlignLeft);

    c.rangeLow = new QLineSeries;
    c.rangeHigh = new QLineSeries;
    // The upper edge comes first in the constructor. The two edge lines are not added to the chart
    // themselves, so they get no legend entries.
    c.range = new QAreaSeries(c.rangeHigh, c.rangeLow);
    c.range->setName("Диапазон калибровки");
    c.range->setColor(QColor(0xFF, 0xE8, 0xA0, 0x90));
    c.range->setBorderColor(QColor(0xE0, 0xC0, 0x60));
    c.bandLow = new QLineSeries;
    c.bandHigh = new QLineSeries;
    c.band = new QAreaSeries(c.bandHigh, c.bandLow);
    c.band->setName("Доверительная полоса 95 %");
    c.band->setColor(QColor(0x20, 0x60, 0xC0, 0x38));
    c.band->setBorderColor(QColor(0x20, 0x60, 0xC0, 0x60));
    c.straight = new QLineSeries;
    c.straight->setName(MethodName(true));
    c.broken = new QLineSeries;
    c.broken->setName(MethodName(false));
    c.points = new QScatterSeries;
    c.points->setName("Точки калибровки");
    c.points->setMarkerSize(9);
    c.points->setColor(QColor(0x20, 0x50, 0xA0));
    c.excluded = new QScatterSeries;
    c.excluded->setName("Исключенные точки");
    c.excluded->setMarkerSize(9);
    c.excluded->setColor(Qt::transparent);
    c.excluded->setBorderColor(QColor(0x90, 0x90, 0x90));
    c.excluded->setPen(QPen(QColor(0x90, 0x90, 0x90), 1.5));
    // Left without a name here; ShowMarks names it once there is a worst point, and until then its
    // empty legend entry is hidden.
    c.worst = new QScatterSeries;
    c.worst->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    c.worst->setMarkerSize(15);
    c.worst->setColor(Qt::transparent);
    c.worst->setBorderColor(QColor(0xC0, 0x30, 0x30));
    c.sample = new QScatterSeries;
    c.sample->setMarkerSize(12);
    // The list runs from background to foreground: later series are drawn over earlier ones, so
    // the shaded areas must stay in front of the list. A series can be attached to an axis only
    // after it has joined the chart.
    for (QAbstractSeries* s : std::initializer_list<QAbstractSeries*>{
             c.range, c.band, c.straight, c.broken, c.points, c.excluded, c.worst, c.sample}) {
        c.chart->addSeries(s);
        s->attachAxis(c.x);
        s->attachAxis(c.y);
    }
    return c;
}

namespace {
// The worst point and the sample marked, the model in use drawn solid, and the legend's
// entries for what is shown.
void ShowMarks(CalibrationChart& c, const PlotData& d, const ComponentPlot& p) {
    if (p.worst >= 0) {
        const PlotPoint& w = p.points[static_cast<std::size_t>(p.worst)];
        c.worst->replace({{w.x, w.y}});
        const std::string deviation = DeviationText(p.worstDeviation, kCommaStyle);
        c.worst->setName("Наибольшее отклонение: " + QString::fromStdString(deviation) + " %");
    }
    c.sample->setVisible(p.hasSample);
    if (p.hasSample) {
        c.sample->replace({{p.sampleX, p.sampleY}});
        c.sample->setName(p.sampleOutside ? "Образец вне диапазона" : "Образец");
        c.sample->setColor(p.sampleOutside ? QColor(0xD0, 0x20, 0x20) : QColor(0x20, 0xA0, 0x40));
    } else {
        c.sample->clear();
    }
    // Exactly one of the two lines is drawn as in use, since both calls test the same flag with
    // opposite signs.
    Restyle(c.straight, d.straight, QColor(0x20, 0x60, 0xC0));
    Restyle(c.broken, !d.straight, QColor(0xC0, 0x60, 0x20));
    // Only the series a reader needs in the legend: the range's edges are helpers.
    for (QLegendMarker* m : c.chart->legend()->markers(c.sample)) m->setVisible(p.hasSample);
    for (QLegendMarker* m : c.chart->legend()->markers(c.excluded))
        m->setVisible(!p.excluded.empty());
    // A series shown again shows its marker again: one without a name (the check table's ring)
    // has none to show.
    for (QLegendMarker* m : c.chart->legend()->markers())
        if (m->label().isEmpty()) m->setVisible(false);
}
}  // namespace

void ShowChart(CalibrationChart& c, const PlotData& d, int k) {
    // The decimal comma, on the plot window as on the page: every number of the plot, its
    // check table's too, has one mark.
    c.chart->setLocale(QLocale(QLocale::Russian));
    c.chart->setLocalizeNumbers(true);
    const ComponentPlot& p = d.component[static_cast<std::size_t>(k)];
    const bool drawable = d.message.empty();
    // A message takes the place of the title, and the function returns before any point is
    // touched.
    c.chart->setTitle(drawable ? kTitle[k] : Q(d.message));
    // Shows everything at first; the band, the excluded points and the sample are hidden again
    // below when they have no data, so this must precede them.
    for (QAbstractSeries* s : c.chart->series()) s->setVisible(drawable);
    c.x->setVisible(drawable);
    c.y->setVisible(drawable);
    c.chart->legend()->setVisible(drawable);
    if (!drawable) return;

    QList<QPointF> pts;
    const double xlo = p.spanMin, xhi = p.spanMax;
    // Reversed infinities, so that the first value met becomes both the lowest and the highest.
    double ylo = HUGE_VAL, yhi = -HUGE_VAL;
    for (const PlotPoint& q : p.points) {
        pts.append({q.x, q.y});
        ylo = std::min(ylo, q.y), yhi = std::max(yhi, q.y);
    }
    QList<QPointF> out;
    for (const PlotPoint& q : p.excluded) {
        out.append({q.x, q.y});
        ylo = std::min(ylo, q.y), yhi = std::max(yhi, q.y);
    }
    if (p.hasSample) ylo = std::min(ylo, p.sampleY), yhi = std::max(yhi, p.sampleY);
    QList<QPointF> low, high;
    // Each entry holds x and the half width of the band around the straight line. With slope 2,
    // intercept 1, x = 3 and half = 0.5, the line is at 7 and the edges at 6.5 and 7.5.
    for (auto [x, half] : p.band) {
        const double y = x * p.slope + p.intercept;
        low.append({x, y - half});
        high.append({x, y + half});
        ylo = std::min(ylo, y - half), yhi = std::max(yhi, y + half);
    }
    c.bandLow->replace(low);
    c.bandHigh->replace(high);
    c.band->setVisible(!p.band.empty());
    c.points->replace(pts);
    c.excluded->replace(out);
    c.excluded->setVisible(!out.isEmpty());
    QList<QPointF> broken;
    for (auto [x, y] : p.broken) broken.append({x, y});
    c.broken->replace(broken);
    // Two ends are enough for a straight line, and its extremes lie there, so they also widen the
    // y bounds.
    const double l1 = xlo * p.slope + p.intercept, l2 = xhi * p.slope + p.intercept;
    ylo = std::min({ylo, l1, l2}), yhi = std::max({yhi, l1, l2});
    c.straight->replace({{xlo, l1}, {xhi, l2}});
    Fit(c.x, xlo, xhi);
    Fit(c.y, ylo, yhi);
    // The shading fills the full height of the plot, so it needs the padded limits and has to
    // follow Fit for the y axis.
    c.rangeLow->replace({{p.rangeMin, c.y->min()}, {p.rangeMax, c.y->min()}});
    c.rangeHigh->replace({{p.rangeMin, c.y->max()}, {p.rangeMax, c.y->max()}});
    ShowMarks(c, d, p);
}
