#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "calibbuilder.h"
#include "fitted.h"
#include "fperror.h"
#include "numberread.h"
#include "numbertext.h"
#include "test_table.h"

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

// The solver's answer on given lines: the concentrations, and the out-of-range message as
// the status bar shows it (Windows-1251), or empty.
struct Solution {
    bool ok = false;
    double c1 = 0, c2 = 0;
    std::string status;
};
Solution SolveOn(const CalibLines& k, int straight, double h1, double h2) {
    Solution s;
    s.ok = SolveOnLines(k, straight == 1, h1, h2, s.c1, s.c2);
    if (s.ok && SolutionOutside(k, s.c1, s.c2)) s.status = kOutOfRange.str();
    return s;
}

struct Result {
    std::string c1, c2, status;
    Solution solved;
};

// The table fitted as the calculation fits it, and solved on its lines.
Result Solve(TestTable& g, CalibBuilder& t, int straight, double h1, double h2) {
    t.LoadCalib(ReadCalibRows(g.Table()));
    EXPECT_TRUE(t.FitLine(0));
    EXPECT_TRUE(t.FitLine(1));
    const FittedCalibration fitted = FitCalibration(g.Table());
    EXPECT_TRUE(fitted.Ok());
    const Solution s = SolveOn(fitted.Lines(), straight, h1, h2);
    EXPECT_TRUE(s.ok);
    return {FixedText(s.c1, 2, kPointStyle, 4), FixedText(s.c2, 2, kPointStyle, 4), s.status, s};
}

// The lines of the table with both straight lines given by hand.
CalibLines HandLines(const FittedCalibration& f, double s1, double i1, double s2, double i2) {
    CalibLines k = f.Lines();
    k.slope[0] = s1, k.intercept[0] = i1, k.slope[1] = s2, k.intercept[1] = i2;
    return k;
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
    TestTable g(Exact());
    CalibBuilder t;
    t.LoadCalib(ReadCalibRows(g.Table()));
    ASSERT_TRUE(t.FitLine(0));
    ASSERT_TRUE(t.FitLine(1));
    EXPECT_NEAR(t.Slope(0), 2, 1e-12);
    EXPECT_NEAR(t.Intercept(0), 10, 1e-12);
    EXPECT_NEAR(t.Slope(1), 1, 1e-12);
    EXPECT_NEAR(t.Intercept(1), 5, 1e-12);
    EXPECT_LT(t.MaxDev(0), 1e-9);
    EXPECT_LT(t.MaxDev(1), 1e-9);
    EXPECT_EQ(t.RatioMin(), 0.5);
    EXPECT_EQ(t.RatioMax(), 3);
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
        TestTable g(c.skewed ? Skewed() : Exact());
        CalibBuilder t;
        Result r = Solve(g, t, c.straight, c.h1, c.h2);
        EXPECT_EQ(r.c1, c.c1) << c.h1 << " straight=" << c.straight;
        EXPECT_EQ(r.c2, c.c2) << c.h1 << " straight=" << c.straight;
        EXPECT_EQ(r.status, c.outOfRange ? kOutOfRange.str() : "");
    }
}

TEST(Solver, SkewedTableCoefficientsAndWorstDeviation) {
    TestTable g(Skewed());
    CalibBuilder t;
    t.LoadCalib(ReadCalibRows(g.Table()));
    ASSERT_TRUE(t.FitLine(0));
    EXPECT_NEAR(t.Slope(0), 2.3729, 1e-4);
    EXPECT_NEAR(t.Intercept(0), 9.6441, 1e-4);
    EXPECT_NEAR(t.MaxDev(0), 2.7845, 1e-4);
}

TEST(Solver, EqualRatiosGiveNoLineAndChangeNothing) {
    TestTable g({{"1", "10", "2", "5"}, {"1", "12", "2", "7"}});
    CalibBuilder t;
    t.LoadCalib(ReadCalibRows(g.Table()));
    EXPECT_FALSE(t.FitLine(0));
    EXPECT_FALSE(t.FitLine(1));
    for (int k : {0, 1}) EXPECT_EQ(t.Slope(k), 0);
    for (int k : {0, 1}) EXPECT_EQ(t.Intercept(k), 0);
}

