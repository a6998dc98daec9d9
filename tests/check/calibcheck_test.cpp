// The calibration checked against its own standards: back-calculated and predicted without
// each row, both models, rows left out, tables too small to leave a row out.
#include "calibcheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {
CalibTable Table(const std::vector<std::vector<const char*>>& rows) {
    CalibTable t;
    for (const auto& r : rows) {
        CalibTable::Row cells;
        for (std::size_t k = 0; k < 4; ++k) cells[k] = r[k];
        t.rows.push_back(cells);
    }
    return t;
}
// The check of a table against the calibration fitted from it.
CalibrationCheck Check(const CalibTable& t, bool straight, double tolerance = kDefaultTolerance) {
    return CheckCalibration(FitCalibration(t), straight, tolerance);
}
const std::vector<std::vector<const char*>> kSkewed = {
    {"2", "22", "1", "7"}, {"1", "12", "1", "6"}, {"1", "14", "2", "11"}, {"1", "17", "3", "16"}};
}  // namespace

// The worked example with the straight line, every value computed independently (one least-
// squares line per component, the 2×2 system solved by hand); row 4 without itself is 10.4 %
// off in C1, beyond a 10 % tolerance.
TEST(CalibrationCheck, TheWorkedExampleWithTheStraightLine) {
    const CalibrationCheck c = Check(Table(kSkewed), true, 10);
    ASSERT_EQ(c.rows.size(), 4u);
    const struct {
        double back[2], loo[2];
    } want[] = {{{2.036969, 0.992606}, {2.094340, 0.981132}},
                {{0.998152, 1.000370}, {0.997135, 1.000573}},
                {{0.957486, 2.008503}, {0.940507, 2.011899}},
                {{1.025878, 2.994824}, {1.104167, 2.979167}}};
    for (std::size_t i = 0; i < 4; ++i) {
        const CheckedRow& r = c.rows[i];
        SCOPED_TRACE(r.row);
        EXPECT_EQ(r.row, static_cast<int>(i) + 1);
        ASSERT_TRUE(r.back && r.loo) << r.message;
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(r.backC[k], want[i].back[k], 1e-6);
            EXPECT_NEAR(r.looC[k], want[i].loo[k], 1e-6);
            EXPECT_NEAR(r.backDev[k], 100 * (want[i].back[k] - r.typed[k]) / r.typed[k], 1e-4);
        }
    }
    EXPECT_NEAR(c.rows[3].looDev[0], 10.417, 1e-3);
    EXPECT_TRUE(c.rows[3].outside);
    EXPECT_EQ(c.rows[3].message, "вне допуска");
    EXPECT_FALSE(c.rows[0].outside);
    EXPECT_FALSE(c.AllWithin());
    EXPECT_TRUE(Check(Table(kSkewed), true).AllWithin());  // 15 %
}

// The broken line gives every mixture back exactly; without itself a mixture is predicted by
// its neighbours' segment, an end one by the segment extrapolated.
TEST(CalibrationCheck, TheBrokenLineGivesEachRowBack) {
    const CalibrationCheck c = Check(Table(kSkewed), false);
    ASSERT_EQ(c.rows.size(), 4u);
    for (const CheckedRow& r : c.rows) {
        SCOPED_TRACE(r.row);
        ASSERT_TRUE(r.back && r.loo) << r.message;
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(r.backC[k], r.typed[k], 1e-9);
            EXPECT_NEAR(r.backDev[k], 0, 1e-7);
            EXPECT_TRUE(std::isfinite(r.looC[k]));
        }
    }
    // Not all predictions are the mixtures themselves: the check tests the broken line too.
    double worst = 0;
    for (const CheckedRow& r : c.rows) worst = std::max(worst, std::fabs(r.looDev[0]));
    EXPECT_GT(worst, 1);
}

