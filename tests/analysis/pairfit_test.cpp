// Two EMG peaks of one shape written as AIA files and separated by fitting: heights given back
// at each resolution and height ratio, errors the size the fit says, and each refusal.
#include "pairfit.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <tuple>

#include "cdf_writer.h"
#include "cluster.h"
#include "emg.h"
#include "fitresult.h"
#include "heights.h"

namespace {
// A pair of EMG peaks, σ 0.02 min and τ 0.014 min, on a sloping baseline, sampled every
// 0.004 min; the first apex at 5 min, the second Rs later.
struct EmgPair {
    double h[2] = {1000, 1000};
    double rs = 1;
    double sigma = 0.02, tau = 0.014, step = 0.004;
    double noise = 0;  // standard deviation, in signal units
    unsigned seed = 1;
    // A neighbour of the same shape: its apex and height.
    double neighbourAt = 0, neighbourHeight = 0;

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
            y += neighbourHeight / top * EmgShape(t, neighbourAt - offset, sigma, tau);
            s.signal.push_back(y + (noise > 0 ? gauss(random) : 0));
        }
        return s;
    }
    // Windows of half the distance between the apexes, centred on them.
    void Windows(PeakWindow w[2]) const {
        for (int k = 0; k < 2; ++k) w[k] = {Apex(k), Spacing() / 4};
    }
};

