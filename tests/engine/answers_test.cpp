// The broken line can be consistent with more than one pair of concentrations: the answer the
// solver gives stays, and the others are named with it.
#include <gtest/gtest.h>

#include <vector>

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
    EXPECT_EQ(r.Note(kCommaStyle), "Ломаная линия дает два решения: 10,74 / 8,81 и 11,19 / 8,60");

    // The straight lines have one answer; so has a row whose heights select one segment.
    EXPECT_TRUE(SolveHeights(fitted, 435.088, 409.21, true).others.empty());
    const CalcOutcome plain = SolveHeights(fitted, 83.709, 212.491, false);
    EXPECT_TRUE(plain.others.empty());
    EXPECT_EQ(plain.Note(kCommaStyle), "");
}

TEST(SeveralAnswers, TheTextCountsThem) {
    EXPECT_EQ(SeveralAnswersText(1, 2, {{3, 4}, {0.005, 6}}, kCommaStyle),
              "Ломаная линия дает три решения: 1,00 / 2,00, 3,00 / 4,00 и 0,00500 / 6,00");
}

// A height is read as far as it is a number; what is left after it is named, never dropped
// without a word. The number read is said with the mark of the surface that says it, what is
// left as it was typed.
TEST(TypedHeight, WhatIsNotReadIsSaid) {
    const struct {
        const char* typed;
        double read;
        const char* note;  // with points
    } cases[] = {
        {"3.5.1", 3.5, "H2: прочитано 3.5, «.1» не учтено."},
        {"3,5,1", 3.5, "H2: прочитано 3.5, «,1» не учтено."},
        {"26e", 26, "H2: прочитано 26, «e» не учтено."},
        {"1e5-2", 1e5, "H2: прочитано 1e5, «-2» не учтено."},
        {" 12,5 ", 12.5, ""},
        {"2.5e-3", 0.0025, ""},
        {"e5", 0, ""},  // no number: the height is refused, not noted
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(TypedHeight(c.typed), c.read) << c.typed;
        EXPECT_EQ(TypedHeightNote(1, c.typed, kPointStyle), c.note) << c.typed;
    }
    EXPECT_EQ(TypedHeightNote(0, "3.5.1", kCommaStyle), "H1: прочитано 3,5, «.1» не учтено.");
}

