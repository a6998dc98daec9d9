#include <gtest/gtest.h>

#include "calibbuilder.h"
#include "test_table.h"

TEST(CalibTable, EmptyGridGivesNoPointsAndZeroRange) {
    TestTable g({{"", "", "", ""}, {" ", "  ", " ", " "}});
    CalibBuilder t;
    t.LoadCalib(ReadCalibRows(g.Table()));
    EXPECT_EQ(t.Count, 0);
    EXPECT_EQ(t.RatioMin(), 0);
    EXPECT_EQ(t.RatioMax(), 0);
}

TEST(CalibTable, RowWithDecimalCommaBecomesItsFourRatios) {
    TestTable g({{"1,5", "10", "3", "20"}});
    CalibBuilder t;
    t.LoadCalib(ReadCalibRows(g.Table()));
    ASSERT_EQ(t.Count, 1);
    t.First();
    EXPECT_DOUBLE_EQ(double(t.Current->C2byC1), 2);
    EXPECT_DOUBLE_EQ(double(t.Current->H1byC1), 10 / 1.5);
    EXPECT_DOUBLE_EQ(double(t.Current->C1byC2), 0.5);
    EXPECT_DOUBLE_EQ(double(t.Current->H2byC2), 20.0 / 3);
}

TEST(CalibTable, WhichRowsCount) {
    TestTable g({
        {"1 000", "10", "1", "1"},  // blanks inside a number are dropped: C1 = 1000
        {"1", "10", "0", "5"},      // zero concentration: no point
        {"1", "10", "abc", "5"},    // letters read as 0: no point
        {"1", "abc", "2", "5"},     // letters in a height: a point with zero sensitivity
        {"1", "10", "  ", "5"},     // a cell of blanks: incomplete row
        {"1", "10", "2"},           // a missing cell: incomplete row
    });
    CalibBuilder t;
    t.LoadCalib(ReadCalibRows(g.Table()));
    ASSERT_EQ(t.Count, 2);
    t.First();
    EXPECT_DOUBLE_EQ(double(t.Current->C2byC1), 0.001);
    t.Next();
    EXPECT_DOUBLE_EQ(double(t.Current->H1byC1), 0);
    EXPECT_TRUE(RowComplete(g.Table().rows[0]));
    EXPECT_FALSE(RowComplete(g.Table().rows[4]));
    EXPECT_FALSE(RowComplete(g.Table().rows[5]));
}

TEST(CalibTable, SortedByRatioAndRebuiltEachTime) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 10; i >= 1; --i) rows.push_back({"1", "5", std::to_string(i), "5"});
    TestTable g(rows);
    CalibBuilder t;
    t.LoadCalib(ReadCalibRows(g.Table()));
    EXPECT_EQ(t.Count, 10);
    EXPECT_EQ(t.RatioMin(), 1);
    EXPECT_EQ(t.RatioMax(), 10);
    EXPECT_EQ(t.Index, 10);  // the cursor stands on the last point
    for (int i = 1; i <= 10; ++i) {
        t.GoTo(i);
        EXPECT_EQ(double(t.Current->C2byC1), i);
    }
    g.rows.resize(3);
    t.LoadCalib(ReadCalibRows(g.Table()));
    EXPECT_EQ(t.Count, 3);
}

TEST(CalibTable, LongCellIsReadWhole) {
    // 24 digits: a 20-character buffer would have read 1e19
    TestTable g({{"1", "10", "100000000000000000000000", "5"}});
    CalibBuilder t;
    t.LoadCalib(ReadCalibRows(g.Table()));
    ASSERT_EQ(t.Count, 1);
    t.First();
    EXPECT_EQ(double(t.Current->C2byC1), 1e23);
    TestTable g2({{"0.000000000000000000000005", "10", "2", "5"}});
    t.LoadCalib(ReadCalibRows(g2.Table()));
    ASSERT_EQ(t.Count, 1);
    t.First();
    EXPECT_DOUBLE_EQ(double(t.Current->C2byC1), 2 / 5e-24);
}
