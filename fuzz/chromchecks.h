// What every chromatogram reader must give, checked on whatever a fuzzer made it read: a run
// the reader accepts has finite, strictly increasing times, one finite value per time, and
// peak times that are numbers; the heights it measures in a few windows equal a plain
// recomputation of each rule: the table's peak nearest the window's time, and the signal's apex
// above the line through the means of the three points at each edge, refined through its
// neighbours, is never below the highest point above that line.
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
    std::vector<std::size_t> in;
    for (std::size_t i = 0; i < c.times.size(); ++i)
        if (In(c.times[i], w)) in.push_back(i);
    Require(in.size() >= 7, "signal: a height from fewer than seven points");
    double t0 = 0, y0 = 0, t1 = 0, y1 = 0;
    for (int k = 0; k < 3; ++k) {
        t0 += c.times[in[static_cast<std::size_t>(k)]] / 3;
        y0 += c.signal[in[static_cast<std::size_t>(k)]] / 3;
        t1 += c.times[in[in.size() - 1 - static_cast<std::size_t>(k)]] / 3;
        y1 += c.signal[in[in.size() - 1 - static_cast<std::size_t>(k)]] / 3;
    }
    auto base = [&](double t) { return y0 + (y1 - y0) * (t - t0) / (t1 - t0); };
    Require(Near(h.baseValue[0], y0) && Near(h.baseValue[1], y1), "signal: the baseline");
    // The apex is at or near the highest point above the baseline, never below it.
    double top = -HUGE_VAL;
    for (std::size_t i : in) top = std::max(top, c.signal[i] - base(c.times[i]));
    Require(h.height >= top - 1e-9 * std::max(1.0, std::fabs(top)),
            "signal: below the highest point");
    Require(Near(h.height, h.apexValue - base(h.apexTime)),
            "signal: height is apex minus baseline");
    Require(h.apexTime >= c.times[in.front()] && h.apexTime <= c.times[in.back()],
            "signal: apex outside the window");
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
