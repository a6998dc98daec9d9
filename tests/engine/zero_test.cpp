// The zero test at its bound: a magnitude not above the smallest normal float is zero for the
// concentrations and the determinant; a slope is zero only below it.
#include <gtest/gtest.h>

#include <cmath>

#include "calibbuilder.h"

namespace {
const double kBelow = std::nextafter(kZero, 0.0), kAbove = std::nextafter(kZero, 1.0);

// The determinant of the first component's line, computed as the fit does.
double Determinant(double x1, double x2) {
    double sx = 0, sxx = 0;
    for (double x : {x1, x2}) sx += x, sxx += x * x;
    return 2 * sxx - sx * sx;
}
}  // namespace

TEST(ZeroThreshold, ConcentrationsNotAboveTheBoundAreZero) {
    struct {
        double c;
        bool kept;
    } cases[] = {{kZero, false}, {-kZero, false}, {kBelow, false}, {kAbove, true}, {-kAbove, true}};
    for (auto& c : cases) {
        for (int which : {1, 2}) {
            CalibBuilder t;
            t.AddRow(which == 1 ? c.c : 1, 1, which == 2 ? c.c : 1, 1);
            EXPECT_EQ(t.Count, c.kept ? 1 : 0) << c.c << " as C" << which;
        }
    }
}

TEST(ZeroThreshold, ADeterminantNotAboveTheBoundGivesNoLine) {
    // Two ratios whose determinant is the bound itself, exactly.
    const double a = 8.271806125530277e-25, b = 1.0842104439124168e-19;
    ASSERT_EQ(Determinant(a, b), kZero);
    struct {
        double b;
        bool fitted;
    } cases[] = {{b, false}, {b * 0.999, false}, {b * 1.001, true}};
    for (auto& c : cases) {
        CalibBuilder t;
        t.AddRow(1, 10, a, 5);
        t.AddRow(1, 12, c.b, 6);
        t.Close();
        EXPECT_EQ(t.FitLine(0), c.fitted) << Determinant(a, c.b);
    }
}

TEST(ZeroThreshold, ASlopeIsZeroOnlyBelowTheBound) {
    struct {
        double s;
        bool solved;
    } cases[] = {{kZero, true}, {-kZero, true}, {kAbove, true}, {kBelow, false}, {-kBelow, false}};
    for (auto& c : cases) {
        for (int which : {1, 2}) {
            const CalibPoint points[] = {{0.5, 11, 2, 7}, {1, 12, 1, 6}};
            const CalibLines k{points, 2, 0.5, 1, {which == 1 ? c.s : 2, which == 2 ? c.s : 1},
                               {10, 5}};
            double c1 = 0, c2 = 0;
            EXPECT_EQ(SolveOnLines(k, true, 26, 17, c1, c2), c.solved)
                << c.s << " as slope " << which;
        }
    }
}
