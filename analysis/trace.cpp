#include "trace.h"

#include <algorithm>
#include <boost/math/distributions/chi_squared.hpp>
#include <cmath>

#include "shown.h"

bool PeakWindow::Valid() const {
    return halfWidth > 0 && std::isfinite(centre) && std::isfinite(halfWidth);
}

double DefaultHalfWidth(double retention) {
    return std::max(0.02 * std::fabs(retention), 0.05);
}

std::string SpanText(const PeakWindow& w) {
    return MinutesText(w.From(), kCommaStyle) + "–" + MinutesText(w.To(), kCommaStyle) + " мин";
}

PointRange PointsBetween(const Chromatogram& c, double from, double to) {
    const auto& t = c.times;
    const auto a = std::lower_bound(t.begin(), t.end(), from);
    const auto b = std::upper_bound(a, t.end(), to);
    return {static_cast<std::size_t>(a - t.begin()), static_cast<std::size_t>(b - t.begin())};
}

StretchLine LineThrough(const std::vector<double>& t, const std::vector<double>& y,
                        std::size_t from, std::size_t n) {
    double st = 0, sy = 0, stt = 0, sty = 0;
    for (std::size_t i = from; i < from + n; ++i) {
        const double x = t[i] - t[from];
        st += x, sy += y[i], stt += x * x, sty += x * y[i];
    }
    const double m = static_cast<double>(n), d = m * stt - st * st;
    StretchLine line;
    line.b = d != 0 ? (m * sty - st * sy) / d : 0;
    line.a = (sy - line.b * st) / m;
    return line;
}

namespace {
// The deviation of the run's quietest stretches about their own straight lines: the baseline
// where no peak stands, and a baseline that wanders is noise to a peak no higher than its
// wander. Stretches of a fiftieth of the run, short enough on a coarse run (at least 8
// points) to fit between its peaks, each overlapping the next by half; those that hold a peak
// or a flank, whose curve is no noise, do not count.
double QuietStretches(const std::vector<double>& t, const std::vector<double>& y) {
    const std::size_t n = y.size(), length = std::clamp<std::size_t>(n / 50, 8, 256);
    std::vector<double> rms;
    for (std::size_t from = 0; from + length <= n; from += length / 2) {
        const StretchLine line = LineThrough(t, y, from, length);
        double ss = 0;
        for (std::size_t i = from; i < from + length; ++i)
            ss += std::pow(y[i] - line.At(t, from, i), 2);
        rms.push_back(std::sqrt(ss / (static_cast<double>(length) - 2)));
    }
    if (rms.size() < 4) return 0;
    // The lower quartile, over where it lies for a quiet baseline's χ², is a first estimate;
    // then the stretches that noise alone can explain are the baseline, and the noise their
    // median's, a few times over.
    const double dof = static_cast<double>(length) - 2;
    const boost::math::chi_squared chi(dof);
    auto at = [&](double p) { return std::sqrt(boost::math::quantile(chi, p) / dof); };
    std::sort(rms.begin(), rms.end());
    double noise = rms[rms.size() / 4] / at(0.25);
    for (int pass = 0; pass < 3; ++pass) {
        const auto quiet = std::upper_bound(rms.begin(), rms.end(), noise * at(0.995));
        const auto count = quiet - rms.begin();
        if (count < 2) break;
        noise = rms[static_cast<std::size_t>(count / 2)] / at(0.5);
    }
    return noise;
}

// The median of |second difference| of white noise of deviation s is 0.6745·√6·s; the few
// points of peaks hardly move it, and a drifting baseline leaves almost nothing in it.
double RobustNoise(const std::vector<double>& y) {
    std::vector<double> bends(y.size() - 2);
    for (std::size_t i = 0; i + 2 < y.size(); ++i)
        bends[i] = std::fabs(y[i + 2] - 2 * y[i + 1] + y[i]);
    const auto middle = bends.begin() + static_cast<long>(bends.size() / 2);
    std::nth_element(bends.begin(), middle, bends.end());
    return *middle / (0.6745 * std::sqrt(6.0));
}
}  // namespace

double BaselineNoise(const Chromatogram& c) {
    if (c.signal.size() < 5) return 0;
    // A detector that stores its signal in steps leaves most of a quiet baseline exactly
    // straight: no noise is below the step over √12.
    double step = HUGE_VAL;
    for (std::size_t i = 0; i + 1 < c.signal.size(); ++i)
        if (const double d = std::fabs(c.signal[i + 1] - c.signal[i]); d > 0)
            step = std::min(step, d);
    const double quantum = std::isfinite(step) ? step / std::sqrt(12.0) : 0;
    // The noise is the baseline's, taken where the signal is straight: the second differences
    // of a run with few points to a peak are the peaks' own curve. Only a run too short for
    // stretches of its own is judged by them.
    const double quiet =
        c.times.size() == c.signal.size() ? QuietStretches(c.times, c.signal) : 0.0;
    return std::max(quantum, quiet > 0 ? quiet : RobustNoise(c.signal));
}
