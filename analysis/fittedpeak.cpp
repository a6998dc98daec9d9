#include "fittedpeak.h"

#include "bigausssum.h"
#include "eghsum.h"
#include "emg.h"

double Resolution(const FittedPeak& a, const FittedPeak& b) {
    return Resolution(a.apexTime, a.halfWidth, b.apexTime, b.halfWidth);
}

double Resolution(double t1, double w1, double t2, double w2) {
    return 1.18 * std::fabs(t2 - t1) / (w1 + w2);
}

double PairFit::Baseline(double t) const {
    return baseValue + baseSlope * (t - baseTime);
}

double PairFit::Component(std::size_t k, double t) const {
    const FittedPeak& p = components[k];
    if (p.family == PeakFamily::Egh) return p.height * EghSum::Shape(t - p.centre, p.sigma, p.tau);
    if (p.family == PeakFamily::BiGauss)
        return p.height * BiGaussSum::Shape(t - p.centre, p.sigma, p.tau);
    return p.area * EmgShape(t, p.centre, p.sigma, p.tau);
}
