/*
 * Reads a finished fit: component curves and the baseline at a time, and two peaks' resolution.
 */
#include "fittedpeak.h"

#include <algorithm>

#include "family.h"

double Resolution(const FittedPeak& a, const FittedPeak& b) {
    return Resolution(a.apexTime, a.halfWidth, b.apexTime, b.halfWidth);
}

double Resolution(double t1, double w1, double t2, double w2) {
    return 1.18 * std::fabs(t2 - t1) / (w1 + w2);
}

double PairFit::Baseline(double t) const {
    const Base* nearest = nullptr;
    double off = HUGE_VAL;
    // The distance is 0 inside a region; on a tie the earlier baseline stays.
    for (const Base& b : baselines)
        if (const double d = std::max({b.from - t, t - b.to, 0.0}); d < off) off = d, nearest = &b;
    return nearest ? nearest->value + nearest->slope * (t - nearest->time) : 0.0;
}

double PeakCurve::At(double t) const {
    // y0 is not added back: the baseline carries it.
    return family ? Y * family->Value(p.data(), bounds, (t - t0) / T) : 0.0;
}

double PairFit::Component(std::size_t k, double t) const {
    return components[k].curve.At(t);
}