TEST(Solver, BrokenLineOutsideTheRangeExtrapolatesWithTheNearestEndSegment) {
    TestTable g(Skewed());  // H1 / C1: 11, 12, 14, 17 at C2 / C1 0.5, 1, 2, 3
    CalibBuilder t;
    t.LoadCalib(ReadCalibRows(g.Table()));
    double s, i;
    EXPECT_FALSE(t.SegmentLine(5, s, i, 0.0));  // above RatioMax: the last two points
    EXPECT_DOUBLE_EQ(s, 3);
    EXPECT_DOUBLE_EQ(i, 8);
    EXPECT_FALSE(t.SegmentLine(0.2, s, i, 0.0));  // below RatioMin: the first two points
    EXPECT_DOUBLE_EQ(s, 2);
    EXPECT_DOUBLE_EQ(i, 10);
    EXPECT_TRUE(t.SegmentLine(0.5, s, i, 0.0));  // RatioMin itself: the first pair again
    EXPECT_DOUBLE_EQ(s, 2);
    EXPECT_TRUE(t.SegmentLine(1.5, s, i, 1.0));  // bracketed by the ratios 1 and 2
    EXPECT_DOUBLE_EQ(s, 1);
    EXPECT_DOUBLE_EQ(i, 5);
}

namespace {
using Rows = std::vector<std::vector<std::string>>;

// Ten mixtures whose sensitivities bend with the ratio, heights rounded as a lab writes them;
// the top of the range is the row (0,5 9,80 2 10,76).
Rows TenRows() {
    return {{"5", "50.40", "0.5", "3.10"},   {"4", "40.90", "0.8", "4.47"},
            {"3", "31.30", "1", "5.40"},     {"2.5", "26.60", "1.2", "6.33"},
            {"2", "21.90", "1.4", "7.25"},   {"1.5", "17.05", "1.5", "7.68"},
            {"1.2", "14.20", "1.6", "8.21"}, {"1", "12.30", "1.8", "9.15"},
            {"0.8", "10.60", "1.9", "9.70"}, {"0,5", "9,80", "2", "10,76"}};
}
// A table whose first component's sensitivity turns at C2 / C1 = 1: H1 / C1 = 10 + 2 x below
// it, 12 + 4 (x - 1) above; H2 / C2 = 5 + C1 / C2 throughout.
Rows Kinked() {
    return {{"4", "42", "1", "9"},
            {"2", "22", "1", "7"},
            {"1", "12", "1", "6"},
            {"1", "16", "2", "11"},
            {"1", "20", "3", "16"}};
}
double Cell(const std::string& s) {
    return ReadCell(s);
}
}  // namespace

// Every point of the broken line lies on it: a calibration mixture measured again gives its
// own concentrations and no out-of-range message, at both ends of the range and inside it.
TEST(Solver, BrokenLineGivesEveryCalibrationRowItsOwnConcentrations) {
    const struct {
        const char* name;
        Rows rows;
    } tables[] = {{"worked example", Skewed()}, {"ten rows", TenRows()}, {"kinked", Kinked()}};
    for (const auto& table : tables) {
        for (const auto& row : table.rows) {
            const double c1 = Cell(row[0]), h1 = Cell(row[1]), c2 = Cell(row[2]), h2 = Cell(row[3]);
            SCOPED_TRACE(std::string(table.name) + ", row " + row[0] + " " + row[1] + " " + row[2] +
                         " " + row[3]);
            TestTable g(table.rows);
            CalibBuilder t;
            t.LoadCalib(ReadCalibRows(g.Table()));
            ASSERT_TRUE(t.FitLine(0) && t.FitLine(1));
            const Solution r = SolveOn(FitCalibration(g.Table()).Lines(), 0, h1, h2);
            ASSERT_TRUE(r.ok);
            EXPECT_NEAR(r.c1, c1, 1e-9 * c1);
            EXPECT_NEAR(r.c2, c2, 1e-9 * c2);
            EXPECT_EQ(r.status, "");
        }
    }
}