// A concentration below zero is no answer: the broken line gives the physical one (inside the
// calibrated range before outside it), names the other physical ones, never a negative one,
// and refuses where it holds none.
TEST(SeveralAnswers, ANegativeConcentrationIsNeverTheAnswerNorNamed) {
    // Noisy mixtures measured again: rows 2, 4 and 5 solve the first segment extended below
    // the range too, with C2 far below zero; row 6 solves the last one extended above it.
    const std::vector<CalibTable::Row> remeasured = {
        {"6,55", "330,553", "10,5", "148,916"}, {"12,32", "601,203", "12,06", "163,576"},
        {"6,17", "313,66", "19,02", "265,051"}, {"12,84", "608,933", "13,01", "176,344"},
        {"4,6", "222,645", "6,25", "86,525"},   {"1,07", "52,817", "3,25", "48,376"},
        {"12,93", "594,449", "4,77", "66,144"}, {"5,36", "279,957", "17,22", "245,31"},
        {"18,06", "886,127", "7,4", "98,555"}};
    // The first segment extended below the range reaches 10,32 / -19,88 for row 8's heights.
    const std::vector<CalibTable::Row> nine = {
        {"18,84", "57,898", "18,88", "399,623"}, {"3,39", "8,733", "4,25", "90,584"},
        {"9,03", "24,916", "10,6", "230,333"},   {"8,25", "7,88", "16,12", "340,059"},
        {"6,36", "6,263", "12,26", "261,302"},   {"16,35", "52,568", "16,58", "345,542"},
        {"17,74", "92,183", "3", "49,754"},      {"14,49", "54,996", "10,52", "221,136"},
        {"13,07", "57,732", "5,95", "120,694"}};
    // Here -0,28 / 2,63 lies on the line beside 9,62 / 1,01, which lies below the range.
    const std::vector<CalibTable::Row> six = {
        {"4,30", "257,6", "17,32", "769,4"}, {"4,33", "179,1", "3,69", "164,8"},
        {"19,40", "781,8", "9,63", "479,6"}, {"17,40", "694,1", "5,12", "283,5"},
        {"7,85", "288,2", "2,19", "125,1"},  {"8,93", "430,0", "17,41", "787,3"}};
    const std::vector<CalibTable::Row> exact = {{"2", "22", "1", "7"},
                                                {"1", "12", "1", "6"},
                                                {"1", "14", "2", "11"},
                                                {"1", "16", "3", "16"}};
    const struct {
        const char* what;
        const std::vector<CalibTable::Row>& rows;
        double h1, h2;
        bool ok;
        double answer[2];
        const char* note;  // with points
    } cases[] = {
        {"remeasured row 2", remeasured, 601.203, 163.576, true, {12.32, 12.06}, ""},
        {"remeasured row 4", remeasured, 608.933, 176.344, true, {12.84, 13.01}, ""},
        {"remeasured row 5", remeasured, 222.645, 86.525, true, {4.6, 6.25}, ""},
        {"remeasured row 6, inside before outside",
         remeasured,
         52.817,
         48.376,
         true,
         {1.07, 3.25},
         "Ломаная линия дает два решения: 1.07 / 3.25 и 0.98 / 3.31"},
        {"one negative beside", nine, 54.996, 221.136, true, {14.49, 10.52}, ""},
        {"the physical one outside the range",
         six,
         4.4,
         114.1,
         true,
         {9.62, 1.01},
         "Отношение концентраций выходит за границы калибровки!"},
        {"no physical answer", exact, -5, 17, false, {0, 0}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CalibTable t;
        t.rows = c.rows;
        const CalcOutcome r = SolveHeights(FitCalibration(t), c.h1, c.h2, false);
        ASSERT_EQ(r.ok, c.ok);
        if (!c.ok) {
            EXPECT_EQ(r.status, CalcStatus::Singular);
            EXPECT_EQ(r.refusal, "Ошибки в калибровке!");
            continue;
        }
        EXPECT_NEAR(r.c1, c.answer[0], 0.005);
        EXPECT_NEAR(r.c2, c.answer[1], 0.005);
        for (const auto& [c1, c2] : r.others) EXPECT_TRUE(c1 >= 0 && c2 >= 0) << c1 << " " << c2;
        EXPECT_EQ(r.Note(kPointStyle), c.note);
    }
}

// A pure component leaves the other's concentration at zero, in either model: not the rounding
// just below it («-0.000000000000000148»), which no answer may be.
TEST(SeveralAnswers, APureComponentLeavesTheOtherAtZero) {
    CalibTable t;
    t.rows = {{"2", "22", "1", "7"},
              {"1", "12", "1", "6"},
              {"1", "14", "2", "11"},
              {"1", "16", "3", "16"}};
    const FittedCalibration fitted = FitCalibration(t);
    for (bool straight : {true, false}) {
        const CalcOutcome first = SolveHeights(fitted, 20, 2, straight);
        ASSERT_TRUE(first.ok) << straight;
        EXPECT_EQ(ResultText(first.c1, kPointStyle) + " / " + ResultText(first.c2, kPointStyle),
                  "2.00 / 0.00")
            << straight;
        const CalcOutcome second = SolveHeights(fitted, 6, 15, straight);
        ASSERT_TRUE(second.ok) << straight;
        EXPECT_EQ(ResultText(second.c1, kPointStyle) + " / " + ResultText(second.c2, kPointStyle),
                  "0.00 / 3.00")
            << straight;
    }
}
