#include "fittedpeak.h"

#include "family.h"

double Resolution(const FittedPeak& a, const FittedPeak& b) {
    return Resolution(a.apexTime, a.halfWidth, b.apexTime, b.halfWidth);
}

double Resolution(double t1, double w1, double t2, double w2) {
    return 1.18 * std::fabs(t2 - t1) / (w1 + w2);
}

double PairFit::Baseline(double t) const {
    return baseValue + baseSlope * (t - baseTime);
}

double PeakCurve::At(double t) const {
    return family ? Y * family->Value(p.data(), bounds, (t - t0) / T) : 0.0;
}

double PairFit::Component(std::size_t k, double t) const {
    return components[k].curve.At(t);
}