// A signal f sampled every step minutes from 0 to 10, as a run without a file.
Chromatogram Sampled(const std::function<double(double)>& f, double step) {
    Chromatogram c;
    for (double t = 0; t <= 10 + 1e-9; t += step) {
        c.times.push_back(t);
        c.signal.push_back(f(t));
    }
    return c;
}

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
// says they do (within a factor of 1.5), and their mean lies within u of the truth. At Rs 0.5
// a few seeds may be refused as imprecise, where the noise lets the peaks trade their widths;
// a refusal is never a wrong height.
TEST(PairFit, NoisyPairsWithinTheirUncertainty) {
    Files files;
    const struct {
        double rs, h1, h2, tol1, tol2;
        int refusals;  // at most, of twenty
    } cases[] = {
        {1.0, 1000, 1000, 0.03, 0.03, 0}, {0.75, 1000, 1000, 0.03, 0.03, 0},
        {0.5, 1000, 1000, 0.03, 0.03, 3}, {1.0, 1000, 100, 0.03, 0.03, 0},
        {0.75, 1000, 100, 0.03, 0.03, 3}, {0.5, 1000, 100, 0.03, 0.15, 20},
        {0.75, 100, 1000, 0.03, 0.03, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("Rs " + std::to_string(c.rs) + ", " + std::to_string(c.h1) + ":" +
                     std::to_string(c.h2));
        constexpr int kSeeds = 20;
        double sum[2] = {0, 0}, squares[2] = {0, 0}, said[2] = {0, 0};
        int fitted = 0;
        for (unsigned seed = 1; seed <= kSeeds; ++seed) {
            EmgPair p;
            p.rs = c.rs, p.h[0] = c.h1, p.h[1] = c.h2, p.seed = seed;
            p.noise = 0.002 * std::max(c.h1, c.h2);
            const Chromatogram chrom = files.Write(p.Spec());
            PeakWindow w[2];
            p.Windows(w);
            const PairFit f = FitPair(chrom, w);
            if (!f.ok) {
                EXPECT_EQ(f.verdict.fault, FitFault::Imprecise) << f.message;
                continue;
            }
            ++fitted;
            const double tol[2] = {c.tol1, c.tol2};
            for (int k = 0; k < 2; ++k) {
                // A tolerance tighter than the statistics allow is held to 2.5 u instead: the
                // small peak of 10:1 at Rs 0.75 has u = 1.5 %, and 3 % is then 2 u.
                EXPECT_NEAR(f.peak[k].height, p.h[k], std::max(tol[k] * p.h[k], 2.5 * f.peak[k].u))
                    << "seed " << seed;
                sum[k] += f.peak[k].height;
                squares[k] += f.peak[k].height * f.peak[k].height;
                said[k] += f.peak[k].u;
            }
        }
        EXPECT_GE(fitted, kSeeds - c.refusals);
        if (fitted < 5) continue;
        for (int k = 0; k < 2; ++k) {
            const double mean = sum[k] / fitted;
            const double spread = std::sqrt((squares[k] - fitted * mean * mean) / (fitted - 1));
            said[k] /= fitted;
            EXPECT_NEAR(mean, k ? c.h2 : c.h1, said[k]) << "peak " << k + 1;
            EXPECT_GT(said[k], spread / 1.5) << "peak " << k + 1;
            EXPECT_LT(said[k], spread * 1.5) << "peak " << k + 1;
        }
    }
}

// A neighbour just outside the windows, on either side, at Rs 1.0 and 1.5 from its nearer peak
// and half or twice the taller height: fused with the pair, it is fitted as a component of its
// own; resolved from it, it is the baseline's and the region ends before it. The pair at Rs
// 0.75 keeps both heights within 3 %.
TEST(PairFit, ANeighbourOutsideTheWindowsIsFittedToo) {
    Files files;
    const double ratios[][2] = {{1000, 1000}, {1000, 300}, {300, 1000}};
    int cases = 0;
    for (const auto& h : ratios)
        for (int side : {-1, 1})
            for (double apart : {1.0, 1.5})
                for (double scale : {0.5, 2.0}) {
                    EmgPair p;
                    p.rs = 0.75, p.h[0] = h[0], p.h[1] = h[1], p.noise = 2, p.seed = 7;
                    const double unit = 4 * std::hypot(p.sigma, p.tau);
                    p.neighbourAt = side < 0 ? p.Apex(0) - apart * unit : p.Apex(1) + apart * unit;
                    p.neighbourHeight = scale * 1000;
                    SCOPED_TRACE(std::to_string(h[0]) + ":" + std::to_string(h[1]) + ", side " +
                                 std::to_string(side) + ", Rs " + std::to_string(apart) + ", " +
                                 std::to_string(scale) + "×");
                    const Chromatogram c = files.Write(p.Spec());
                    PeakWindow w[2];
                    p.Windows(w);
                    const PairFit f = FitPair(c, w);
                    ASSERT_TRUE(f.ok) << f.message;
                    const bool inside = p.neighbourAt > f.from && p.neighbourAt < f.to;
                    EXPECT_EQ(f.components.size() >= 3, inside) << f.from << "–" << f.to;
                    EXPECT_TRUE(inside || apart > 1) << "a fused neighbour left out";
                    for (int k = 0; k < 2; ++k)
                        EXPECT_NEAR(f.peak[k].height, p.h[k], 0.03 * p.h[k]) << "peak " << k + 1;
                    ++cases;
                }
    EXPECT_EQ(cases, 24);
}

// What a chromatographer reads of the pair, against values computed here from the sampled
// shape: each retention time, width at half height and area, and the resolution.
TEST(PairFit, RetentionWidthAreaAndResolution) {
    Files files;
    EmgPair p;
    p.rs = 0.75, p.h[1] = 400;
    const Chromatogram c = files.Write(p.Spec());
    PeakWindow w[2];
    p.Windows(w);
    const PairFit f = FitPair(c, w);
    ASSERT_TRUE(f.ok) << f.message;
    // The width at half height of the shape alone, sampled finely.
    const auto [offset, top] = p.Mode();
    double left = 0, right = 0;
    for (double x = offset; EmgShape(x, 0, p.sigma, p.tau) > top / 2; x -= 1e-6) left = x;
    for (double x = offset; EmgShape(x, 0, p.sigma, p.tau) > top / 2; x += 1e-6) right = x;
    const double width = right - left;
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(f.peak[k].apexTime, p.Apex(k), 1e-4);
        EXPECT_NEAR(f.peak[k].halfWidth, width, 1e-4);
        // The EMG of unit area scaled to the height: its area is the height over the peak.
        EXPECT_NEAR(f.peak[k].area, p.h[k] / top, 1e-3 * p.h[k] / top);
    }
    EXPECT_NEAR(f.resolution, 1.18 * p.Spacing() / (2 * width), 1e-3);
    // The region fitted holds both peaks and the baseline on either side.
    EXPECT_LT(f.from, p.Apex(0) - 3 * width);
    EXPECT_GT(f.to, p.Apex(1) + 3 * width);
    EXPECT_EQ(f.times.front(), f.from);
    EXPECT_EQ(f.times.back(), f.to);
    EXPECT_NEAR(Resolution(f.peak[0], f.peak[1]), f.resolution, 1e-12);
}

