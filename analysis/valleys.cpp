#include "valleys.h"

#include <algorithm>
#include <cmath>

double BaseLine::At(double time) const {
    return t[1] > t[0] ? y[0] + (y[1] - y[0]) * (time - t[0]) / (t[1] - t[0]) : y[0];
}

namespace {
// A maximum that rises above the higher valley beside it by less than this share of its
// height above the lower one is a bump on a flank, not a peak of its own.
constexpr double kBumpShare = 0.01;
// A flank has come back to its baseline where, over the next half-height width, the signal
// changes by less than this share of the peak's height (and than the noise allows).
constexpr double kFlatShare = 0.005;
constexpr double kFlatNoise = 2 * kDetectionLimit;
// A valley between two peaks lies on their baseline when it stands above the line under both
// by no more than the noise allows, or than this share of the lower apex; above that they are
// fused.
constexpr double kFusedShare = 0.01;
// The points of a top that its Gaussian goes through: those above the first share of the
// highest where five or more stand so high, else those above the second (and at least the
// highest and its neighbours).
constexpr double kTopShare[2] = {0.9, 0.75};
// A flank is followed no further than this many half-height widths from its apex.
constexpr double kLongestFlank = 15;

// The signal averaged over `reach` points either side, where the walks read it.
std::vector<double> Smoothed(const std::vector<double>& y, std::size_t reach) {
    const std::size_t n = y.size();
    std::vector<double> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t a = i > reach ? i - reach : 0, b = std::min(n, i + reach + 1);
        double sum = 0;
        for (std::size_t j = a; j < b; ++j) sum += y[j];
        s[i] = sum / static_cast<double>(b - a);
    }
    return s;
}

// The turns of the signal that swing by at least `swing`: minima and maxima in turn, first
// and last a minimum (the run's ends where it starts or ends falling).
std::vector<std::size_t> Turns(const std::vector<double>& s, double swing) {
    std::vector<std::size_t> turns{0};
    bool rising = true;  // the last turn is a minimum, and `cand` the highest point since
    std::size_t cand = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const double last = s[turns.back()];
        if (rising) {
            if (s[i] > s[cand]) {
                cand = i;
            } else if (s[cand] - last >= swing && s[cand] - s[i] >= swing) {
                turns.push_back(cand);
                rising = false, cand = i;
            } else if (s[i] < last) {
                turns.back() = cand = i;  // no maximum since: the minimum moves down
            }
        } else {
            if (s[i] < s[cand]) {
                cand = i;
            } else if (last - s[cand] >= swing && s[i] - s[cand] >= swing) {
                turns.push_back(cand);
                rising = true, cand = i;
            } else if (s[i] > last) {
                turns.back() = cand = i;
            }
        }
    }
    if (!rising) turns.push_back(cand);
    return turns;
}

// How far a maximum rises above the higher of the minima either side of it.
double Prominence(const std::vector<double>& s, const std::vector<std::size_t>& turns,
                  std::size_t j) {
    return s[turns[j]] - std::max(s[turns[j - 1]], s[turns[j + 1]]);
}

// Bumps on a flank go into the peak whose flank it is (or into the baseline beside a dip):
// a maximum that rises above the higher minimum beside it by less than a hundredth of its
// height above the lower one leaves the turns with that higher minimum, the least prominent
// first.
void MergeBumps(const std::vector<double>& s, std::vector<std::size_t>& turns) {
    for (;;) {
        std::size_t worst = 0;
        double least = HUGE_VAL;
        for (std::size_t j = 1; j + 1 < turns.size(); j += 2) {
            const double p = Prominence(s, turns, j);
            const double fall = s[turns[j]] - std::min(s[turns[j - 1]], s[turns[j + 1]]);
            if (p < kBumpShare * fall && p < least) least = p, worst = j;
        }
        if (worst == 0) return;
        const bool leftHigher = s[turns[worst - 1]] > s[turns[worst + 1]];
        const auto at = turns.begin() + static_cast<long>(worst);
        turns.erase(leftHigher ? at - 1 : at, leftHigher ? at + 1 : at + 2);
    }
}

// A maximum's first measure: how far it rises above the higher of the minima beside it, and
// its width at half that rise, in points; both sides come down so far.
struct Rough {
    double height = 0, width = 0;
};
Rough RoughPeak(const std::vector<double>& s, std::size_t lo, std::size_t apex, std::size_t hi) {
    Rough r;
    r.height = s[apex] - std::max(s[lo], s[hi]);
    const double half = s[apex] - r.height / 2;
    std::size_t a = apex, b = apex;
    while (a > lo && s[a] > half) --a;
    while (b < hi && s[b] > half) ++b;
    r.width = std::max(static_cast<double>(b - a), 3.0);
    return r;
}

