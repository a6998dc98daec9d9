#include "fittedpeak.h"

#include "bigausssum.h"
#include "eghsum.h"
#include "emg.h"

double Resolution(const FittedPeak& a, const FittedPeak& b) {
    return 1.18 * std::fabs(b.apexTime - a.apexTime) / (a.halfWidth + b.halfWidth);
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