// Just outside the range the end segments extrapolate and the message is shown; just inside
// nothing changes.
TEST(Solver, BrokenLineJustAroundTheEndsOfTheRange) {
    // Samples placed on the segment their ratio selects, beyond the ends of the range and
    // just inside them.
    const struct {
        double c1, c2;
        bool outside;
    } cases[] = {{1, 4.4, true},   {1, 3.03, true}, {1, 2.97, false},
                 {1, 0.51, false}, {1, 0.49, true}, {1, 0.2, true}};
    for (const auto& c : cases) {
        TestTable g(Skewed());
        CalibBuilder t;
        t.LoadCalib(ReadCalibRows(g.Table()));
        ASSERT_TRUE(t.FitLine(0) && t.FitLine(1));
        double s1, i1, s2, i2;
        t.SegmentLine(c.c2 / c.c1, s1, i1, 0.0);
        t.SegmentLine(c.c2 / c.c1, s2, i2, 1.0);
        const double h1 = i1 * c.c1 + s1 * c.c2, h2 = i2 * c.c2 + s2 * c.c1;
        SCOPED_TRACE("C2/C1 = " + std::to_string(c.c2 / c.c1));
        const Solution r = SolveOn(FitCalibration(g.Table()).Lines(), 0, h1, h2);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(FixedText(r.c1, 2, kPointStyle, 4), FixedText(c.c1, 2, kPointStyle, 4));
        EXPECT_EQ(FixedText(r.c2, 2, kPointStyle, 4), FixedText(c.c2, 2, kPointStyle, 4));
        EXPECT_EQ(r.status, c.outside ? kOutOfRange.str() : "");
    }
    // Above the range the last segment, H1 = 8 C1 + 3 C2 and H2 = 5 C2 + C1, gives the
    // sample at C2 / C1 = 4.4 back; the first segment would give 1.17 / 3.96.
    TestTable g(Skewed());
    CalibBuilder t;
    Result r = Solve(g, t, 0, 8 + 3 * 4.4, 5 * 4.4 + 1);
    EXPECT_EQ(r.c1, "1.00");
    EXPECT_EQ(r.c2, "4.40");
    EXPECT_EQ(r.status, kOutOfRange.str());
}

// A ratio a rounding away from a bound is on it, in the straight-line model too.
TEST(Solver, RangeEndsAreJudgedWithinTheTolerance) {
    TestTable g(Exact());
    CalibBuilder t;
    t.LoadCalib(ReadCalibRows(g.Table()));
    const struct {
        double r;
        bool outside;
    } cases[] = {{0.5 * (1 - 1e-12), false},
                 {3 * (1 + 1e-12), false},
                 {0.5 * (1 - 1e-6), true},
                 {3 * (1 + 1e-6), true},
                 {1.7, false}};
    for (const auto& c : cases) EXPECT_EQ(t.Outside(c.r), c.outside) << c.r;
}

// The concentrations shown are the model's own solution: put back into the equations of the
// coefficients they were found with (for the broken line, the segment their ratio selects),
// they give the measured heights.
TEST(Solver, ResultsSatisfyTheModelsEquations) {
    using Rows = std::vector<std::vector<std::string>>;
    const Rows impurity = {{"98", "984", "2", "108"},
                           {"95", "960", "5", "120"},
                           {"90", "920", "10", "140"},
                           {"80", "840", "20", "180"}};
    const Rows runaway = {{"1", "4.5", "0.5", "5.5"},
                          {"1", "7", "1", "7"},
                          {"1", "12", "2", "10"},
                          {"1", "17", "3", "13"}};
    // H1 = 10 C1 - 2 C2, H2 = 5 C2 - 0.5 C1
    const Rows negative = {{"2", "18", "1", "4"},
                           {"1", "8", "1", "4.5"},
                           {"1", "6", "2", "9.5"},
                           {"1", "4", "3", "14.5"}};
    struct {
        const char* name;
        Rows rows;
        double h1, h2;
        const char *c1, *c2;         // as shown, or null where only the equations are checked
        bool brokenHasNone = false;  // every segment's own solution has a negative concentration
    } cases[] = {
        {"impurity, first row", impurity, 984, 108, "98.00", "2.00"},
        {"impurity, second row", impurity, 960, 120, "95.00", "5.00"},
        {"cross terms that run away", runaway, 9.5, 8.5, "1.00", "1.50"},
        {"negative slopes", negative, 14, 14, "2.00", "3.00"},
        {"pure first component", Exact(), 20, 2, "2.00", "0.00"},
        {"pure second component", Exact(), 6, 15, "0.00", "3.00"},
        {"exact table", Exact(), 26, 17, "2.00", "3.00"},
        {"exact table, low ratio", Exact(), 40, 9, "3.79", "1.04"},
        {"skewed table", Skewed(), 26, 17, nullptr, nullptr},
        {"skewed table, high ratio", Skewed(), 13, 40, nullptr, nullptr, true},
        {"skewed table, off the table", Skewed(), 500, 3, nullptr, nullptr, true},
    };
    for (auto& c : cases) {
        for (int straight : {1, 0}) {
            TestTable g(c.rows);
            SCOPED_TRACE(std::string(c.name) + (straight ? ", straight" : ", broken"));
            if (!straight && c.brokenHasNone) {
                EXPECT_FALSE(SolveOn(FitCalibration(g.Table()).Lines(), 0, c.h1, c.h2).ok);
                continue;
            }
            CalibBuilder t;
            Result r = Solve(g, t, straight, c.h1, c.h2);
            if (c.c1) {  // a zero may come out of the fit's rounding as -0.00
                EXPECT_EQ(r.c1 == "-0.00" ? "0.00" : r.c1, c.c1);
                EXPECT_EQ(r.c2 == "-0.00" ? "0.00" : r.c2, c.c2);
            }
            double s1 = t.Slope(0), i1 = t.Intercept(0), s2 = t.Slope(1), i2 = t.Intercept(1);
            if (!straight) {
                double ratio = r.solved.c1 != 0 ? r.solved.c2 / r.solved.c1 : HUGE_VAL;
                t.SegmentLine(ratio, s1, i1, 0.0);
                t.SegmentLine(ratio, s2, i2, 1.0);
            }
            const double c1 = r.solved.c1, c2 = r.solved.c2;
            EXPECT_NEAR(i1 * c1 + s1 * c2, c.h1, 1e-9 * std::fabs(c.h1));
            EXPECT_NEAR(i2 * c2 + s2 * c1, c.h2, 1e-9 * std::fabs(c.h2));
        }
    }
}