// Where one flank of a peak ends: the first point from which the signal stays within `flat`
// over the next `length` points (the lowest of them is the baseline point); or the lowest
// point so far once the signal has risen from it by `rise` (a bump too small for a peak, or
// a baseline that turns up into a dip's far side); or the valley `stop` before the next peak,
// whichever comes first.
struct Foot {
    std::size_t at = 0;
    double value = 0;     // the baseline there
    bool valley = false;  // the valley before another peak, not a return to the baseline
};
Foot WalkDown(const std::vector<double>& s, std::size_t apex, int dir, std::size_t stop,
              std::size_t length, double flat, double rise) {
    const std::size_t n = s.size();
    const auto longest = static_cast<std::size_t>(kLongestFlank * static_cast<double>(length));
    // Whether the stretch ahead is flat is asked every 64th of it: a finely sampled run
    // has a thousand points to a width, and its flank ends no sharper than that.
    const std::size_t every = std::max<std::size_t>(1, length / 64);
    std::size_t lowest = apex;
    for (std::size_t i = apex;; i = dir < 0 ? i - 1 : i + 1) {
        if (i == stop) return {stop, s[stop], stop != 0 && stop + 1 != n};
        if (s[i] < s[lowest]) lowest = i;
        if (s[i] > s[lowest] + rise) return {lowest, s[lowest], false};
        if ((dir < 0 ? apex - i : i - apex) % every != 0) continue;
        const std::size_t end =
            dir < 0 ? (i > length ? i - length : 0) : std::min(n - 1, i + length);
        const std::size_t a = std::min(i, end), b = std::max(i, end);
        const auto [lo, hi] = std::minmax_element(s.begin() + static_cast<long>(a),
                                                  s.begin() + static_cast<long>(b) + 1);
        if (*hi - *lo < flat || (dir < 0 ? apex - i : i - apex) > longest) {
            // The lowest point of the stretch, never past the valley: beyond it is the next
            // peak's.
            auto at = static_cast<std::size_t>(lo - s.begin());
            if (dir < 0 ? at < stop : at > stop) at = stop;
            return {at, s[at], false};
        }
    }
}

struct Found {
    std::size_t apex = 0;
    Foot foot[2];
};

// The line under peaks [a, b] of a chain, through the signal at its outer feet.
BaseLine LineUnder(const Chromatogram& c, const std::vector<Found>& f, std::size_t a,
                   std::size_t b) {
    BaseLine line;
    const Foot* at[2] = {&f[a].foot[0], &f[b].foot[1]};
    for (int k = 0; k < 2; ++k) line.t[k] = c.times[at[k]->at], line.y[k] = at[k]->value;
    return line;
}

// The peaks [a, b] linked by valleys, parted where a valley lies on the line under them; the
// parts parted again under their own lines, until every valley left is fused.
void Part(const Chromatogram& c, const std::vector<double>& s, std::vector<Found>& f, std::size_t a,
          std::size_t b, double noise, std::vector<std::pair<std::size_t, std::size_t>>& out) {
    const BaseLine line = LineUnder(c, f, a, b);
    auto above = [&](std::size_t i) { return s[i] - line.At(c.times[i]); };
    std::size_t from = a;
    bool parted = false;
    for (std::size_t j = a; j < b; ++j) {
        const std::size_t v = f[j].foot[1].at;
        const double lower = std::min(above(f[j].apex), above(f[j + 1].apex));
        if (above(v) > std::max(kDetectionLimit * noise, kFusedShare * lower)) continue;
        f[j].foot[1].valley = f[j + 1].foot[0].valley = false;
        Part(c, s, f, from, j, noise, out);
        from = j + 1, parted = true;
    }
    if (parted)
        Part(c, s, f, from, b, noise, out);
    else
        out.emplace_back(a, b);
}

