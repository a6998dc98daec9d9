// Real runs for the tests, and pairs and fused groups laid from their peaks. The runs are four
// of the nine standards of one liquid chromatograph (fixtures/run-NNmM.cdf, 1 to 30 mM, 4 800
// points 0.5 s apart, resolved peaks at 15.61, 22.08 and 25.02 min). A laid run is a stretch of
// real baseline with real peaks added at chosen times, each cut from its run above a straight line
// through the baseline far on either side of it; so every laid peak's true height is the
// highest point of what was added, whatever its shape. Dropping points gives a coarser
// sampling of the same peaks (3–10 points to a half-height width).
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "aiafile.h"

// The standards kept as fixtures, lowest first. The truth of each resolved peak is its highest
// point above a straight baseline through the flat stretches 0.6–0.9 min before and after it.
inline const char* const kRealRuns[] = {"run-01mM.cdf", "run-03mM.cdf", "run-10mM.cdf",
                                        "run-30mM.cdf"};
constexpr double kRealPeakTimes[] = {15.61, 22.08, 25.02};

inline const Chromatogram& RealRun(const std::string& name) {
    static std::map<std::string, Chromatogram> runs;
    auto it = runs.find(name);
    if (it == runs.end()) {
        const ChromRead r = ReadChromatogram(VIRDAN_CHROM_FIXTURES "/" + name);
        it = runs.emplace(name, r.ok ? r.chrom : Chromatogram{}).first;
    }
    return it->second;
}

// The highest point within 0.3 min of `near`.
inline std::size_t HighestNear(const Chromatogram& c, double near) {
    std::size_t best = 0;
    for (std::size_t i = 0; i < c.times.size(); ++i)
        if (std::fabs(c.times[i] - near) <= 0.3 && c.signal[i] > c.signal[best]) best = i;
    return best;
}

// The line through the mean of the points from `a` to `b` minutes after (or, negative,
// before) time `at`, on either side: value at time t.
struct TwoStretchLine {
    double t0 = 0, y0 = 0, t1 = 0, y1 = 0;
    double At(double t) const { return y0 + (y1 - y0) * (t - t0) / (t1 - t0); }
};
inline TwoStretchLine LineBeside(const Chromatogram& c, double at, double a, double b) {
    TwoStretchLine l;
    double n[2] = {0, 0}, st[2] = {0, 0}, sy[2] = {0, 0};
    for (std::size_t i = 0; i < c.times.size(); ++i) {
        const double d = c.times[i] - at;
        for (int k = 0; k < 2; ++k)
            if ((k ? d : -d) >= a && (k ? d : -d) <= b)
                n[k] += 1, st[k] += c.times[i], sy[k] += c.signal[i];
    }
    l.t0 = st[0] / n[0], l.y0 = sy[0] / n[0], l.t1 = st[1] / n[1], l.y1 = sy[1] / n[1];
    return l;
}

// A real peak's truth as the runs' own notes define it.
inline double RealHeight(const Chromatogram& c, double near) {
    const std::size_t top = HighestNear(c, near);
    const TwoStretchLine line = LineBeside(c, c.times[top], 0.6, 0.9);
    double best = 0;
    for (std::size_t i = 0; i < c.times.size(); ++i)
        if (std::fabs(c.times[i] - near) <= 0.3)
            best = std::max(best, c.signal[i] - line.At(c.times[i]));
    return best;
}

// A peak cut from a real run: the signal from 1.5 min before its apex to 2 min after it (where
// the next peak has not begun), above the line through the quarter minutes at both ends; its
// apex and half-height width.
struct RealPeak {
    std::vector<double> y;  // one value each 0.5 s
    std::size_t apex = 0;   // the highest point
    double height = 0, halfWidth = 0;
};
inline RealPeak CutPeak(const Chromatogram& c, double near) {
    const std::size_t top = HighestNear(c, near);
    const double at = c.times[top];
    const TwoStretchLine line = LineBeside(c, at + 0.25, 1.5, 1.75);  // -1.5…-1.25, 1.75…2
    RealPeak p;
    for (std::size_t i = 0; i < c.times.size(); ++i)
        if (c.times[i] >= at - 1.5 && c.times[i] <= at + 2.0) {
            if (i == top) p.apex = p.y.size();
            p.y.push_back(c.signal[i] - line.At(c.times[i]));
        }
    p.height = p.y[p.apex];
    std::size_t a = p.apex, b = p.apex;
    while (a > 0 && p.y[a] > p.height / 2) --a;
    while (b + 1 < p.y.size() && p.y[b] > p.height / 2) ++b;
    p.halfWidth = static_cast<double>(b - a) * 0.5 / 60;
    return p;
}

// The three peaks of a standard, cut once: 0 at 15.61, 1 at 22.08, 2 at 25.02 min.
inline const RealPeak& Cut(const std::string& run, int peak) {
    static std::map<std::pair<std::string, int>, RealPeak> cut;
    auto it = cut.find({run, peak});
    if (it == cut.end())
        it = cut.emplace(std::pair{run, peak}, CutPeak(RealRun(run), kRealPeakTimes[peak])).first;
    return it->second;
}

// A peak laid at a time (of its highest point), scaled.
struct Laying {
    const RealPeak* peak = nullptr;
    double at = 0, scale = 1;
};

