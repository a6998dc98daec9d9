/*
 * Turns the calibration table into what the two charts draw. BuildPlotData loads the table and
 * fits both lines through one ukmas object, and only then has CollectRows read the cells again as
 * points. Each component then gets its line, its polyline and its worst point, and the sample
 * comes last. A non-empty message means that no calibration could be made, and the other fields
 * are then not to be drawn.
 */
#include "plotdata.h"

#include <algorithm>
#include <cmath>

#include "ansistring.h"
#include "fperror.h"
#include "ukmas.h"

namespace {
// The rows the calculation turns into points, with their row numbers and cell texts.
void CollectRows(PlotData& d) {
    const int rows = Seams.rowCount ? Seams.rowCount() : 0;
    char buf[520];
    double v[4];
    for (int r = 1; r < rows; ++r) {
        // ReadCalibRow comes first, so the ratios are never tested on a row it could not read.
        if (!ReadCalibRow(r, v) || !ukmas::Usable(v[0], v[2])) continue;
        std::array<std::string, 4> cells;
        for (int c = 0; c < 4; ++c) {
            Seams.cell(c, r, buf, sizeof buf);
            cells[static_cast<std::size_t>(c)] = Utf8FromAnsi(buf);
        }
        // Cells run C1, H1, C2, H2: a row of 2, 10, 4, 12 gives (2, 5) here and (0.5, 3) for the
        // second component. Both lists get the row at the same index.
        d.component[0].points.push_back({v[2] / v[0], v[1] / v[0], r, cells});
        d.component[1].points.push_back({v[0] / v[2], v[3] / v[2], r, cells});
    }
}
}  // namespace

PlotData BuildPlotData(bool straight, const PlotSample& sample) {
    PlotData d;
    d.straight = straight;
    ukmas t;
    try {
        t.LoadCalib();
        if (t.Count < 2) {
            d.message = "Мало данных: нужны хотя бы две полные строки таблицы.";
            return d;
        }
        if (!t.FitLine(0) || !t.FitLine(1)) {
            d.message = "Калибровка невозможна: у всех строк одно отношение C2/C1.";
            return d;
        }
    } catch (const EMathError&) {
        d.message =
            "Калибровка невозможна: в таблице нулевая высота пика или слишком большие числа.";
        return d;
    }
    CollectRows(d);
    const double slopes[2] = {t.Slope1, t.Slope2}, intercepts[2] = {t.Intercept1, t.Intercept2};
    for (int k = 0; k < 2; ++k) {
        ComponentPlot& c = d.component[static_cast<std::size_t>(k)];
        c.slope = slopes[k];
        c.intercept = intercepts[k];
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            const PlotPoint& p = c.points[i];
            c.broken.emplace_back(p.x, p.y);
            // The deviation as the fit measures it, relative to the point's own ordinate.
            const double dev = std::fabs((p.y - (p.x * c.slope + c.intercept)) / p.y) * 100;
            // Negative means no point yet; of equal deviations the first row stays.
            if (c.worst < 0 || dev > c.worstDeviation)
                c.worst = static_cast<int>(i), c.worstDeviation = dev;
        }
        // The polyline must run left to right. Only this copy is sorted, because worst is an index
        // into points, which keep the table's order.
        std::sort(c.broken.begin(), c.broken.end());
    }
    d.component[0].rangeMin = t.RatioMin;
    d.component[0].rangeMax = t.RatioMax;
    // A reciprocal reverses the order, so the ends swap: 0.5 to 4 becomes 0.25 to 2.
    d.component[1].rangeMin = 1 / t.RatioMax;
    d.component[1].rangeMax = 1 / t.RatioMin;

    if (sample.valid && sample.c1 != 0 && sample.c2 != 0) {
        const double r = sample.c2 / sample.c1;
        const bool outside = t.Outside(r);
        double s[2] = {t.Slope1, t.Slope2}, i[2] = {t.Intercept1, t.Intercept2};
        if (!straight) {
            try {
                t.SegmentLine(r, s[0], i[0], 0.0);
                t.SegmentLine(r, s[1], i[1], 1.0);
            } catch (const EMathError&) {
                // The points and lines are still good, so the plot goes out without its sample.
                return d;
            }
        }
        const double x[2] = {r, 1 / r};
        for (int k = 0; k < 2; ++k) {
            ComponentPlot& c = d.component[static_cast<std::size_t>(k)];
            c.hasSample = true;
            c.sampleOutside = outside;
            c.sampleX = x[k];
            c.sampleY = s[k] * x[k] + i[k];
        }
    }
    return d;
}
