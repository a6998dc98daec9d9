/*
 * Measures how wide a pair of peaks is and finds the other peaks around it. The width from
 * PairHalfWidth serves as the scale for the rest: it sets the stretch over which CurvaturePeaks
 * measures bending and the distances at which NeighbourPeaks treats two times as one peak.
 * NeighbourPeaks gathers candidates from three sources and returns them in order of time.
 */
#include "cluster.h"

#include <algorithm>
#include <cmath>

double PairHalfWidth(const Chromatogram& c, const PeakWindow w[2]) {
    const auto& t = c.times;
    const auto& y = c.signal;
    // The size of the signal stands for no apex found yet.
    std::size_t apex = t.size();
    double span = 0;
    for (int k = 0; k < 2; ++k) {
        span = std::max(span, 2 * w[k].halfWidth);
        const PointRange r = PointsBetween(c, w[k].From(), w[k].To());
        for (std::size_t i = r.first; i < r.last; ++i)
            if (apex == t.size() || y[i] > y[apex]) apex = i;
    }
    if (apex == t.size()) return 0;
    const PointRange near = PointsBetween(c, std::min(w[0].From(), w[1].From()) - 4 * span,
                                          std::max(w[0].To(), w[1].To()) + 4 * span);
    const double floor = *std::min_element(y.begin() + static_cast<long>(near.first),
                                           y.begin() + static_cast<long>(near.last));
    // With a floor of 10 and a top of 110 the level is 60; the two walks stop at the first point
    // at or below it, or at the ends of the signal.
    const double half = floor + (y[apex] - floor) / 2;
    std::size_t left = apex, right = apex;
    while (left > 0 && y[left] > half) --left;
    while (right + 1 < t.size() && y[right] > half) ++right;
    // A flat signal leaves both walks at the apex and a width of 0, so the result is held to at
    // least three sampling steps.
    return std::max(t[right] - t[left], t.size() > 1 ? 3 * (t[1] - t[0]) : 0.0);
}

std::vector<double> CurvaturePeaks(const Chromatogram& c, PointRange span, double noise,
                                   double halfWidth) {
    std::vector<double> found;
    if (span.Size() < 7) return found;
    const double step =
        (c.times[span.last - 1] - c.times[span.first]) / static_cast<double>(span.Size() - 1);
    const auto h = static_cast<long>(std::clamp<double>(std::round(halfWidth / 4 / step), 2,
                                                        static_cast<double>(span.Size()) / 4));
    // The quadratic's coefficient over j = -h..h: Σ (j² - m)·y / Σ (j² - m)², m the mean of j².
    double m = 0, norm = 0;
    // For h = 2 the mean m is 2, the weights are 2, -1, -2, -1, 2 and norm is 14. The weights sum
    // to zero and are symmetric, so a constant or a straight slope under the peak contributes
    // nothing.
    for (long j = -h; j <= h; ++j) m += static_cast<double>(j * j);
    m /= static_cast<double>(2 * h + 1);
    for (long j = -h; j <= h; ++j) norm += std::pow(static_cast<double>(j * j) - m, 2);
    // Signed indices, because j runs below zero.
    const auto first = static_cast<long>(span.first), last = static_cast<long>(span.last);
    // Points within h of either end keep a zero bend and so never count as a peak.
    std::vector<double> bend(span.Size(), 0.0);
    double deepest = 0;
    for (long i = first + h; i + h < last; ++i) {
        double sum = 0;
        for (long j = -h; j <= h; ++j)
            sum += (static_cast<double>(j * j) - m) * c.signal[static_cast<std::size_t>(i + j)];
        bend[static_cast<std::size_t>(i - first)] = sum / norm;
        // The deepest bend sets the relative threshold: without noise, a deepest bend of -2 gives
        // 0.01.
        deepest = std::min(deepest, sum / norm);
    }
    // The coefficient's own noise, for white noise of the run's deviation.
    const double threshold = std::max(kDetectionLimit * noise / std::sqrt(norm), -5e-3 * deepest);
    for (std::size_t i = 0; i < bend.size();) {
        if (!(bend[i] < -threshold)) {
            ++i;
            continue;
        }
        std::size_t at = i;
        // This loop leaves i just past the run, so each run yields one time; of equal depths the
        // first is kept.
        for (; i < bend.size() && bend[i] < -threshold; ++i)
            if (bend[i] < bend[at]) at = i;
        found.push_back(c.times[span.first + at]);
    }
    return found;
}

namespace {
// Whether t is further than half the half-height width from every time already taken.
bool Apart(double t, const std::vector<double>& taken, double halfWidth) {
    return std::all_of(taken.begin(), taken.end(),
                       [&](double u) { return std::fabs(u - t) > halfWidth / 2; });
}
}  // namespace

std::vector<double> NeighbourPeaks(const Chromatogram& c, PointRange span,
                                   std::span<const double> own, std::span<const double> signalPeaks,
                                   double noise, double halfWidth) {
    std::vector<double> found;
    if (span.Size() < 3) return found;
    // The windows' own peaks are taken already: a peak within a half-height width of a
    // window's time is that window's peak, missed by a window drawn beside it.
    std::vector<double> taken;
    const std::vector<double> windows(own.begin(), own.end());
    // With a half-height width of 0.2, a time must be over 0.1 from those already taken and, as
    // Apart halves the doubled width, over 0.2 from the windows' own.
    auto take = [&](double t) {
        if (!Apart(t, taken, halfWidth) || !Apart(t, windows, 2 * halfWidth)) return;
        taken.push_back(t);
        found.push_back(t);
    };
    const double from = c.times[span.first], to = c.times[span.last - 1];
    // The order of the sources is their priority: a later time too close to an accepted one is
    // dropped.
    for (const ChromPeak& p : c.peaks)
        if (p.time > from && p.time < to) take(p.time);
    for (double t : signalPeaks)
        if (t > from && t < to) take(t);
    for (double t : CurvaturePeaks(c, span, noise, halfWidth)) take(t);
    std::sort(found.begin(), found.end());
    return found;
}