TEST(Solver, ASingularSystemIsRefusedAndChangesNothing) {
    // i1 i2 = s1 s2: the two heights cannot tell the components apart
    TestTable g({{"1", "5", "0.5", "5"}, {"1", "6", "1", "6"}, {"1", "8", "2", "8"}});
    for (int straight : {1, 0}) {
        const FittedCalibration f = FitCalibration(g.Table());
        ASSERT_TRUE(f.Ok());
        EXPECT_FALSE(SolveOn(f.Lines(), straight, 7, 6.9).ok) << straight;
    }
}

TEST(Solver, BrokenLineWithoutAConsistentSegmentIsRefused) {
    // Each segment's solution has a ratio that selects the other segment: 2.19 for the
    // lower one, which ends at 2, and 1.77 for the upper one, which starts there.
    TestTable g({{"1", "7", "1", "21"}, {"1", "5", "2", "11"}, {"1", "6", "3", "18"}});
    const FittedCalibration f = FitCalibration(g.Table());
    ASSERT_TRUE(f.Ok());
    EXPECT_FALSE(SolveOn(f.Lines(), 0, 33, 65).ok);
    EXPECT_TRUE(SolveOn(f.Lines(), 1, 33, 65).ok);  // the straight line has its solution
}

TEST(Solver, ZeroSlopeRefusesAndKeepsResultsAndStatus) {
    TestTable g(Exact());
    const FittedCalibration f = FitCalibration(g.Table());
    double c1 = 7, c2 = 8;
    EXPECT_FALSE(SolveOnLines(HandLines(f, 1e-39, 10, 1, 5), true, 26, 17, c1, c2));
    EXPECT_EQ(c1, 7);
    EXPECT_EQ(c2, 8);
}

