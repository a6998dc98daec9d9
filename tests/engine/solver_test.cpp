#include <gtest/gtest.h>

#include <cmath>

#include "fake_grid.h"
#include "fperror.h"
#include "numbers.h"
#include "ukmas.h"

namespace {
const AnsiString kOutOfRange = Ansi("  Отношение концентраций выходит за границы калибровки!");

std::vector<std::vector<std::string>> Exact() {
    return {{"2", "22", "1", "7"},
            {"1", "12", "1", "6"},
            {"1", "14", "2", "11"},
            {"1", "16", "3", "16"}};
}
std::vector<std::vector<std::string>> Skewed() {
    auto rows = Exact();
    rows[3][1] = "17";
    return rows;
}

struct Result {
    std::string c1, c2, status;
};

Result Solve(FakeGrid& g, ukmas& t, int straight, double h1, double h2) {
    t.LoadCalib();
    EXPECT_TRUE(t.FitLine(0));
    EXPECT_TRUE(t.FitLine(1));
    t.StraightMode = static_cast<unsigned char>(straight);
    g.status = "<untouched>";
    EXPECT_TRUE(t.SolveConc(h1, h2));
    return {FormatFixed(t.Conc1, 4, 2), FormatFixed(t.Conc2, 4, 2), g.status};
}

std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EMathError& e) {
        return e.Message.c_str();
    }
    return "none";
}
}  // namespace

TEST(Solver, ExactTableFitsItsLinesExactly) {
    FakeGrid g(Exact());
    ukmas t;
    t.LoadCalib();
    ASSERT_TRUE(t.FitLine(0));
    ASSERT_TRUE(t.FitLine(1));
    EXPECT_NEAR(t.Slope1, 2, 1e-12);
    EXPECT_NEAR(t.Intercept1, 10, 1e-12);
    EXPECT_NEAR(t.Slope2, 1, 1e-12);
    EXPECT_NEAR(t.Intercept2, 5, 1e-12);
    EXPECT_LT(t.MaxDev1, 1e-9);
    EXPECT_LT(t.MaxDev2, 1e-9);
    EXPECT_EQ(t.RatioMin, 0.5);
    EXPECT_EQ(t.RatioMax, 3);
}

TEST(Solver, WorkedExamplesInBothModels) {
    struct {
        bool skewed;
        int straight;
        double h1, h2;
        const char *c1, *c2;
        bool outOfRange;
    } cases[] = {
        {false, 1, 26, 17, "2.00", "3.00", false}, {false, 0, 26, 17, "2.00", "3.00", false},
        {false, 1, 40, 9, "3.79", "1.04", true},   {false, 0, 40, 9, "3.79", "1.04", true},
        {true, 1, 26, 17, "1.96", "3.01", false},  {true, 0, 26, 17, "2.00", "3.00", false},
    };
    for (auto& c : cases) {
        FakeGrid g(c.skewed ? Skewed() : Exact());
        ukmas t;
        Result r = Solve(g, t, c.straight, c.h1, c.h2);
        EXPECT_EQ(r.c1, c.c1) << c.h1 << " straight=" << c.straight;
        EXPECT_EQ(r.c2, c.c2) << c.h1 << " straight=" << c.straight;
        EXPECT_EQ(r.status, c.outOfRange ? kOutOfRange.str() : "");
    }
}

TEST(Solver, SkewedTableCoefficientsAndWorstDeviation) {
    FakeGrid g(Skewed());
    ukmas t;
    t.LoadCalib();
    ASSERT_TRUE(t.FitLine(0));
    EXPECT_NEAR(t.Slope1, 2.3729, 1e-4);
    EXPECT_NEAR(t.Intercept1, 9.6441, 1e-4);
    EXPECT_NEAR(t.MaxDev1, 2.7845, 1e-4);
}

TEST(Solver, EqualRatiosGiveNoLineAndChangeNothing) {
    FakeGrid g({{"1", "10", "2", "5"}, {"1", "12", "2", "7"}});
    ukmas t;
    t.LoadCalib();
    t.Slope1 = 42;
    EXPECT_FALSE(t.FitLine(0));
    EXPECT_FALSE(t.FitLine(1));
    EXPECT_EQ(t.Slope1, 42);
}

