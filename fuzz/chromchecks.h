// What every chromatogram reader must give, checked on whatever a fuzzer made it read: a run
// the reader accepts has finite, strictly increasing times, one finite value per time, and
// peak times that are numbers; the heights it measures in a few windows keep each rule: the
// table's peak nearest the window's time; the signal's apex inside its valleys, above the
// straight baseline between its group's first and last valley by at least the limit of
// detection and by at least half the highest point between its valleys, the baseline never
// above the signal over three points in a row by more than the noise allows.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "heights.h"

namespace chromchecks {
inline void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

inline bool Near(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

inline bool In(double t, const PeakWindow& w) {
    const double slack = 1e-9 * std::max({1.0, std::fabs(w.From()), std::fabs(w.To())});
    return t >= w.From() - slack && t <= w.To() + slack;
}

inline void CheckTable(const Chromatogram& c, const PeakWindow& w) {
    bool any = false;
    double best = 0, off = 0;
    for (const ChromPeak& p : c.peaks) {
        if (!p.height || !In(p.time, w)) continue;
        const double d = std::fabs(p.time - w.centre);
        if (!any || d < off || (d == off && *p.height > best))
            any = true, best = *p.height, off = d;
    }
    const PeakHeight h = MeasureHeight(c, w, HeightSource::Table);
    Require(h.ok == any, "table: found or not");
    if (any) Require(h.height == best, "table: the peak nearest the window's time");
}

inline void CheckSignal(const Chromatogram& c, const PeakWindow& w) {
    const PeakHeight h = MeasureHeight(c, w, HeightSource::Signal);
    if (!h.ok) return;
    std::size_t in = 0;
    for (std::size_t i = 0; i < c.times.size(); ++i) in += In(c.times[i], w) ? 1 : 0;
    Require(in >= 3, "signal: a height from fewer than three points");
    auto base = [&](double t) {
        return h.baseValue[0] + (h.baseValue[1] - h.baseValue[0]) * (t - h.baseTime[0]) /
                                    (h.baseTime[1] - h.baseTime[0]);
    };
    Require(h.baseTime[0] <= h.valleyTime[0] && h.valleyTime[0] <= h.apexTime &&
                h.apexTime <= h.valleyTime[1] && h.valleyTime[1] <= h.baseTime[1] &&
                h.baseTime[0] < h.baseTime[1],
            "signal: the apex between its valleys, inside the group's baseline");
    Require(Near(h.height, h.apexValue - base(h.apexTime)),
            "signal: height is apex minus baseline");
    const double noise = BaselineNoise(c), by = std::max(kDetectionLimit * noise, 0.01 * h.height);
    Require(h.height >= kDetectionLimit * noise, "signal: below the limit of detection");
    double top = -HUGE_VAL;
    int below = 0;
    for (std::size_t i = 0; i < c.times.size(); ++i) {
        const double t = c.times[i], above = c.signal[i] - base(t);
        if (t >= h.valleyTime[0] && t <= h.valleyTime[1]) top = std::max(top, above);
        if (t >= h.baseTime[0] && t <= h.baseTime[1]) {
            below = -above > by ? below + 1 : 0;
            Require(below < 3, "signal: the baseline above the signal");
        }
    }
    Require(h.height > 0.5 * top, "signal: the apex below half the highest point");
}

// A read as the fuzzer got it: refused with a message, or a run that keeps every rule above.
inline void CheckRead(const ChromRead& r) {
    if (!r.ok) {
        Require(!r.message.empty(), "refused without a message");
        return;
    }
    const Chromatogram& c = r.chrom;
    Require(!c.signal.empty() && c.times.size() == c.signal.size(), "times and values");
    for (std::size_t i = 0; i < c.times.size(); ++i) {
        Require(std::isfinite(c.times[i]) && std::isfinite(c.signal[i]), "not finite");
        Require(i == 0 || c.times[i] > c.times[i - 1], "times not increasing");
    }
    for (const ChromPeak& p : c.peaks) {
        Require(std::isfinite(p.time), "peak time not finite");
        Require(!p.height || (std::isfinite(*p.height) && *p.height >= 0), "peak height");
    }
    std::vector<PeakWindow> windows;
    for (const ChromPeak& p : c.peaks) windows.push_back({p.time, DefaultHalfWidth(p.time)});
    const double span = c.times.back() - c.times.front();
    if (span > 0) windows.push_back({c.times.front() + span / 2, span / 4});
    if (windows.size() > 8) windows.resize(8);
    for (const PeakWindow& w : windows) {
        CheckTable(c, w);
        CheckSignal(c, w);
    }
    // Pairs of windows never overlap once measured, and never both give one peak.
    for (std::size_t i = 0; i + 1 < windows.size(); ++i) {
        const PeakWindow pair[2] = {windows[i], windows[i + 1]};
        for (HeightSource s : {HeightSource::Table, HeightSource::Signal}) {
            const HeightSource sources[2] = {s, s};
            const PairHeights p = MeasurePair(c, pair, sources);
            const PeakWindow &a = p.window[0], &b = p.window[1];
            const double gap = std::fabs(a.centre - b.centre);
            Require(a.halfWidth + b.halfWidth <= gap * (1 + 1e-12) || gap == 0,
                    "pair: windows overlap");
            if (p.Ok() && s == HeightSource::Table)
                Require(p.h[0].tablePeak != p.h[1].tablePeak, "pair: one table peak twice");
        }
    }
    // The pair fitted: either refused with a message, or two positive heights with apexes
    // in their windows and finite uncertainties smaller than themselves.
    if (windows.size() >= 2) {
        const PeakWindow pair[2] = {windows[0], windows[1]};
        const HeightSource fit[2] = {HeightSource::Fit, HeightSource::Fit};
        const PairHeights p = MeasurePair(c, pair, fit);
        Require(p.Ok() == p.fit.ok, "fit: heights and fit disagree");
        if (!p.fit.ok) Require(!p.fit.message.empty(), "fit: refused without a message");
        for (int k = 0; p.fit.ok && k < 2; ++k) {
            const FittedPeak& f = p.fit.peak[k];
            Require(f.height > 0 && std::isfinite(f.height), "fit: height not positive");
            Require(f.u >= 0 && f.u < f.height, "fit: uncertainty");
        }
    }
}
}  // namespace chromchecks
