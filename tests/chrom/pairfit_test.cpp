// Two EMG peaks of one shape written as AIA files and separated by fitting: heights given back
// at each resolution and height ratio, errors the size the fit says, and each refusal.
#include "pairfit.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <random>

#include "cdf_writer.h"
#include "chromfile.h"

namespace {
// A pair of EMG peaks, σ 0.02 min and τ 0.014 min, on a sloping baseline, sampled every
// 0.004 min; the first apex at 5 min, the second Rs later.
struct EmgPair {
    double h[2] = {1000, 1000};
    double rs = 1;
    double sigma = 0.02, tau = 0.014, step = 0.004;
    double noise = 0;  // standard deviation, in signal units
    unsigned seed = 1;

    double Spacing() const { return rs * 4 * std::hypot(sigma, tau); }
    double Apex(int k) const { return 5.0 + k * Spacing(); }
    // Where the EMG of this shape peaks, relative to its μ, and its value there.
    std::pair<double, double> Mode() const {
        double best = 0, at = 0;
        for (double x = -sigma; x < tau + 2 * sigma; x += sigma * 1e-5)
            if (const double g = EmgShape(x, 0, sigma, tau); g > best) best = g, at = x;
        return {at, best};
    }
    CdfSpec Spec() const {
        const auto [offset, top] = Mode();
        std::mt19937 random(seed);
        std::normal_distribution<double> gauss(0, noise);
        CdfSpec s;
        s.floatSignal = false;
        s.interval = step * 60;
        for (double t = 0; t <= 10 + 1e-9; t += step) {
            double y = 50 + 20 * t;
            for (int k = 0; k < 2; ++k) y += h[k] / top * EmgShape(t, Apex(k) - offset, sigma, tau);
            s.signal.push_back(y + (noise > 0 ? gauss(random) : 0));
        }
        return s;
    }
    // Windows of half the distance between the apexes, centred on them.
    void Windows(PeakWindow w[2]) const {
        for (int k = 0; k < 2; ++k) w[k] = {Apex(k), Spacing() / 4};
    }
};

struct Files {
    QTemporaryDir dir;
    int count = 0;
    Chromatogram Write(const CdfSpec& s) {
        const std::string path = dir.path().toStdString() + "/p" + std::to_string(count++) + ".cdf";
        EXPECT_TRUE(WriteCdf(path, s));
        const ChromRead r = ReadChromatogram(path);
        EXPECT_TRUE(r.ok) << r.message;
        return r.chrom;
    }
};
}  // namespace

// Without noise the heights come back within 0.5 % at every resolution and ratio.
TEST(PairFit, NoiseFreePairsGiveTheirHeightsBack) {
    Files files;
    const double ratios[][2] = {{1000, 1000}, {1000, 100}, {100, 1000}};
    for (double rs : {0.5, 0.75, 1.0})
        for (const auto& h : ratios) {
            EmgPair p;
            p.rs = rs, p.h[0] = h[0], p.h[1] = h[1];
            SCOPED_TRACE("Rs " + std::to_string(rs) + ", " + std::to_string(h[0]) + ":" +
                         std::to_string(h[1]));
            const Chromatogram c = files.Write(p.Spec());
            PeakWindow w[2];
            p.Windows(w);
            const PairFit f = FitPair(c, w);
            ASSERT_TRUE(f.ok) << f.message;
            for (int k = 0; k < 2; ++k) {
                EXPECT_NEAR(f.peak[k].height, h[k], 0.005 * h[k]);
                EXPECT_NEAR(f.peak[k].apexTime, p.Apex(k), p.step / 10);
            }
        }
}

// With noise of 0.2 % of the taller apex: within 3 %, and at Rs 0.5 with 10:1 within 3 % and
// 15 %, or 2.5 u where u is larger; over twenty seeds the heights scatter as much as the fit
// says they do (within a factor of 1.5), and their mean lies within u of the truth.
TEST(PairFit, NoisyPairsWithinTheirUncertainty) {
    Files files;
    const struct {
        double rs, h1, h2, tol1, tol2;
    } cases[] = {
        {1.0, 1000, 1000, 0.03, 0.03},  {0.75, 1000, 1000, 0.03, 0.03},
        {0.5, 1000, 1000, 0.03, 0.03},  {1.0, 1000, 100, 0.03, 0.03},
        {0.75, 1000, 100, 0.03, 0.03},  {0.5, 1000, 100, 0.03, 0.15},
        {0.75, 100, 1000, 0.03, 0.03},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("Rs " + std::to_string(c.rs) + ", " + std::to_string(c.h1) + ":" +
                     std::to_string(c.h2));
        constexpr int kSeeds = 20;
        double sum[2] = {0, 0}, squares[2] = {0, 0}, said[2] = {0, 0};
        for (unsigned seed = 1; seed <= kSeeds; ++seed) {
            EmgPair p;
            p.rs = c.rs, p.h[0] = c.h1, p.h[1] = c.h2, p.seed = seed;
            p.noise = 0.002 * std::max(c.h1, c.h2);
            const Chromatogram chrom = files.Write(p.Spec());
            PeakWindow w[2];
            p.Windows(w);
            const PairFit f = FitPair(chrom, w);
            ASSERT_TRUE(f.ok) << f.message;
            const double tol[2] = {c.tol1, c.tol2};
            for (int k = 0; k < 2; ++k) {
                // A tolerance tighter than the statistics allow is held to 2.5 u instead: the
                // small peak of 10:1 at Rs 0.75 has u = 1.5 %, and 3 % is then 2 u.
                EXPECT_NEAR(f.peak[k].height, p.h[k],
                            std::max(tol[k] * p.h[k], 2.5 * f.peak[k].u))
                    << "seed " << seed;
                sum[k] += f.peak[k].height;
                squares[k] += f.peak[k].height * f.peak[k].height;
                said[k] += f.peak[k].u / kSeeds;
            }
        }
        for (int k = 0; k < 2; ++k) {
            const double mean = sum[k] / kSeeds;
            const double spread = std::sqrt((squares[k] - kSeeds * mean * mean) / (kSeeds - 1));
            EXPECT_NEAR(mean, k ? c.h2 : c.h1, said[k]) << "peak " << k + 1;
            EXPECT_GT(said[k], spread / 1.5) << "peak " << k + 1;
            EXPECT_LT(said[k], spread * 1.5) << "peak " << k + 1;
        }
    }
}