TEST(Solver, FloatingPointErrorsEndTheCommandWithThePlatformText) {
    {  // a zero height: the deviation divides by it
        auto rows = Exact();
        rows.push_back({"1", "0", "4", "20"});
        TestTable g(rows);
        CalibBuilder t;
        t.LoadCalib(ReadCalibRows(g.Table()));
        EXPECT_EQ(ErrorOf([&] { t.FitLine(0); }), "Floating point division by zero");
    }
    {  // the two smallest ratios are equal and the broken line needs the first segment
        TestTable g({{"1", "12", "1", "6"}, {"2", "26", "2", "12"}, {"1", "14", "2", "11"}});
        const FittedCalibration f = FitCalibration(g.Table());
        double c1 = 7, c2 = 8;
        EXPECT_EQ(ErrorOf([&] { SolveOnLines(f.Lines(), false, 40, 9, c1, c2); }),
                  "Floating point division by zero");
        EXPECT_EQ(c1, 7);
    }
    {  // a height so large that the solution overflows
        TestTable g(Exact());
        const FittedCalibration f = FitCalibration(g.Table());
        double c1 = 7, c2 = 8;
        EXPECT_EQ(ErrorOf([&] { SolveOnLines(HandLines(f, 2, 10, 1, 5), true, 1e308, 1, c1, c2); }),
                  "Floating point overflow");
        EXPECT_EQ(c1, 7);
    }
    {  // an overflowing quotient
        TestTable g({{"1e-30", "1e300", "1", "1"}, {"1", "1", "2", "1"}});
        CalibBuilder t;
        EXPECT_EQ(ErrorOf([&] { t.LoadCalib(ReadCalibRows(g.Table())); }),
                  "Floating point overflow");
    }
}

namespace {
// The rows with every concentration multiplied by cScale and every height by hScale.
Rows Scaled(const Rows& rows, double cScale, double hScale) {
    Rows out;
    char buf[64];
    for (const auto& row : rows) {
        std::vector<std::string> cells;
        for (std::size_t k = 0; k < 4; ++k) {
            std::snprintf(buf, sizeof buf, "%.17g", Cell(row[k]) * (k % 2 ? hScale : cScale));
            cells.push_back(buf);
        }
        out.push_back(cells);
    }
    return out;
}
}  // namespace

// Nothing in the calculation depends on the units the lab writes its numbers in: the same
// table in milligrams or in tonnes, the heights in volts or microvolts, give the same digits.
TEST(Solver, ResultsDoNotDependOnTheUnits) {
    for (int straight : {1, 0}) {
        TestTable g(Scaled(Exact(), 1000, 0.001));
        CalibBuilder t;
        Result r = Solve(g, t, straight, 0.026, 0.017);
        EXPECT_EQ(r.c1, "2000.00") << straight;
        EXPECT_EQ(r.c2, "3000.00") << straight;
    }
    const struct {
        const char* name;
        Rows rows;
        double h1, h2;
    } cases[] = {{"exact", Exact(), 26, 17},     {"exact, low ratio", Exact(), 40, 9},
                 {"skewed", Skewed(), 26, 17},   {"skewed, high ratio", Skewed(), 13, 40},
                 {"ten rows", TenRows(), 20, 8}, {"kinked", Kinked(), 30, 20}};
    for (const auto& c : cases) {
        for (int straight : {1, 0}) {
            TestTable g0(c.rows);
            const Solution r0 = SolveOn(FitCalibration(g0.Table()).Lines(), straight, c.h1, c.h2);
            for (double scale : {1e-6, 1e6}) {
                SCOPED_TRACE(std::string(c.name) + (straight ? ", straight, " : ", broken, ") +
                             std::to_string(scale));
                TestTable g(Scaled(c.rows, 1, scale));
                const Solution r = SolveOn(FitCalibration(g.Table()).Lines(), straight,
                                           c.h1 * scale, c.h2 * scale);
                EXPECT_EQ(r.ok, r0.ok);  // a refusal is one in every unit too
                EXPECT_NEAR(r.c1, r0.c1, 1e-9 * std::fabs(r0.c1));
                EXPECT_NEAR(r.c2, r0.c2, 1e-9 * std::fabs(r0.c2));
                EXPECT_EQ(r.status, r0.status);
            }
        }
    }
}

// Where the rounds of substitution circle and two segments hold their own solutions (the
// first, extended below the range, at C2 / C1 = -0.24; the last at 1.17), the answer is the
// one whose ratio lies nearest H2 / H1 = 0.81.
TEST(Solver, BrokenLineTakesTheConsistentSegmentNearestTheHeightsRatio) {
    TestTable g({{"16", "5", "12", "10"},
                 {"22", "7", "26", "5"},
                 {"23", "9", "15", "15"},
                 {"28", "15", "25", "30"}});
    CalibBuilder t;
    Result r = Solve(g, t, 0, 21, 17);
    EXPECT_EQ(r.c1, "64.01");
    EXPECT_EQ(r.c2, "74.81");
    EXPECT_EQ(r.status, "");
}