// A run laid from real peaks on the real baseline of the 30 mM standard from 30.5 to 40 min
// (after its last peak), times from 0; every `every`-th point kept, from `offset`.
struct LaidRun {
    Chromatogram run;
    std::vector<double> truth;  // each laid peak's height, in the order laid
    std::vector<double> apex;   // and the time of its highest point
};
inline LaidRun Lay(const std::vector<Laying>& peaks, int every = 1, int offset = 0) {
    const Chromatogram& base = RealRun("run-30mM.cdf");
    const double step = 0.5 / 60;
    LaidRun out;
    std::vector<double> t, y;
    for (std::size_t i = 0; i < base.times.size(); ++i)
        if (base.times[i] >= 30.5)
            t.push_back(static_cast<double>(t.size()) * step), y.push_back(base.signal[i]);
    for (const Laying& l : peaks) {
        // Whole samples: the highest point falls on a sample of the laid run.
        const long shift = std::lround(l.at / step) - static_cast<long>(l.peak->apex);
        for (std::size_t j = 0; j < l.peak->y.size(); ++j) {
            const long i = shift + static_cast<long>(j);
            if (i >= 0 && i < static_cast<long>(y.size()))
                y[static_cast<std::size_t>(i)] += l.scale * l.peak->y[j];
        }
        out.truth.push_back(l.scale * l.peak->height);
        out.apex.push_back(static_cast<double>(std::lround(l.at / step)) * step);
    }
    for (std::size_t i = static_cast<std::size_t>(offset); i < t.size();
         i += static_cast<std::size_t>(every)) {
        out.run.times.push_back(t[i]);
        out.run.signal.push_back(y[i]);
    }
    out.run.fileName = out.run.sampleName = "laid";
    out.run.detectorUnit = "mV";
    // The coarse run's truth is still the peak's own apex: sampled coarsely, the highest
    // point may miss it, and the height measured should not.
    return out;
}

// The resolution of two laid peaks from their half-height widths: 1.18·Δt / (W½₁ + W½₂).
inline double LaidResolution(const Laying& a, const Laying& b) {
    return 1.18 * std::fabs(b.at - a.at) / (a.peak->halfWidth + b.peak->halfWidth);
}
// The time after `a` at which a peak `b` lies at resolution `rs`.
inline double AtResolution(const Laying& a, const RealPeak& b, double rs) {
    return a.at + rs * (a.peak->halfWidth + b.halfWidth) / 1.18;
}

// The laid pairs both the signal's and the fit's tests iterate over: the same peak twice, two
// different peaks, each 1:1 and about 10:1 either way, a third peak beside them, at
// resolutions from fused (0.75) to resolved (2.5), at the run's own sampling and with points
// dropped down to 3 to a half-height width.
struct LaidPair {
    std::string what;
    std::vector<Laying> peaks;  // the pair first, then any neighbour
    double rs = 0;              // of the pair
    int every = 1;              // one point of every …
    double PointsPerWidth() const {
        return std::min(peaks[0].peak->halfWidth, peaks[1].peak->halfWidth) / (every * 0.5 / 60);
    }
};
inline std::vector<LaidPair> LaidPairs() {
    const RealPeak &big = Cut("run-30mM.cdf", 0), &mid = Cut("run-10mM.cdf", 0),
                   &other = Cut("run-10mM.cdf", 1), &small = Cut("run-03mM.cdf", 0),
                   &third = Cut("run-10mM.cdf", 2);
    struct Kind {
        const char* what;
        const RealPeak *a, *b;
    } kinds[] = {{"the same peak twice", &mid, &mid},
                 {"two different peaks", &mid, &other},
                 {"10:1", &big, &small},
                 {"1:10", &small, &big}};
    std::vector<LaidPair> pairs;
    for (const Kind& k : kinds)
        for (double rs : {0.75, 1.0, 1.25, 1.5, 2.5})
            for (int every : {1, 5, 9, 15}) {
                LaidPair p;
                p.what = std::string(k.what) + ", Rs " + std::to_string(rs).substr(0, 4) +
                         ", every " + std::to_string(every);
                const Laying first{k.a, 3.0};
                p.peaks = {first, {k.b, AtResolution(first, *k.b, rs)}};
                p.rs = LaidResolution(p.peaks[0], p.peaks[1]);
                p.every = every;
                pairs.push_back(p);
            }
    // A third peak beside the pair, after it, at Rs 1 and at Rs 2.
    for (double rs : {1.0, 1.5})
        for (double beside : {1.0, 2.0})
            for (int every : {1, 9}) {
                LaidPair p;
                p.what = "a third beside, Rs " + std::to_string(rs).substr(0, 4) + " and " +
                         std::to_string(beside).substr(0, 3) + ", every " + std::to_string(every);
                const Laying first{&mid, 3.0}, second{&other, AtResolution(first, other, rs)};
                p.peaks = {first, second, {&third, AtResolution(second, third, beside)}};
                p.rs = LaidResolution(first, second);
                p.every = every;
                pairs.push_back(p);
            }
    return pairs;
}

// The laid run of a pair.
inline LaidRun LayPair(const LaidPair& p) {
    return Lay(p.peaks, p.every, 0);
}
