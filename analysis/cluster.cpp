#include "cluster.h"

#include <algorithm>
#include <cmath>

double PairHalfWidth(const Chromatogram& c, const PeakWindow w[2]) {
    const auto& t = c.times;
    const auto& y = c.signal;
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
    const double half = floor + (y[apex] - floor) / 2;
    std::size_t left = apex, right = apex;
    while (left > 0 && y[left] > half) --left;
    while (right + 1 < t.size() && y[right] > half) ++right;
    return std::max(t[right] - t[left], t.size() > 1 ? 3 * (t[1] - t[0]) : 0.0);
}

double ClusterScale::Threshold() const {
    // Three times the noise; on a signal without noise a thousandth of the apex, below which
    // a tail changes no height.
    return std::max(kDetectionLimit * noise, 1e-3 * top);
}

namespace {
// Whether the points [from, from + n) lie on a straight line: the mean deviation of each
// third of them from the stretch's own line within the threshold (a curve bends the thirds
// apart; noise averages out of them).
bool Straight(const Chromatogram& c, std::size_t from, std::size_t n, double threshold) {
    const StretchLine line = LineThrough(c.times, c.signal, from, n);
    const std::size_t third = n / 3;
    for (std::size_t part = 0; part < 3; ++part) {
        double sum = 0;
        for (std::size_t i = from + part * third; i < from + (part + 1) * third; ++i)
            sum += c.signal[i] - line.At(c.times, from, i);
        if (std::fabs(sum / static_cast<double>(third)) > threshold) return false;
    }
    return true;
}

// The edge on one side: from the window's edge outwards in steps of a quarter stretch until a
// stretch is straight, and that stretch taken in as the baseline.
std::size_t Edge(const Chromatogram& c, std::size_t start, int dir, double limit,
                 const ClusterScale& s) {
    const double step = c.times.size() > 1 ? (c.times.back() - c.times.front()) /
                                                 static_cast<double>(c.times.size() - 1)
                                           : 1;
    const auto n = std::max<std::size_t>(9, static_cast<std::size_t>(2 * s.halfWidth / step));
    const std::size_t stride = std::max<std::size_t>(1, n / 4);
    std::size_t i = start;
    for (;;) {
        if (dir < 0 ? i < n - 1 : i + n > c.times.size()) return dir < 0 ? 0 : c.times.size() - 1;
        const std::size_t from = dir < 0 ? i - (n - 1) : i;
        if (Straight(c, from, n, s.Threshold())) return dir < 0 ? from : from + n - 1;
        if (dir < 0 ? c.times[i] < limit : c.times[i] > limit) return i;
        if (dir < 0 && i < stride) return 0;
        i = dir < 0 ? i - stride : i + stride;
    }
}
}  // namespace

PointRange ClusterSpan(const Chromatogram& c, const PeakWindow w[2], const ClusterScale& s) {
    const double from = std::min(w[0].From(), w[1].From()), to = std::max(w[0].To(), w[1].To());
    const PointRange inside = PointsBetween(c, from, to);
    if (inside.Size() == 0) return inside;
    const double reach = 12 * s.halfWidth;
    return {Edge(c, inside.first, -1, from - reach, s),
            Edge(c, inside.last - 1, 1, to + reach, s) + 1};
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
    for (long j = -h; j <= h; ++j) m += static_cast<double>(j * j);
    m /= static_cast<double>(2 * h + 1);
    for (long j = -h; j <= h; ++j) norm += std::pow(static_cast<double>(j * j) - m, 2);
    const auto first = static_cast<long>(span.first), last = static_cast<long>(span.last);
    std::vector<double> bend(span.Size(), 0.0);
    double deepest = 0;
    for (long i = first + h; i + h < last; ++i) {
        double sum = 0;
        for (long j = -h; j <= h; ++j)
            sum += (static_cast<double>(j * j) - m) * c.signal[static_cast<std::size_t>(i + j)];
        bend[static_cast<std::size_t>(i - first)] = sum / norm;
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

std::vector<double> NeighbourPeaks(const Chromatogram& c, PointRange span, const PeakWindow w[2],
                                   const ClusterScale& s) {
    std::vector<double> found;
    if (span.Size() < 3) return found;
    // The windows' own peaks are taken already: a peak within a half-height width of a
    // window's time is that window's peak, missed by a window drawn beside it.
    std::vector<double> taken;
    auto take = [&](double t) {
        if (!Apart(t, taken, s.halfWidth) || !Apart(t, {w[0].Time(), w[1].Time()}, 2 * s.halfWidth))
            return;
        taken.push_back(t);
        found.push_back(t);
    };
    const double from = c.times[span.first], to = c.times[span.last - 1];
    for (const ChromPeak& p : c.peaks)
        if (p.time > from && p.time < to) take(p.time);
    for (double t : CurvaturePeaks(c, span, s.noise, s.halfWidth)) take(t);
    std::sort(found.begin(), found.end());
    return found;
}
