// The exponentially modified Gaussian (EMG): a Gaussian of deviation σ convolved with an
// exponential of time constant τ, the shape of a tailing chromatographic peak. Unit area.
#pragma once

#include <utility>

// Its value at t, centred on μ, in a form that neither overflows nor cancels.
double EmgShape(double t, double mu, double sigma, double tau);

// Its value and its derivatives by μ, σ and τ at t.
struct EmgSlopes {
    double g = 0, dmu = 0, dsigma = 0, dtau = 0;
};
EmgSlopes EmgShapeAndSlopes(double t, double mu, double sigma, double tau);

// Where it peaks, relative to μ, and its value there.
std::pair<double, double> EmgMode(double sigma, double tau);
// Its full width at half its maximum.
double EmgHalfWidth(double sigma, double tau);