// A row left out is not in the calibration, so both pairs are the same; a row with a gap is no
// row of the check; a table of two rows cannot be checked without one of them.
TEST(CalibrationCheck, RowsLeftOutIncompleteAndTooFew) {
    CalibTable t = Table({{"2", "22", "1", "7"},
                          {"1", "12", "1", "6"},
                          {"1", "", "2", "11"},
                          {"1", "14", "2", "11"},
                          {"1", "17", "3", "16"}});
    t.Exclude(4);
    const CalibrationCheck c = Check(t, true);
    ASSERT_EQ(c.rows.size(), 4u);
    EXPECT_EQ(c.rows[2].row, 4);
    const CheckedRow& out = c.rows[3];
    EXPECT_EQ(out.row, 5);
    EXPECT_TRUE(out.excluded);
    EXPECT_EQ(out.message.substr(0, 18), "исключена");
    for (int k = 0; k < 2; ++k) EXPECT_EQ(out.backC[k], out.looC[k]);

    const CalibrationCheck three = Check(Table({kSkewed[0], kSkewed[1], kSkewed[2]}), true);
    ASSERT_EQ(three.rows.size(), 3u);
    for (const CheckedRow& r : three.rows) EXPECT_TRUE(r.back && r.loo) << r.message;

    const CalibrationCheck two = Check(Table({kSkewed[0], kSkewed[1]}), true);
    ASSERT_EQ(two.rows.size(), 2u);
    for (const CheckedRow& r : two.rows) {
        EXPECT_TRUE(r.back);
        EXPECT_FALSE(r.loo);
        EXPECT_EQ(r.message, "без строки: Слишком мало данных для калибровки!");
    }
}

// A row left out of the calibration stays out of every other row's calibration without
// itself: row 3's prediction is that of the table with the left-out row deleted.
TEST(CalibrationCheck, ARowLeftOutStaysOutOfEveryOtherRowsPrediction) {
    CalibTable t = Table({kSkewed[0], {"1", "30", "1", "3"}, kSkewed[1], kSkewed[2], kSkewed[3]});
    t.Exclude(1);
    const CalibrationCheck with = Check(t, true);
    const CalibrationCheck without = Check(Table(kSkewed), true);
    ASSERT_EQ(with.rows.size(), 5u);
    const CheckedRow& third = with.rows[2];
    ASSERT_EQ(third.row, 3);
    ASSERT_TRUE(third.loo);
    for (int k = 0; k < 2; ++k) EXPECT_DOUBLE_EQ(third.looC[k], without.rows[1].looC[k]);
    EXPECT_NEAR(third.looC[0], 0.997, 1e-3);
    EXPECT_NEAR(third.looC[1], 1.001, 1e-3);
}

// A row holds only when both its values exist and lie within the tolerance: a two-row table,
// whose rows cannot be predicted without themselves, holds nowhere.
TEST(CalibrationCheck, WithinNeedsBothValues) {
    CheckedRow r;
    r.back = r.loo = true;
    EXPECT_TRUE(r.Within());
    for (const auto& [back, loo, outside] :
         {std::tuple{true, false, false}, std::tuple{false, true, false},
          std::tuple{true, true, true}}) {
        r.back = back, r.loo = loo, r.outside = outside;
        EXPECT_FALSE(r.Within()) << back << loo << outside;
    }
    EXPECT_FALSE(Check(Table({kSkewed[0], kSkewed[1]}), true).AllWithin());
}

// The calibration's own range test allows the engine's relative tolerance, as the solver's
// does; the plot marks a sample there as inside. The worst deviation of each component is its
// own: with the components swapped, the second's is the skewed one.
TEST(FittedCalibration, RangeToleranceAndEachComponentsWorstDeviation) {
    const FittedCalibration fitted = FitCalibration(Table(kSkewed));
    ASSERT_TRUE(fitted.Ok());
    EXPECT_DOUBLE_EQ(fitted.ratioMax, 3);
    EXPECT_FALSE(fitted.Outside(3 * (1 + 1e-12)));
    EXPECT_TRUE(fitted.Outside(3 * (1 + 1e-6)));
    EXPECT_FALSE(SolutionOutside(fitted.Lines(), 1, 3 * (1 + 1e-12)));
    const FittedCalibration swapped = FitCalibration(Table({{"1", "7", "2", "22"},
                                                            {"1", "6", "1", "12"},
                                                            {"2", "11", "1", "14"},
                                                            {"3", "16", "1", "17"}}));
    ASSERT_TRUE(swapped.Ok());
    EXPECT_NEAR(swapped.maxDev[0], 0, 1e-9);
    EXPECT_NEAR(swapped.maxDev[1], fitted.maxDev[0], 1e-9);
    EXPECT_EQ(DeviationText(swapped.maxDev[1], kPointStyle), "2.8");
}