// Each refusal names the windows and says why; nothing is fitted from signals that hold no
// pair, and no signal makes the fit hang.
TEST(PairFit, RefusalsSayWhy) {
    auto gauss = [](double t, double at, double width) {
        return std::exp(-std::pow((t - at) / width, 2));
    };
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0, 1);
    const PeakWindow pair[2] = {{5, 0.03}, {5.1, 0.03}};
    const struct {
        const char* what;
        Chromatogram c;
        PeakWindow w[2];
        std::string said;
    } cases[] = {
        {"too few points",
         Sampled([&](double t) { return 50 + 1000 * gauss(t, 2, 1); }, 0.9),
         {{2, 0.5}, {3, 0.5}},
         "(окна 1,500–2,500 и 2,500–3,500 мин): в области 0,000–9,900 мин 12 точек сигнала, нужно "
         "не меньше 16."},
        {"no convergence",
         Sampled(
             [&](double t) {
                 return 50 + 1000 * (std::fabs(t - 5) < 0.002) + 800 * (std::fabs(t - 5.1) < 0.002);
             },
             0.004),
         {pair[0], pair[1]},
         "подгонка не сошлась за 200 вычислений"},
        {"one peak: the second is no peak",
         Sampled([&](double t) { return 50 + 1000 * gauss(t, 5, 0.02); }, 0.004),
         {pair[0], pair[1]},
         "пика 2 "},
        {"two steps that decay over minutes: no peaks a region can hold",
         Sampled(
             [&](double t) {
                 return 50 + (t > 5 ? 1000 * std::exp(-(t - 5) / 5) : 0) +
                        (t > 5.1 ? 800 * std::exp(-(t - 5.1) / 5) : 0);
             },
             0.004),
         {pair[0], pair[1]},
         "форма пиков на пределе: пики шире области подгонки."},
        {"a shape at its limit",
         Sampled([&](double t) { return t < 5.05 ? 50 : 1050; }, 0.004),
         {pair[0], pair[1]},
         "форма пиков на пределе"},
        {"noise alone: the fit draws spikes of it",
         Sampled([&](double) { return 50 + noise(random); }, 0.004),
         {pair[0], pair[1]},
         "форма пиков на пределе: пики уже шага записи сигнала."},
        {"no peak at all",
         Sampled([&](double) { return 50.0; }, 0.004),
         {pair[0], pair[1]},
         "сигнал в области не меняется"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PairFit f = FitPair(c.c, c.w);
        EXPECT_FALSE(f.ok);
        EXPECT_TRUE(f.message.starts_with("Разделение пиков (окна ")) << f.message;
        EXPECT_NE(f.message.find(c.said), std::string::npos) << f.message;
        // Measured as a pair, the refusal is the pair's message and neither height is given.
        const HeightSource fit[2] = {HeightSource::Fit, HeightSource::Fit};
        const PairHeights p = MeasurePair(c.c, c.w, fit);
        EXPECT_FALSE(p.h[0].ok || p.h[1].ok);
        EXPECT_EQ(p.pairNote, f.message);
    }
}

