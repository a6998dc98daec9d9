// The exponentially modified Gaussian (EMG): a Gaussian of deviation σ convolved with an
// exponential of time constant τ, the shape of a tailing chromatographic peak. Unit area.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// Its value at t, centred on μ, in a form that neither overflows nor cancels.
double EmgShape(double t, double mu, double sigma, double tau);

// Its value and its derivatives by μ, σ and τ at t.
struct EmgSlopes {
    double g = 0, dmu = 0, dsigma = 0, dtau = 0;
};
EmgSlopes EmgShapeAndSlopes(double t, double mu, double sigma, double tau);

// Where it is less than a ten-millionth of its top, noise to any detector: before μ − 6.5σ,
// and after μ + 6.5σ and eighteen time constants of its tail.
std::pair<double, double> EmgReach(double mu, double sigma, double tau);
// The indices of the sorted times t that lie inside the reach: [first, last).
std::pair<std::size_t, std::size_t> Inside(const std::vector<double>& t,
                                           std::pair<double, double> reach);

// Where it peaks, relative to μ, and its value there.
std::pair<double, double> EmgMode(double sigma, double tau);
// Its full width at half its maximum.
double EmgHalfWidth(double sigma, double tau);
