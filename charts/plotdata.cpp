/*
 * Turns a fitted calibration into the numbers that the two charts draw. BuildPlotData collects the
 * usable rows as points, adds the fitted line, the broken line, the worst point and the calibrated
 * range, then places the sample. Spans and bands come last, because they read the range and the
 * sample set before them. A refused calibration stops at once with its message and no points.
 */
#include "plotdata.h"

#include <algorithm>
#include <cmath>

#include "ansistring.h"
#include "calibbuilder.h"
#include "fperror.h"
#include "uncertainty.h"

namespace {
// The rows the calculation turns into points, with their row numbers and cell texts, and
// apart from them the rows left out that would be points.
void CollectRows(const std::vector<CalibRow>& rows, PlotData& d) {
    // Each usable row goes into both charts, so v[0] and v[2] are both divisors: 2, 10, 4, 12
    // gives (2, 5) in component 0 and (0.5, 3) in component 1.
    for (const CalibRow& row : rows) {
        const std::array<double, 4>& v = row.v;
        if (!CalibBuilder::Usable(v[0], v[2])) continue;
        std::array<std::string, 4> cells;
        for (std::size_t c = 0; c < 4; ++c) cells[c] = Utf8FromAnsi(row.cells[c]);
        (row.excluded ? d.component[0].excluded : d.component[0].points)
            .push_back({v[2] / v[0], v[1] / v[0], row.number, cells});
        (row.excluded ? d.component[1].excluded : d.component[1].points)
            .push_back({v[0] / v[2], v[3] / v[2], row.number, cells});
    }
}

// What each chart spans, and the straight line's confidence band over it, from the
// calibration already read and fitted.
void AddSpansAndBands(const FittedCalibration& fitted, PlotData& d) {
    const UncertaintyModel model(fitted);
    constexpr int kSteps = 40;
    for (int k = 0; k < 2; ++k) {
        ComponentPlot& c = d.component[static_cast<std::size_t>(k)];
        c.spanMin = c.hasSample ? std::min(c.rangeMin, c.sampleX) : c.rangeMin;
        c.spanMax = c.hasSample ? std::max(c.rangeMax, c.sampleX) : c.rangeMax;
        for (const PlotPoint& p : c.excluded)
            c.spanMin = std::min(c.spanMin, p.x), c.spanMax = std::max(c.spanMax, p.x);
        // The span is set by now, so a chart without a band still has its limits.
        if (!model.Known()) continue;
        for (int i = 0; i <= kSteps; ++i) {
            const double x = c.spanMin + (c.spanMax - c.spanMin) * i / kSteps;
            c.band.emplace_back(x, model.Band(k, x));
        }
    }
}

}  // namespace

PlotData BuildPlotData(const FittedCalibration& t, bool straight, const PlotSample& sample) {
    PlotData d;
    d.straight = straight;
    d.message = RefusalReason(t);
    if (!d.message.empty()) return d;
    CollectRows(t.rows, d);
    for (int k = 0; k < 2; ++k) {
        ComponentPlot& c = d.component[static_cast<std::size_t>(k)];
        c.slope = t.slope[k];
        c.intercept = t.intercept[k];
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            const PlotPoint& p = c.points[i];
            c.broken.emplace_back(p.x, p.y);
            const double dev = Deviation(p.x, p.y, c.slope, c.intercept);
            // The first point is taken whatever its deviation, and of equal deviations the earlier
            // stays. The index holds because only the broken line is sorted, not the points.
            if (c.worst < 0 || dev > c.worstDeviation)
                c.worst = static_cast<int>(i), c.worstDeviation = dev;
        }
        std::sort(c.broken.begin(), c.broken.end());
    }
    d.component[0].rangeMin = t.ratioMin;
    d.component[0].rangeMax = t.ratioMax;
    // The second chart's x is the reciprocal ratio, so the ends change places: 0.5 to 4 becomes
    // 0.25 to 2.
    d.component[1].rangeMin = 1 / t.ratioMax;
    d.component[1].rangeMax = 1 / t.ratioMin;

    if (sample.valid && sample.c1 != 0 && sample.c2 != 0) {
        const double r = sample.c2 / sample.c1;
        const bool outside = t.Outside(r);
        double s[2] = {t.slope[0], t.slope[1]}, i[2] = {t.intercept[0], t.intercept[1]};
        if (!straight) {
            try {
                CalibPoint lo, hi;
                const bool first =
                    SegmentFor(t.points.data(), t.Count(), r, t.ratioMin, t.ratioMax, lo, hi);
                SegmentCoefficients(lo, hi, first, 0, s[0], i[0]);
                SegmentCoefficients(lo, hi, first, 1, s[1], i[1]);
            } catch (const EMathError&) {
                // No segment could be worked out for this ratio: the chart goes without a sample
                // but keeps its spans and bands.
                AddSpansAndBands(t, d);
                return d;
            }
        }
        const double x[2] = {r, 1 / r};
        for (int k = 0; k < 2; ++k) {
            ComponentPlot& c = d.component[static_cast<std::size_t>(k)];
            c.hasSample = true;
            c.sampleOutside = outside;
            c.sampleX = x[k];
            // On the broken line s and i belong to the sample's segment, otherwise to the fitted
            // line: with slope 2 and intercept 1, x = 4 gives y = 9.
            c.sampleY = s[k] * x[k] + i[k];
        }
    }
    AddSpansAndBands(t, d);
    return d;
}