// The rules a fitted pair must pass, each on the input that shows it: an apex left of its own
// window, a height between once and three times the noise, the best of several starts that
// all pass, and a shape narrower than the sampling can resolve.
TEST(PairFit, AcceptanceRules) {
    Files files;
    EmgPair left;  // window 2 moved right by half the spacing: its apex lies left of it
    PeakWindow leftWindows[2];
    left.Windows(leftWindows);
    leftWindows[1].centre += left.Spacing() / 2;
    EmgPair small;  // 1000 : 2 in noise of σ 1
    small.h[1] = 2, small.noise = 1;
    PeakWindow smallWindows[2];
    small.Windows(smallWindows);
    auto gauss = [](double t, double at, double sigma) {
        return std::exp(-0.5 * std::pow((t - at) / sigma, 2));
    };
    const struct {
        const char* what;
        Chromatogram c;
        PeakWindow w[2];
        std::string said;  // the refusal, or empty for a fit
        double h2 = 0, apex2 = 0;
    } cases[] = {
        {"an apex left of its window",
         files.Write(left.Spec()),
         {leftWindows[0], leftWindows[1]},
         "вершина пика 2 (5,098 мин) вне окна"},
        {"a height below three times the noise",
         files.Write(small.Spec()),
         {smallWindows[0], smallWindows[1]},
         "не выше шума"},
        {"a third peak in the window: the one nearest the chosen time is its peak",
         Sampled(
             [&](double t) {
                 return 50 + 1000 * gauss(t, 5, 0.008) + 600 * gauss(t, 5.1, 0.008) +
                        1000 * gauss(t, 5.16, 0.008);
             },
             0.004),
         {{5, 0.03}, {5.1, 0.065}},
         "",
         600,
         5.1},
        {"a square bump beside a peak",
         Sampled(
             [&](double t) {
                 return 50 + 1000 * gauss(t, 5, 0.02) + 500 * (std::fabs(t - 5.1) < 0.03);
             },
             0.004),
         {{5, 0.03}, {5.1, 0.03}},
         "подгонка не описывает вершину пика"},
        {"spikes narrower than a quarter of the step",
         Sampled(
             [&](double t) { return 50 + 1000 * (gauss(t, 5, 0.0008) + gauss(t, 5.06, 0.0008)); },
             0.004),
         {{5, 0.015}, {5.06, 0.015}},
         "форма пиков на пределе"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PairFit f = FitPair(c.c, c.w);
        if (!c.said.empty()) {
            EXPECT_FALSE(f.ok) << f.peak[0].height << " " << f.peak[1].height << " at "
                               << f.peak[1].apexTime << ", window from " << c.w[1].From();
            EXPECT_NE(f.message.find(c.said), std::string::npos) << f.message;
            continue;
        }
        ASSERT_TRUE(f.ok) << f.message;
        EXPECT_NEAR(f.peak[1].height, c.h2, 0.02 * c.h2);
        EXPECT_NEAR(f.peak[1].apexTime, c.apex2, 0.005);
    }
    // Of the starts that pass, the lowest residual is kept, not the last.
    EXPECT_TRUE(BetterStart(true, true, 1, 2));
    for (const auto& [converged, passes, ssr] :
         {std::tuple{true, true, 2.0}, {true, false, 1.0}, {false, true, 1.0}})
        EXPECT_FALSE(BetterStart(converged, passes, ssr, 1.5)) << converged << passes << ssr;
    // The noise limit is three times the noise, not once: the height in between is named.
    const PairFit f = FitPair(cases[1].c, cases[1].w);
    EXPECT_TRUE(f.message.find("высота пика 2 (2,") != std::string::npos) << f.message;
}

// The noise is the baseline's whatever the peaks: on a coarse run of 152 points 2 s apart with
// peaks of four points to their half height, on a fine one crowded with peaks, and on a
// baseline that drifts, the estimate stays within a quarter of the deviation put in.
TEST(PairFit, TheNoiseIsTheBaselines) {
    const struct {
        const char* what;
        int points;
        double step, width, apart, drift;
    } cases[] = {
        {"coarse, 152 points", 152, 2.0 / 60, 4 * 2.0 / 60, 1.0, 0},
        {"fine, crowded", 3000, 0.002, 0.02, 0.2, 0},
        {"coarse, drifting", 152, 2.0 / 60, 4 * 2.0 / 60, 1.0, 5e4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 random(3);
        std::normal_distribution<double> noise(0, 100);
        Chromatogram run;
        for (int i = 0; i < c.points; ++i) {
            const double t = c.step * i;
            double y = 1e4 + c.drift * t + noise(random);
            for (double at = c.apart; at < t + 1; at += c.apart)
                y += 1e6 * std::exp(-0.5 * std::pow((t - at) / (c.width / 2.355), 2));
            run.times.push_back(t);
            run.signal.push_back(y);
        }
        EXPECT_NEAR(BaselineNoise(run), 100, 25);
    }
    // On a white baseline the estimate is unbiased to about 1 %: over many short runs (whose
    // stretches of 8 points make the χ² correction of their median and the quantile that keeps
    // the quiet ones tell), the mean estimate lies within 1 % of the deviation put in.
    std::mt19937 random(11);
    std::normal_distribution<double> white(0, 100);
    double sum = 0;
    constexpr int kRuns = 400;
    for (int run = 0; run < kRuns; ++run) {
        Chromatogram c;
        for (int i = 0; i < 400; ++i)
            c.times.push_back(0.01 * i), c.signal.push_back(white(random));
        sum += BaselineNoise(c);
    }
    EXPECT_NEAR(sum / kRuns, 100, 1);
}

// The figures the rules stand on, each at the input that tells a right rule from a near one:
// the runs test's expected number of runs 2n₁n₂/n + 1, a height as uncertain as itself, the
// resolution over both widths, and a top that moves the height by more than 2.5 % beyond what
// the noise there explains.
TEST(PairFit, TheRulesFigures) {
    EXPECT_NEAR(RunsZ({1, 1, 1, 1, -1, -1, -1, -1}), -2.29, 0.005);
    const struct {
        double height, u;
        FitFault fault;
    } precision[] = {{10, 15, FitFault::Uncertain},
                     {10, 10, FitFault::Uncertain},
                     {10, 0.3, FitFault::Imprecise},
                     {10, 0.2, FitFault::None}};
    for (const auto& c : precision)
        EXPECT_EQ(JudgeUncertainty(1, c.height, c.u).fault, c.fault) << c.height << " ± " << c.u;
    FittedPeak a, b;
    a.apexTime = 5, a.halfWidth = 0.05, b.apexTime = 5.1, b.halfWidth = 0.07;
    EXPECT_NEAR(Resolution(a, b), 0.983, 0.0005);
    // The signal's top beside the fitted one, carried to the height: the mean residual over the
    // top less twice the noise of a mean of that many points, of either sign; refused beyond
    // 2.5 % of the height.
    const struct {
        double mean, height, noise;
        int points;
        double shift;
        bool refused;
    } tops[] = {
        {3.0, 100, 0.1, 16, 2.95, true},   // 3 % beyond a tiny noise
        {2.0, 100, 0.1, 16, 1.95, false},  // under 2.5 %
        {3.0, 100, 2.0, 4, 1.0, false},    // the noise of four points explains two of it
        {-4.0, 100, 1.0, 4, 3.0, true},    // the signal's top below the fitted one
        {0.5, 100, 1.0, 4, 0.0, false},    // all of it noise
    };
    for (const auto& c : tops) {
        const double shift = TopShift(c.mean, c.noise, c.points);
        EXPECT_NEAR(shift, c.shift, 1e-12) << c.mean << " of " << c.height << ", noise " << c.noise;
        EXPECT_EQ(JudgeTop(0, shift, c.height).fault == FitFault::TopMisfit, c.refused) << c.mean;
    }
}

// Fits that show the rules at work on a run: seven peaks where a region takes six, refused
// naming the cap; the apex time printed is the fitted curve's maximum, not the EMG's centre;
// and a noise-free pair stored in whole units is fitted, its noise the step over √12.
TEST(PairFit, TheCapTheApexAndTheQuantum) {
    auto gauss = [](double t, double at, double sigma) {
        return std::exp(-0.5 * std::pow((t - at) / sigma, 2));
    };
    const double tall[] = {600, 800, 700, 1000, 900, 650, 750};
    const Chromatogram seven = Sampled(
        [&](double t) {
            double y = 50;
            for (int k = 0; k < 7; ++k) y += tall[k] * gauss(t, 5 + 0.08 * k, 0.02);
            return y;
        },
        0.004);
    const PeakWindow crowded[2] = {{5.24, 0.02}, {5.32, 0.02}};
    const PairFit capped = FitPair(seven, crowded);
    EXPECT_FALSE(capped.ok);
    EXPECT_NE(capped.message.find("уже 6 пиков, больше подгонка не берет"), std::string::npos)
        << capped.message;

    EmgPair p;  // σ 0.02, τ 0.014 by default
    const std::pair<double, double> mode = p.Mode();
    const double offset = mode.first, top = mode.second;
    const Chromatogram pair = Sampled(
        [&](double t) {
            return std::round(50 + 1000 *
                                       (EmgShape(t, 5 - offset, p.sigma, p.tau) +
                                        EmgShape(t, 5.0977 - offset, p.sigma, p.tau)) /
                                       top);
        },
        0.004);
    const PeakWindow w[2] = {{5, 0.0244}, {5.0977, 0.0244}};
    EXPECT_NEAR(BaselineNoise(pair), 1 / std::sqrt(12.0), 1e-12);
    const PairFit f = FitPair(pair, w);
    ASSERT_TRUE(f.ok) << f.message;
    EXPECT_NEAR(f.peak[0].apexTime, 5.000, 0.0005);
    EXPECT_NEAR(f.peak[1].apexTime, 5.0977, 0.0005);
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(f.peak[k].height, 1000, 5);
}

// What the data cannot tell, carried into a height's u as stated: the model's own variance counts
// the residual's independent stretches (its runs of one sign) and never falls below the noise;
// another family's height enters as its difference weighted by its likeness, the largest such
// shift kept and half of it in u.
TEST(PairFit, WhatTheDataCannotTellIsInU) {
    std::vector<double> runs(100), alternating(100);
    for (int i = 0; i < 100; ++i) runs[i] = (i / 10) % 2 ? -1 : 1, alternating[i] = i % 2 ? -1 : 1;
    const struct {
        const std::vector<double>* residual;
        double noise, variance;
    } variances[] = {
        {&runs, 0.5, 5.0},         // ten runs of ten: a fifth of the points independent
        {&alternating, 0.5, 1.0},  // every point its own
        {&alternating, 2.0, 4.0},  // a misfit below the noise is the noise's
    };
    for (const auto& c : variances)
        EXPECT_NEAR(ModelVariance(100, 100, *c.residual, c.noise), c.variance, 1e-12) << c.noise;

    auto fitOf = [](double height) {
        PairFit f;
        f.peak[0].height = height, f.peak[0].component = 0;
        f.components = {f.peak[0]};
        return f;
    };
    PairFit fit = fitOf(100);
    fit.peak[0].u = 3;
    TakeOtherFamily(fit, fitOf(110), 0.5, 1);  // half alike: a shift of 5
    TakeOtherFamily(fit, fitOf(96), 1.0, 1);   // wholly alike, but a smaller shift
    EXPECT_DOUBLE_EQ(fit.peak[0].shapeShift, 5);
    AddShapeUncertainty(fit, 1);
    EXPECT_DOUBLE_EQ(fit.peak[0].u, std::hypot(3.0, 2.5));
    EXPECT_DOUBLE_EQ(fit.components[0].u, fit.peak[0].u);
}

// A narrow shoulder of 250 on the flank of a peak of 1000, as close as the curvature smoothed
// over a quarter of the half-height width parts it, is seeded as a peak of its own.
TEST(PairFit, AShoulderIsSeeded) {
    auto gauss = [](double t, double at, double sigma) {
        return std::exp(-0.5 * std::pow((t - at) / sigma, 2));
    };
    for (double apart : {0.035, 0.04}) {
        SCOPED_TRACE("a shoulder " + std::to_string(apart) + " min before the apex");
        std::mt19937 random(5);
        std::normal_distribution<double> noise(0, 2);
        const Chromatogram c = Sampled(
            [&](double t) {
                return 50 + 1000 * gauss(t, 5, 0.02) + 250 * gauss(t, 5 - apart, 0.01) +
                       noise(random);
            },
            0.004);
        const std::vector<double> found =
            CurvaturePeaks(c, PointsBetween(c, 4.7, 5.3), 2, 2.3548 * 0.02);
        EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                                [&](double t) { return std::fabs(t - (5 - apart)) < 0.01; }))
            << found.size() << " found";
    }
}
// A small neighbour that stands as a maximum of the signal beside a pair whose shape no family
// describes (two triangles) stays a component of its own, though its share of the residual
// would not pay for its parameters against the pair's misfit.
TEST(PairFit, ANeighbourThatStandsAloneStays) {
    auto triangle = [](double t, double at) { return std::max(0.0, 1 - std::fabs(t - at) / 0.05); };
    for (double height : {20.0, 40.0}) {
        SCOPED_TRACE("a neighbour of " + std::to_string(height));
        const Chromatogram c = Sampled(
            [&](double t) {
                return 50 + 1000 * (triangle(t, 5) + triangle(t, 5.08)) +
                       height * std::exp(-0.5 * std::pow((t - 5.16) / 0.02, 2)) +
                       2 * std::sin(977 * t);
            },
            0.004);
        const PeakWindow w[2] = {{5, 0.02}, {5.08, 0.02}};
        const PairFit f = FitPair(c, w);
        ASSERT_TRUE(f.ok) << f.message;
        ASSERT_EQ(f.components.size(), 3u);
        EXPECT_NEAR(f.components[2].apexTime, 5.16, 0.01);
    }
}
