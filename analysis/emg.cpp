#include "emg.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kSqrtPi = 1.7724538509055159;
constexpr double kSqrt2Pi = 2.5066282746310002;
constexpr double kSqrt2 = 1.4142135623730951;
// Below this τ/σ the closed-form derivatives cancel; they are taken numerically there.
constexpr double kSmallRatio = 0.1;

// exp(z²) erfc(z) for z >= 25, without overflow: its asymptotic series.
double Erfcx(double z) {
    const double r = 1 / (z * z);
    return (1 - r / 2 * (1 - 1.5 * r * (1 - 2.5 * r))) / (z * kSqrtPi);
}

// The point where f, rising from a to b's side or falling, crosses level, by bisection.
template <class F>
double Crossing(F f, double a, double b, double level) {
    const bool aBelow = f(a) < level;
    for (int i = 0; i < 100; ++i) {
        const double m = (a + b) / 2;
        ((f(m) < level) == aBelow ? a : b) = m;
    }
    return (a + b) / 2;
}
}  // namespace

double EmgShape(double t, double mu, double s, double tau) {
    const double x = t - mu;
    const double z = (s / tau - x / s) / kSqrt2;
    // Far out on the Gaussian's side the exponential alone would overflow: the Gaussian times
    // erfcx instead. Below z = 25 its exponent, z² − x²/2σ², is under 625 and erfc(z) above
    // 10⁻²⁷⁴, so one exponential does.
    if (z >= 25) return std::exp(-x * x / (2 * s * s)) * Erfcx(z) / (2 * tau);
    return std::exp(s * s / (2 * tau * tau) - x / tau) * std::erfc(z) / (2 * tau);
}

EmgSlopes EmgShapeAndSlopes(double t, double mu, double s, double tau) {
    EmgSlopes e;
    e.g = EmgShape(t, mu, s, tau);
    if (tau < kSmallRatio * s) {
        constexpr double h = 1e-6;
        e.dmu = (EmgShape(t, mu + h * s, s, tau) - EmgShape(t, mu - h * s, s, tau)) / (2 * h * s);
        e.dsigma =
            (EmgShape(t, mu, s * (1 + h), tau) - EmgShape(t, mu, s * (1 - h), tau)) / (2 * h * s);
        e.dtau =
            (EmgShape(t, mu, s, tau * (1 + h)) - EmgShape(t, mu, s, tau * (1 - h))) / (2 * h * tau);
        return e;
    }
    const double x = t - mu;
    const double k = std::exp(-x * x / (2 * s * s)) / (tau * kSqrt2Pi);
    e.dmu = e.g / tau - k / s;
    e.dsigma = e.g * s / (tau * tau) - k * (1 / tau + x / (s * s));
    e.dtau = -e.g / tau + e.g * (x / (tau * tau) - s * s / (tau * tau * tau)) + k * s / (tau * tau);
    return e;
}

// The curve is log-concave, so a golden section finds its one maximum.
std::pair<double, double> EmgMode(double s, double tau) {
    double a = -s, b = tau + 2 * s;
    const double r = (std::sqrt(5.0) - 1) / 2;
    double c = b - r * (b - a), d = a + r * (b - a);
    double fc = EmgShape(c, 0, s, tau), fd = EmgShape(d, 0, s, tau);
    for (int i = 0; i < 80 && b - a > 1e-12 * (s + tau); ++i) {
        if (fc < fd) {
            a = c, c = d, fc = fd;
            d = a + r * (b - a);
            fd = EmgShape(d, 0, s, tau);
        } else {
            b = d, d = c, fd = fc;
            c = b - r * (b - a);
            fc = EmgShape(c, 0, s, tau);
        }
    }
    const double at = (a + b) / 2;
    return {at, EmgShape(at, 0, s, tau)};
}

std::pair<double, double> EmgHalfSides(double s, double tau) {
    const auto [at, top] = EmgMode(s, tau);
    auto f = [&](double t) { return EmgShape(t, 0, s, tau); };
    // The Gaussian's half width bounds the rise; the tail falls within a few τ more.
    const double left = Crossing(f, at - 3 * s, at, top / 2);
    const double right = Crossing(f, at, at + 3 * s + 3 * tau, top / 2);
    return {at - left, right - at};
}

double EmgHalfWidth(double s, double tau) {
    const auto [before, after] = EmgHalfSides(s, tau);
    return before + after;
}

std::pair<double, double> EmgFromSides(double before, double after, double least, double most) {
    // The sides' ratio grows with τ/σ: bisection on its logarithm, then σ for the width.
    auto lean = [](double ratio) {
        const auto [b, a] = EmgHalfSides(1, ratio);
        return a / b;
    };
    const double want = after / before;
    double lo = std::log(least), hi = std::log(most);
    if (!(want > lean(least))) hi = lo;
    if (!(want < lean(most))) lo = hi;
    for (int i = 0; i < 40 && hi - lo > 1e-6; ++i) {
        const double m = (lo + hi) / 2;
        (lean(std::exp(m)) < want ? lo : hi) = m;
    }
    const double ratio = std::exp((lo + hi) / 2);
    const double sigma = (before + after) / EmgHalfWidth(1, ratio);
    return {sigma, ratio * sigma};
}

std::pair<double, double> EmgReach(double mu, double sigma, double tau) {
    // After μ + d the convolution is below e⁻¹⁸ of its area over τ: the Gaussian's part before
    // d − 6.5σ is below e⁻²¹, the exponential's after it below e^(−(d − 6.5σ)/τ).
    return {mu - 6.5 * sigma, mu + 6.5 * sigma + 18 * tau};
}

std::pair<std::size_t, std::size_t> Inside(const std::vector<double>& t,
                                           std::pair<double, double> reach) {
    const auto from = std::lower_bound(t.begin(), t.end(), reach.first);
    const auto to = std::upper_bound(from, t.end(), reach.second);
    return {static_cast<std::size_t>(from - t.begin()), static_cast<std::size_t>(to - t.begin())};
}