TEST(Solver, BrokenLineOutsideTheRangeUsesTheTwoSmallestRatios) {
    FakeGrid g(Exact());
    ukmas t;
    t.LoadCalib();
    double s, i;
    EXPECT_FALSE(t.SegmentLine(5, s, i, 0.0));  // above RatioMax
    EXPECT_DOUBLE_EQ(s, 2);                     // through (0.5, 11) and (1, 12)
    EXPECT_DOUBLE_EQ(i, 10);
    EXPECT_TRUE(t.SegmentLine(0.5, s, i, 0.0));  // RatioMin itself: the first pair again
    EXPECT_DOUBLE_EQ(s, 2);
    EXPECT_TRUE(t.SegmentLine(1.5, s, i, 1.0));  // bracketed by the ratios 1 and 2
    EXPECT_DOUBLE_EQ(s, 1);
    EXPECT_DOUBLE_EQ(i, 5);
}

TEST(Solver, AlwaysTwentyRounds) {
    FakeGrid g(Skewed());
    ukmas t;
    t.LoadCalib();
    t.FitLine(0);
    t.FitLine(1);
    t.StraightMode = 1;
    ASSERT_TRUE(t.SolveConc(26, 17));
    auto rounds = [&](int n) {
        double r = 17.0 / 26, c1 = 0, c2 = 0;
        for (int k = 0; k < n; ++k) {
            c1 = 26 / (t.Slope1 * r + t.Intercept1);
            c2 = 17 / (t.Slope2 / r + t.Intercept2);
            r = c2 / c1;
        }
        return std::pair(c1, c2);
    };
    EXPECT_EQ(std::pair(t.Conc1, t.Conc2), rounds(20));
    EXPECT_NE(rounds(19), rounds(20));
}

TEST(Solver, ZeroSlopeRefusesAndKeepsResultsAndStatus) {
    FakeGrid g(Exact());
    ukmas t;
    t.LoadCalib();
    t.Slope1 = 1e-39, t.Intercept1 = 10, t.Slope2 = 1, t.Intercept2 = 5;
    t.StraightMode = 1;
    t.Conc1 = 7;
    EXPECT_FALSE(t.SolveConc(26, 17));
    EXPECT_EQ(t.Conc1, 7);
    EXPECT_EQ(g.status, "<untouched>");
}

TEST(Solver, FloatingPointErrorsEndTheCommandWithThePlatformText) {
    {  // a zero height: the deviation divides by it
        auto rows = Exact();
        rows.push_back({"1", "0", "4", "20"});
        FakeGrid g(rows);
        ukmas t;
        t.LoadCalib();
        EXPECT_EQ(ErrorOf([&] { t.FitLine(0); }), "Floating point division by zero");
    }
    {  // the two smallest ratios are equal and the broken line needs the first segment
        FakeGrid g({{"1", "12", "1", "6"}, {"2", "26", "2", "12"}, {"1", "14", "2", "11"}});
        ukmas t;
        t.LoadCalib();
        t.StraightMode = 0;
        t.Conc1 = 7;
        EXPECT_EQ(ErrorOf([&] { t.SolveConc(40, 9); }), "Floating point division by zero");
        EXPECT_EQ(t.Conc1, 7);
    }
    {  // a zero divisor s1 * r + i1
        FakeGrid g(Exact());
        ukmas t;
        t.LoadCalib();
        t.Slope1 = -10, t.Intercept1 = 10, t.Slope2 = 1, t.Intercept2 = 5;
        t.StraightMode = 1;
        EXPECT_EQ(ErrorOf([&] { t.SolveConc(1, 1); }), "Floating point division by zero");
        EXPECT_EQ(g.status, "<untouched>");
    }
    {  // an overflowing quotient
        FakeGrid g({{"1e-30", "1e300", "1", "1"}, {"1", "1", "2", "1"}});
        ukmas t;
        EXPECT_EQ(ErrorOf([&] { t.LoadCalib(); }), "Floating point overflow");
    }
}
