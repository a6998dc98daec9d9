// The broken line can be consistent with more than one pair of concentrations: the answer the
// solver gives stays, and the others are named with it.
#include <gtest/gtest.h>

#include "calculate.h"
#include "shown.h"

namespace {
// A noisy calibration of nine mixtures whose second row's own heights solve on two segments.
CalibTable Noisy() {
    CalibTable t;
    t.rows = {{"17.89", "690.813", "2.66", "94.264"},  {"11.19", "435.088", "8.6", "409.21"},
              {"1.9", "83.709", "4.49", "212.491"},    {"7.34", "337.834", "19.07", "892.316"},
              {"13.93", "566.239", "11.17", "517.47"}, {"6.38", "243.881", "6.26", "293.354"},
              {"6.22", "257.263", "7.36", "354.014"},  {"11.5", "456.134", "11.0", "518.143"},
              {"7.96", "326.851", "9.8", "469.828"}};
    return t;
}
}  // namespace

TEST(SeveralAnswers, TheBrokenLineNamesEveryConsistentAnswer) {
    const FittedCalibration fitted = FitCalibration(Noisy());
    ASSERT_TRUE(fitted.Ok());
    const CalcOutcome r = SolveHeights(fitted, 435.088, 409.21, false);
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(r.c1, 10.735, 5e-4);  // the substitution path's answer, as before
    EXPECT_NEAR(r.c2, 8.812, 5e-4);
    ASSERT_EQ(r.others.size(), 1u);
    EXPECT_NEAR(r.others[0].first, 11.19, 1e-6);  // the row's own concentrations
    EXPECT_NEAR(r.others[0].second, 8.60, 1e-6);
    EXPECT_EQ(r.Note(','), "Ломаная линия дает два решения: 10,74 / 8,81 и 11,19 / 8,60");

    // The straight lines have one answer; so has a row whose heights select one segment.
    EXPECT_TRUE(SolveHeights(fitted, 435.088, 409.21, true).others.empty());
    const CalcOutcome plain = SolveHeights(fitted, 83.709, 212.491, false);
    EXPECT_TRUE(plain.others.empty());
    EXPECT_EQ(plain.Note(','), "");
}

TEST(SeveralAnswers, TheTextCountsThem) {
    EXPECT_EQ(SeveralAnswersText(1, 2, {{3, 4}, {0.005, 6}}, ','),
              "Ломаная линия дает три решения: 1,00 / 2,00, 3,00 / 4,00 и 0,00500 / 6,00");
}

// What the user reads of a concentration and its U: never zero when it is not.
TEST(Shown, SmallConcentrationsAndTheirUncertaintiesKeepTheirDigits) {
    const struct {
        double c;
        const char* text;
    } results[] = {{1.96, "1.96"},       {12.3, "12.30"},      {0.15, "0.15"}, {0.1, "0.10"},
                   {0.00133, "0.00133"}, {-0.0456, "-0.0456"}, {0, "0.00"}};
    for (const auto& c : results) EXPECT_EQ(ResultText(c.c), c.text) << c.c;
    const struct {
        double U, of;
        const char* text;
    } us[] = {{0.35, 1.96, "0.35"},     {1.234, 20, "1.23"}, {0.000012, 0.00133, "0.000012"},
              {1.14e-15, 0.00133, "0"}, {0, 5, "0"},         {0.0449, 0.1, "0.045"}};
    for (const auto& u : us) EXPECT_EQ(UncertaintyText(u.U, u.of), u.text) << u.U;
    EXPECT_EQ(UncertaintyText(0.000012, 0.00133, ','), "0,000012");
    EXPECT_EQ(MinutesText(1.95), "1,950");
    EXPECT_EQ(CsvField("a;b \"c\"", ';'), "\"a;b \"\"c\"\"\"");
    EXPECT_EQ(CsvField("a,b", ';'), "a,b");
}
