// The uncertainty of results: the check values computed by hand from the guides' formulas,
// and the formula against a simulation of the same model.
#include "uncertainty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "calculate.h"
#include "calibbuilder.h"

namespace {
CalibTable Table(const std::vector<std::array<double, 4>>& rows) {
    CalibTable t;
    char buf[40];
    for (const auto& r : rows) {
        CalibTable::Row cells;
        for (std::size_t k = 0; k < 4; ++k) {
            std::snprintf(buf, sizeof buf, "%.17g", r[k]);
            cells[k] = buf;
        }
        t.rows.push_back(cells);
    }
    return t;
}

const std::vector<std::array<double, 4>> kSix = {{20, 41.83, 5, 11.45},  {20, 42.78, 10, 19.13},
                                                 {10, 23.07, 10, 16.90}, {10, 25.77, 20, 32.06},
                                                 {5, 16.10, 20, 30.75},  {15, 34.43, 15, 25.63}};
const std::vector<std::array<double, 4>> kSkewed = {
    {2, 22, 1, 7}, {1, 12, 1, 6}, {1, 14, 2, 11}, {1, 17, 3, 16}};
}  // namespace

TEST(Uncertainty, CheckValues) {
    const struct {
        const char* name;
        std::vector<std::array<double, 4>> rows;
        double h1, h2;
        bool straight;
        int m;
        double c1, c2, u1, u2, U1, U2, t, correlation;
    } cases[] = {
        {"six mixtures", kSix, 30, 25, true, 1, 12.7538, 14.9757, 0.1294, 0.1376, 0.36, 0.38, 2.776,
         -0.28},
        {"six mixtures, m = 3", kSix, 30, 25, true, 3, 12.7538, 14.9757, 0.0852, 0.0920, 0.24, 0.26,
         2.776, -0.28},
        {"skewed example", kSkewed, 26, 17, true, 1, 1.9556, 3.0089, 0.0822, 0.0164, 0.35, 0.07,
         4.303, -1},
        {"skewed example, low ratio", kSkewed, 40, 9, true, 1, 3.8965, 1.0207, 0.1938, 0.0388, 0.83,
         0.17, 4.303, -1},
        {"skewed example, broken line", kSkewed, 26, 17, false, 1, 2.00, 3.00, 0.0879, 0.0176, 0.38,
         0.08, 4.303, -1},
        // Both components scatter about their lines here, so each term counts; computed
        // independently (f1 from C2/C1, f2 from C1/C2, the segment between the 4th and 5th
        // points). The correlation is not among them.
        {"six mixtures, broken line", kSix, 30, 25, false, 1, 12.8158, 14.8875, 0.1559, 0.1580,
         0.43, 0.44, 2.776, std::nan("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CalibTable table = Table(c.rows);
        const CalcOutcome r = Calculate(FitCalibration(table), std::to_string(c.h1).c_str(),
                                        std::to_string(c.h2).c_str(), c.straight);
        ASSERT_TRUE(r.ok);
        EXPECT_NEAR(r.c1, c.c1, 5e-5);
        EXPECT_NEAR(r.c2, c.c2, 5e-5);
        const UncertaintyModel model(FitCalibration(table));
        const ResultUncertainty u = model.Of(c.straight, r.c1, r.c2, c.m);
        ASSERT_TRUE(u.known) << u.reason;
        EXPECT_NEAR(u.u1, c.u1, 5e-5);
        EXPECT_NEAR(u.u2, c.u2, 5e-5);
        EXPECT_NEAR(u.U1, c.U1, 5e-3);
        EXPECT_NEAR(u.U2, c.U2, 5e-3);
        EXPECT_NEAR(u.t, c.t, 5e-4);
        if (!std::isnan(c.correlation)) {
            EXPECT_NEAR(u.correlation, c.correlation, 5e-3);
        }
        EXPECT_EQ(u.n, static_cast<int>(c.rows.size()));
    }
}

TEST(Uncertainty, WhenThereIsNoneOrNoScatter) {
    // Two points leave no degrees of freedom: no uncertainty, and why.
    const UncertaintyModel two(FitCalibration(Table({{2, 22, 1, 7}, {1, 14, 2, 11}})));
    const ResultUncertainty none = two.Of(true, 2, 3);
    EXPECT_FALSE(none.known);
    EXPECT_FALSE(none.reason.empty());
    // A calibration exactly on its lines: ± 0, which is the truth about that table.
    const UncertaintyModel exact(
        FitCalibration(Table({{2, 22, 1, 7}, {1, 12, 1, 6}, {1, 14, 2, 11}, {1, 16, 3, 16}})));
    const ResultUncertainty zero = exact.Of(true, 2, 3);
    ASSERT_TRUE(zero.known);
    EXPECT_LT(zero.U1, 1e-9);
    EXPECT_LT(zero.U2, 1e-9);
    EXPECT_EQ(PointsText(4), "n = 4 точки");
    EXPECT_EQ(PointsText(6), "n = 6 точек");
    EXPECT_EQ(PointsText(21), "n = 21 точка");
    EXPECT_EQ(PointsText(11), "n = 11 точек");
}

// The formula against the model it approximates: calibrations drawn about the fitted lines
// with their own scatter, the sample's heights with theirs, each solved exactly; the spread of
// the solutions is the standard uncertainty, to within the simulation's own error.
TEST(Uncertainty, AgreesWithASimulationOfTheSameModel) {
    const CalibTable table = Table(kSix);
    const UncertaintyModel model(FitCalibration(table));
    CalibBuilder fit;
    fit.LoadCalib(ReadCalibRows(table));
    ASSERT_TRUE(fit.FitLine(0) && fit.FitLine(1));
    const double c1 = 12.7538, c2 = 14.9757;
    const ResultUncertainty u = model.Of(true, c1, c2, 2);
    ASSERT_TRUE(u.known);
    // The scatter of each line, from the formula's own standard uncertainty of one point.
    auto scatter = [&](int k) {
        CalibBuilder t;
        t.LoadCalib(ReadCalibRows(table));
        double squares = 0;
        const double a = fit.Intercept(k), b = fit.Slope(k);
        t.Rewind();
        while (t.Next()) {
            const double x = k == 0 ? t.Current->C2byC1 : t.Current->C1byC2;
            const double y = k == 0 ? t.Current->H1byC1 : t.Current->H2byC2;
            squares += (y - a - b * x) * (y - a - b * x);
        }
        return std::sqrt(squares / (kSix.size() - 2));
    };
    const double s[2] = {scatter(0), scatter(1)};
    const double h1 = c1 * fit.Intercept(0) + c2 * fit.Slope(0),
                 h2 = c2 * fit.Intercept(1) + c1 * fit.Slope(1);
    std::mt19937 random(20261215);
    std::normal_distribution<double> normal;
    const int trials = 20000;
    double sum1 = 0, sum2 = 0, sq1 = 0, sq2 = 0;
    for (int i = 0; i < trials; ++i) {
        double line[2][2];  // intercept, slope
        for (int k = 0; k < 2; ++k) {
            double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
            for (const auto& r : kSix) {
                const double x = k == 0 ? r[2] / r[0] : r[0] / r[2];
                const double truth = (k == 0 ? fit.Intercept(0) + fit.Slope(0) * x
                                             : fit.Intercept(1) + fit.Slope(1) * x);
                const double y = truth + s[k] * normal(random);
                n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
            }
            const double det = n * sxx - sx * sx;
            line[k][0] = (sy * sxx - sx * sxy) / det;
            line[k][1] = (n * sxy - sx * sy) / det;
        }
        const double m1 = h1 + c1 * s[0] / std::sqrt(2.0) * normal(random);
        const double m2 = h2 + c2 * s[1] / std::sqrt(2.0) * normal(random);
        const double D = line[0][0] * line[1][0] - line[0][1] * line[1][1];
        const double x1 = (m1 * line[1][0] - line[0][1] * m2) / D;
        const double x2 = (line[0][0] * m2 - line[1][1] * m1) / D;
        sum1 += x1, sum2 += x2, sq1 += x1 * x1, sq2 += x2 * x2;
    }
    const double sd1 = std::sqrt(sq1 / trials - (sum1 / trials) * (sum1 / trials));
    const double sd2 = std::sqrt(sq2 / trials - (sum2 / trials) * (sum2 / trials));
    EXPECT_NEAR(sd1, u.u1, 0.05 * u.u1);
    EXPECT_NEAR(sd2, u.u2, 0.05 * u.u2);
}

// A fitted height's standard uncertainty reaches U: the part it adds to each concentration's
// variance equals the spread of the results over heights drawn at random with that u (Monte
// Carlo), the degrees of freedom grow, and heights without u leave U as it was.
TEST(Uncertainty, FittedHeightsUncertaintyReachesU) {
    const FittedCalibration fitted = FitCalibration(Table(kSix));
    const double h1 = 600, h2 = 500, uh1 = 6, uh2 = 4;
    const CalcOutcome r = SolveHeights(fitted, h1, h2, true);
    ASSERT_TRUE(r.ok);
    const ResultUncertainty calib = UncertaintyModel(fitted).Of(true, r.c1, r.c2);
    ASSERT_TRUE(calib.known);
    const ResultUncertainty u = WithHeightUncertainty(calib, fitted, true, h1, h2, uh1, uh2);
    ASSERT_TRUE(u.known && u.heights);
    std::mt19937 random(20261216);
    std::normal_distribution<double> normal;
    const int trials = 40000;
    double sum[2] = {0, 0}, squares[2] = {0, 0};
    for (int i = 0; i < trials; ++i) {
        const CalcOutcome s =
            SolveHeights(fitted, h1 + uh1 * normal(random), h2 + uh2 * normal(random), true);
        ASSERT_TRUE(s.ok);
        const double c[2] = {s.c1, s.c2};
        for (int k = 0; k < 2; ++k) sum[k] += c[k], squares[k] += c[k] * c[k];
    }
    const double of[2] = {calib.u1, calib.u2}, combined[2] = {u.u1, u.u2};
    for (int k = 0; k < 2; ++k) {
        const double mean = sum[k] / trials;
        const double simulated = squares[k] / trials - mean * mean;
        const double added = combined[k] * combined[k] - of[k] * of[k];
        EXPECT_NEAR(added, simulated, 0.03 * simulated) << "C" << k + 1;
        EXPECT_GT(combined[k], of[k]);
    }
    EXPECT_LE(u.t, calib.t);  // more degrees of freedom, never fewer
    EXPECT_NEAR(u.U1, u.t * u.u1, 1e-12);
    EXPECT_NE(UncertaintyBasis(u).find("с неопределенностью высот подгонки"), std::string::npos);
    // Heights typed by hand have no u: the calibration's U stands.
    const ResultUncertainty typed = WithHeightUncertainty(calib, fitted, true, h1, h2, 0, 0);
    EXPECT_FALSE(typed.heights);
    EXPECT_EQ(typed.U1, calib.U1);
    EXPECT_EQ(typed.U2, calib.U2);
}

// Welch–Satterthwaite over fourth powers: with four rows (2 degrees) and the heights adding as
// much variance as the calibration leaves, the degrees are 2·(√2)⁴ = 8 and t = 2,31 (as
// squares would give 4 and 2,78). Either height's u alone reaches U.
TEST(Uncertainty, HeightsDegreesAndEitherHeightAlone) {
    const FittedCalibration fitted = FitCalibration(Table(kSkewed));
    const double h1 = 15, h2 = 10;
    const CalcOutcome r = SolveHeights(fitted, h1, h2, true);
    ASSERT_TRUE(r.ok);
    const ResultUncertainty calib = UncertaintyModel(fitted).Of(true, r.c1, r.c2);
    ASSERT_TRUE(calib.known);
    ASSERT_EQ(calib.n, 4);
    // What the heights' u alone gives each concentration.
    ResultUncertainty bare = calib;
    bare.u1 = bare.u2 = 1e-300;
    const ResultUncertainty alone = WithHeightUncertainty(bare, fitted, true, h1, h2, 0.5, 0.4);
    ResultUncertainty equal = calib;
    equal.u1 = alone.u1, equal.u2 = alone.u2;
    const ResultUncertainty both = WithHeightUncertainty(equal, fitted, true, h1, h2, 0.5, 0.4);
    EXPECT_NEAR(both.u1, std::sqrt(2.0) * equal.u1, 1e-9 * both.u1);
    EXPECT_NEAR(both.t, 2.306, 0.001);
    for (const auto& [u1, u2] : {std::pair{5.0, 0.0}, {0.0, 5.0}}) {
        const ResultUncertainty one = WithHeightUncertainty(calib, fitted, true, h1, h2, u1, u2);
        EXPECT_TRUE(one.heights) << u1 << " " << u2;
        EXPECT_GT(one.U1, calib.U1) << u1 << " " << u2;
        EXPECT_GT(one.U2, calib.U2) << u1 << " " << u2;
    }
}