// The width of a peak at half its height above the baseline, between its valleys, in
// minutes: where the signal crosses that level on either side (between samples), or twice
// the one side where the other does not come down so far; each side kept in the peak.
double HalfWidth(const Chromatogram& c, const std::vector<double>& s, SignalPeak& p,
                 const BaseLine& base) {
    const auto& t = c.times;
    auto above = [&](std::size_t i) { return s[i] - base.At(t[i]); };
    const double half = p.height / 2;
    double side[2] = {NAN, NAN};
    for (int k = 0; k < 2; ++k) {
        std::size_t i = p.apex;
        while (i != p.valley[k] && above(i) > half) i = k ? i + 1 : i - 1;
        if (i == p.apex || above(i) > half) continue;
        const std::size_t j = k ? i - 1 : i + 1;  // the point before, still above
        const double share = (above(j) - half) / (above(j) - above(i));
        side[k] = std::fabs(t[j] + share * (t[i] - t[j]) - p.apexTime);
    }
    p.halfSide[0] = side[0], p.halfSide[1] = side[1];
    if (std::isnan(side[0]) && std::isnan(side[1])) return t[p.valley[1]] - t[p.valley[0]];
    if (std::isnan(side[0])) return 2 * side[1];
    if (std::isnan(side[1])) return 2 * side[0];
    return side[0] + side[1];
}
}  // namespace

Apex GaussianTop(const Chromatogram& c, std::size_t highest, const BaseLine& base) {
    return c.times.empty() ? Apex{} : GaussianTopWithin(c, highest, base, 0, c.times.size() - 1);
}

Apex GaussianTopWithin(const Chromatogram& c, std::size_t highest, const BaseLine& base,
                       std::size_t first, std::size_t last) {
    const auto& t = c.times;
    auto above = [&](std::size_t i) { return c.signal[i] - base.At(t[i]); };
    const double top = above(highest);
    Apex raw{t[highest], top};
    if (!(top > 0)) return raw;
    std::size_t a = 0, b = 0;
    for (double share : kTopShare) {
        a = highest > first ? highest - 1 : first, b = std::min(last, highest + 1);
        while (a > first && above(a - 1) > share * top) --a;
        while (b < last && above(b + 1) > share * top) ++b;
        if (b - a >= 4) break;
    }
    if (b - a < 2) return raw;
    // Weighted least squares of ln(y) = p0 + p1·x + p2·x², each point weighted by y², as the
    // logarithm's error is the signal's over y.
    double m[3][4] = {};
    for (std::size_t i = a; i <= b; ++i) {
        const double y = above(i);
        if (!(y > 0)) return raw;
        const double x = t[i] - t[highest], w = y * y, ly = std::log(y);
        const double pw[5] = {1, x, x * x, x * x * x, x * x * x * x};
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k) m[r][k] += w * pw[r + k];
            m[r][3] += w * pw[r] * ly;
        }
    }
    // Gaussian elimination with partial pivoting on the 3×3 normal equations.
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 3; ++r)
            if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
        if (m[pivot][col] == 0) return raw;
        std::swap(m[col], m[pivot]);
        for (int r = 0; r < 3; ++r) {
            if (r == col) continue;
            const double f = m[r][col] / m[col][col];
            for (int k = col; k < 4; ++k) m[r][k] -= f * m[col][k];
        }
    }
    const double p0 = m[0][3] / m[0][0], p1 = m[1][3] / m[1][1], p2 = m[2][3] / m[2][2];
    if (!(p2 < 0)) return raw;
    const double x = -p1 / (2 * p2);
    if (!(x >= t[a] - t[highest] && x <= t[b] - t[highest])) return raw;
    // Through three points the curve passes through the highest; through more it averages
    // the noise of the top away, which the highest point alone carries.
    const double h = std::exp(p0 - p1 * p1 / (4 * p2));
    if (!std::isfinite(h) || !(h > 0.5 * top)) return raw;
    return {t[highest] + x, h};
}

namespace {
// The signal as the walks read it: averaged over three points where the run's most prominent
// peak has a dozen points or more to its half-height width, as it is on a coarser run, whose
// valleys three points would fill.
std::vector<double> AsRead(const std::vector<double>& y, double swing) {
    std::vector<std::size_t> turns = Turns(y, swing);
    double most = 0, width = 0;
    for (std::size_t j = 1; j + 1 < turns.size(); j += 2)
        if (const Rough r = RoughPeak(y, turns[j - 1], turns[j], turns[j + 1]); r.height > most)
            most = r.height, width = r.width;
    return width >= 12 ? Smoothed(y, 1) : y;
}
}  // namespace

