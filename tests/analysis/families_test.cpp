// Pairs whose peaks are not the fit's model: a bi-Gaussian, an exponential–Gaussian hybrid, a
// sum of two Gaussians and a log-normal, each pair with widths that differ,
// sampled coarsely, on a drifting baseline, in noise of a thousandth of the taller apex and of
// 2·10⁻⁵ (where no model is the shape and a fit leaves many noises). Every height given is right
// within 3 % (or three times its u, where that is larger), or the pair is refused in words,
// but for the few named at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "pairfit.h"

namespace {
// A peak of height 1 at its apex t = 0 with its width at half height w.
using Shape = std::function<double(double t, double w)>;

double Gauss(double t, double sigma) {
    return std::exp(-0.5 * t * t / (sigma * sigma));
}

const double kHalf = 2 * std::sqrt(2 * std::log(2.0));  // W½ of a Gaussian over its σ

// Its right side 1.6 times as wide as its left.
double BiGauss(double t, double w) {
    const double left = w / (kHalf / 2) / 2.6, right = 1.6 * left;
    return Gauss(t, t < 0 ? left : right);
}

// τ half of σ: exp(−t²/(2σ² + τt)) where the denominator is positive.
double Egh(double t, double w) {
    const double sigma = w / kHalf / 1.05, tau = 0.5 * sigma;
    const double d = 2 * sigma * sigma + tau * t;
    return d > 0 ? std::exp(-t * t / d) : 0;
}

// Two Gaussians one σ apart, the later of 0.4 the height and 1.3 times the width: one peak
// that leans into its tail.
double TwoGauss(double t, double w) {
    const double sigma = w / kHalf / 1.25;
    return Gauss(t, sigma) + 0.4 * Gauss(t - sigma, 1.3 * sigma);
}

// ln-normal with shape 0.3, its apex shifted to 0.
double LogNormal(double t, double w) {
    constexpr double s = 0.3;
    const double m = w / 0.72;  // its median distance from the start, for W½ about w
    const double apex = m * std::exp(-s * s);
    const double x = t + apex;
    if (x <= 0) return 0;
    return std::exp(-std::pow(std::log(x / m), 2) / (2 * s * s) +
                    std::pow(std::log(apex / m), 2) / (2 * s * s));
}

// The shape's maximum and its width at half height, sampled finely.
struct Measured {
    double top = 0, at = 0, width = 0;
};
Measured Measure(const Shape& f, double w) {
    Measured m;
    for (double t = -5 * w; t <= 8 * w; t += w / 2000)
        if (f(t, w) > m.top) m.top = f(t, w), m.at = t;
    double left = m.at, right = m.at;
    while (f(left, w) > m.top / 2) left -= w / 2000;
    while (f(right, w) > m.top / 2) right += w / 2000;
    m.width = right - left;
    return m;
}
}  // namespace

TEST(PairFit, PeaksOfOtherFamiliesAreRightOrRefused) {
    const struct {
        const char* name;
        Shape shape;
    } families[] = {
        {"bi-Gaussian", BiGauss},
        {"EGH", Egh},
        {"two Gaussians", TwoGauss},
        {"log-normal", LogNormal},
    };
    const double heights[][2] = {{1000, 1000}, {1000, 330}, {330, 1000}};
    int cases = 0, right = 0;
    std::vector<std::string> beyond3;
    std::mt19937 random(11);
    for (const auto& family : families)
        for (double ratio : {1.1, 1.25, 1.4})
            for (double rs : {0.75, 1.0, 1.25})
                for (const auto& h : heights)
                    for (double pointsPerWidth : {7.0, 10.0})
                        for (double noiseShare : {1e-3, 2e-5}) {
                            const std::string what =
                                std::string(family.name) + ", widths ×" + std::to_string(ratio) +
                                ", Rs " + std::to_string(rs) + ", " + std::to_string(h[0]) + ":" +
                                std::to_string(h[1]) + ", " + std::to_string(pointsPerWidth) +
                                " points, noise " + std::to_string(noiseShare);
                            SCOPED_TRACE(what);
                            const double w[2] = {0.08, 0.08 * ratio};
                            const Measured m[2] = {Measure(family.shape, w[0]),
                                                   Measure(family.shape, w[1])};
                            const double apex[2] = {5, 5 + rs * (m[0].width + m[1].width) / 1.18};
                            const double step = m[0].width / pointsPerWidth;
                            const double noise = noiseShare * std::max(h[0], h[1]);
                            std::normal_distribution<double> scatter(0, noise);
                            Chromatogram c;
                            for (double t = 3; t <= 7.5; t += step) {
                                double y = 50 + 10 * t + scatter(random);
                                for (int k = 0; k < 2; ++k)
                                    y +=
                                        h[k] * family.shape(t - apex[k] + m[k].at, w[k]) / m[k].top;
                                c.times.push_back(t);
                                c.signal.push_back(y);
                            }
                            PeakWindow windows[2] = {{apex[0], 0.3 * m[0].width},
                                                     {apex[1], 0.3 * m[1].width}};
                            const PairFit f = FitPair(c, windows);
                            ++cases;
                            if (!f.ok) {
                                EXPECT_TRUE(f.message.starts_with("Разделение пиков (окна "))
                                    << f.message;
                                continue;
                            }
                            bool within = true;
                            for (int k = 0; k < 2; ++k) {
                                const double miss = std::fabs(f.peak[k].height - h[k]);
                                within = within && miss <= std::max(0.03 * h[k], 3 * f.peak[k].u);
                                EXPECT_LE(miss, std::max(0.05 * h[k], 3 * f.peak[k].u))
                                    << "peak " << k + 1 << ": " << f.peak[k].height << " ± "
                                    << f.peak[k].u;
                            }
                            right += within;
                            if (!within) beyond3.push_back(what);
                        }
    EXPECT_EQ(cases, 432);
    // A few heights come 3–5 % off where the signal cannot tell the split from the true one:
    // beside a peak that leans into its tail (two Gaussians) at Rs 0.75, the peak a third of its
    // height comes 3–4 % high with the fit down to the noise. Over ten noise seeds of this grid
    // 0–2 of 216 pairs were so, all of that kind; here 1 of 432.
    EXPECT_LE(beyond3.size(), 2u) << ::testing::PrintToString(beyond3);
    // Refusing is never wrong, but a fit that refuses most real peaks is of no use.
    EXPECT_GE(right, cases * 8 / 10) << right << " of " << cases << " fitted";
}
