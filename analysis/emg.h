// The exponentially modified Gaussian (EMG): a Gaussian of deviation σ convolved with an
// exponential of time constant τ, the shape of a tailing chromatographic peak. Unit area.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// The tails a fit lets an EMG take, τ/σ: from next to none to several widths. A peak without a
// tail is the Gaussian the least of them draws to within a few ten-thousandths of its height,
// and a fit that has found the least ends there instead of drawing τ towards zero forever.
constexpr double kEmgLeastRatio = 0.02, kEmgMostRatio = 5;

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
// Its full width at half its maximum, and the two sides of it: from the mode back to half
// height and on to it.
double EmgHalfWidth(double sigma, double tau);
std::pair<double, double> EmgHalfSides(double sigma, double tau);
// The shape whose sides at half height are these (its σ and τ), τ/σ kept within [least,
// most]: a peak's start from how wide it is and how it leans into its tail.
std::pair<double, double> EmgFromSides(double before, double after, double least, double most);