SignalPeaks FindPeaks(const Chromatogram& c, double noise) {
    SignalPeaks out;
    const std::size_t n = c.signal.size();
    if (n < 5 || c.times.size() != n) return out;
    const auto [lo, hi] = std::minmax_element(c.signal.begin(), c.signal.end());
    // A turn of the signal is a swing beyond twice the limit of detection, which noise alone
    // hardly makes; on a signal without noise, beyond a hundred-thousandth of its range.
    const double swing = std::max(2 * kDetectionLimit * noise, 1e-5 * (*hi - *lo));
    if (!(swing > 0)) return out;
    const std::vector<double> s = AsRead(c.signal, swing);
    std::vector<std::size_t> turns = Turns(s, swing);
    MergeBumps(s, turns);
    std::vector<Found> found;
    for (std::size_t j = 1; j + 1 < turns.size(); j += 2) {
        const Rough r = RoughPeak(s, turns[j - 1], turns[j], turns[j + 1]);
        const auto length = static_cast<std::size_t>(std::lround(r.width));
        const double flat = std::max(kFlatNoise * noise, kFlatShare * r.height);
        const double rise = std::max(flat, kBumpShare * r.height);
        Found f;
        f.apex = turns[j];
        f.foot[0] = WalkDown(s, f.apex, -1, turns[j - 1], length, flat, rise);
        f.foot[1] = WalkDown(s, f.apex, 1, turns[j + 1], length, flat, rise);
        found.push_back(f);
    }
    // Chains of peaks that meet in a valley, parted where a valley lies on their baseline.
    std::vector<std::pair<std::size_t, std::size_t>> parts;
    for (std::size_t a = 0; a < found.size();) {
        std::size_t b = a;
        while (b + 1 < found.size() && found[b].foot[1].valley && found[b + 1].foot[0].valley &&
               found[b].foot[1].at == found[b + 1].foot[0].at)
            ++b;
        Part(c, s, found, a, b, noise, parts);
        a = b + 1;
    }
    for (const auto& [a, b] : parts) {
        PeakGroup g;
        g.first = found[a].foot[0].at, g.last = found[b].foot[1].at;
        g.base = LineUnder(c, found, a, b);
        for (std::size_t j = a; j <= b; ++j) {
            SignalPeak p;
            p.valley[0] = j == a ? g.first : found[j].foot[0].at;
            p.valley[1] = j == b ? g.last : found[j].foot[1].at;
            // The highest point of the signal near the smoothed apex, inside its valleys.
            const std::size_t from =
                                  std::max(p.valley[0], found[j].apex > 2 ? found[j].apex - 2 : 0),
                              to = std::min(p.valley[1], found[j].apex + 2);
            p.apex = from;
            for (std::size_t i = from; i <= to; ++i)
                if (c.signal[i] - g.base.At(c.times[i]) >
                    c.signal[p.apex] - g.base.At(c.times[p.apex]))
                    p.apex = i;
            const Apex top = GaussianTopWithin(c, p.apex, g.base, p.valley[0], p.valley[1]);
            p.apexTime = top.time, p.height = top.height;
            p.halfWidth = HalfWidth(c, s, p, g.base);
            g.peaks.push_back(p);
        }
        out.groups.push_back(std::move(g));
    }
    return out;
}

std::optional<PeakPlace> SignalPeaks::HighestIn(const Chromatogram& c, double from, double to,
                                                double chosen) const {
    std::optional<PeakPlace> best;
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (std::size_t k = 0; k < groups[g].peaks.size(); ++k) {
            const SignalPeak& p = groups[g].peaks[k];
            const double at = c.times[p.apex];
            if (at < from || at > to) continue;
            if (best) {
                const SignalPeak& b = Peak(*best);
                const bool higher = p.height > b.height,
                           as = p.height == b.height &&
                                std::fabs(at - chosen) < std::fabs(c.times[b.apex] - chosen);
                if (!higher && !as) continue;
            }
            best = PeakPlace{g, k};
        }
    return best;
}

std::optional<PeakPlace> SignalPeaks::Nearest(const Chromatogram& c, double time) const {
    std::optional<PeakPlace> best;
    double nearest = HUGE_VAL;
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (std::size_t k = 0; k < groups[g].peaks.size(); ++k)
            if (const double d = std::fabs(c.times[groups[g].peaks[k].apex] - time); d < nearest)
                nearest = d, best = PeakPlace{g, k};
    return best;
}

std::optional<std::size_t> BaseAboveSignal(const Chromatogram& c, const BaseLine& base,
                                           std::size_t first, std::size_t last, double by) {
    int run = 0;
    for (std::size_t i = first; i <= last && i < c.signal.size(); ++i)
        if (run = base.At(c.times[i]) - c.signal[i] > by ? run + 1 : 0; run == 3) return i;
    return std::nullopt;
}
