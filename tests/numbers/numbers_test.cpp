// The numbers a user types and reads: one grammar for every reader, with either decimal mark,
// and one rule for each kind of number written, in the style of the surface that shows it.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "numberread.h"
#include "numbertext.h"

namespace {
struct NumberCase {
    const char* text;
    double value;
    std::size_t used;  // characters read
    Grouping grouping = Grouping::None;
    DecimalMarks marks = DecimalMarks::PointOrComma;
};
const double kInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(ReadNumber, TakesTheLongestNumberAtTheStart) {
    const NumberCase cases[] = {
        {"26", 26, 2},
        {"-3.5x", -3.5, 4},
        {"+.5", 0.5, 3},
        {"1,5", 1.5, 3},
        {"3.5.1", 3.5, 3},
        {"3,5.1", 3.5, 3},  // one decimal mark: the first
        {"5.", 5, 2},
        {"1e3", 1000, 3},
        {"1E-2", 0.01, 4},
        {"2,5e+1;", 25, 6},
        {"2e", 2, 1},  // an exponent without digits is not read
        {"2e+", 2, 1},
        {"e5", 0, 0},
        {"", 0, 0},
        {".", 0, 0},
        {",", 0, 0},
        {"-", 0, 0},
        {"+-5", 0, 0},
        {" 5", 0, 0},  // white space is the caller's
        {"0x10", 0, 1},
        {"inf", 0, 0},
        {"nan", 0, 0},
        {"1e400", kInf, 5},  // beyond a double, as strtod reads it
        {"-1e400", -kInf, 6},
        {"1e-400", 0, 6},
        // Groups of three only where asked for, and only whole groups of three.
        {"2 600", 2, 1},
        {"2 600,5", 2600.5, 7, Grouping::Thousands},
        {"-1'234'567.5e1", -12345675, 14, Grouping::Thousands},
        {"2\xC2\xA0"
         "600",
         2600, 6, Grouping::Thousands},
        {"2\xE2\x80\xAF"
         "600",
         2600, 7, Grouping::Thousands},
        {"2\xA0"
         "600",
         2600, 5, Grouping::Thousands},
        {"2 60", 2, 1, Grouping::Thousands},
        {"2 6000", 2, 1, Grouping::Thousands},
        {"1234 567", 1234, 4, Grouping::Thousands},  // the first group has at most three digits
        {"26 17", 26, 2, Grouping::Thousands},
        {"1 000 ", 1000, 5, Grouping::Thousands},
        // Where the comma separates fields it is no decimal mark.
        {"2,5", 2, 1, Grouping::None, DecimalMarks::Point},
        {"2.5", 2.5, 3, Grouping::None, DecimalMarks::Point},
    };
    for (const NumberCase& c : cases) {
        const NumberRead r = ReadNumber(c.text, c.grouping, c.marks);
        EXPECT_EQ(r.value, c.value) << c.text;
        EXPECT_EQ(r.used, c.used) << c.text;
    }
}

TEST(ReadNumber, ReadsAsStrtodDoesInAnyLocale) {
    // Every digit counts, however many there are: a number longer than the reader's own buffer
    // with a decimal comma reads as the same number with a point.
    const std::string digits = "0," + std::string(150, '0') + "1234567890123456789";
    std::string pointed = digits;
    pointed[1] = '.';
    const double want = std::strtod(pointed.c_str(), nullptr);  // in the C locale
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    std::setlocale(LC_ALL, "ru_RU.UTF-8");
    EXPECT_EQ(ReadNumber(digits).value, want);
    EXPECT_EQ(ReadNumber(digits).used, digits.size());
    EXPECT_EQ(ReadNumber("0.1").value, 0.1);
    EXPECT_EQ(ReadNumber("2,5").value, 2.5);
    EXPECT_EQ(ReadNumber("4.9e-324").value, std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(FixedText(3.14159, 2, kPointStyle, 4), "3.14");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(ReadNumber, AWholeCellIsAllOfIt) {
    EXPECT_TRUE(ReadNumber("26,5").Whole("26,5"));
    EXPECT_FALSE(ReadNumber("26,5,3").Whole("26,5,3"));
    EXPECT_FALSE(ReadNumber("").Whole(""));
}

// A height field reads its own length and no more; what is not read is given back, whatever
// the field holds past its length.
TEST(ReadTypedHeight, TheNumberAndWhatIsLeft) {
    const struct {
        const char* typed;
        double value;
        const char* number;
        const char* rest;
    } cases[] = {
        {" 3,5.1 ", 3.5, "3,5", ".1"},
        {"12345678901234567890123", 12345678901234567890.0, "12345678901234567890", "123"},
        {"1234567890123456789,5", 1234567890123456789.0, "1234567890123456789,", "5"},
        {"x1", 0, "", ""},
        {"", 0, "", ""},
    };
    for (const auto& c : cases) {
        const TypedNumber t = ReadTypedHeight(c.typed);
        EXPECT_EQ(t.value, c.value) << c.typed;
        EXPECT_EQ(t.number, c.number) << c.typed;
        EXPECT_EQ(t.rest, c.rest) << c.typed;
    }
}

// A cell's blanks are no part of its number, wherever they stand.
TEST(ReadCell, BlanksAnywhereLeftOut) {
    EXPECT_EQ(ReadCell(" 1 234,5 "), 1234.5);
    EXPECT_EQ(ReadCell("12abc"), 12);
    EXPECT_EQ(ReadCell("1.5,3"), 1.5);
    EXPECT_EQ(ReadCell(" "), 0);
}

TEST(FixedText, LikePrintfInFull) {
    EXPECT_EQ(FixedText(0.5, 2, kPointStyle, 4), "0.50");
    EXPECT_EQ(FixedText(2.7845, 1, kCommaStyle, 4), " 2,8");
    EXPECT_EQ(FixedText(-1.005, 2, kPointStyle), "-1.00");  // binary value just below -1.005
    EXPECT_EQ(FixedText(1e300, 2, kPointStyle).size(), 304u);
}

// What the user reads of a concentration and its U: never zero when it is not.
TEST(NumberText, SmallConcentrationsAndTheirUncertaintiesKeepTheirDigits) {
    const struct {
        double c;
        const char* shown;   // beside «=»
        const char* record;  // the batch, the report, the clipboard
    } results[] = {{1.96, "1.96", "1.96"},
                   {12.3, "12.30", "12.30"},
                   {0.15, "0.15", "0.150"},
                   {0.1, "0.10", "0.100"},
                   {0.00133, "0.00133", "0.00133"},
                   {-0.0456, "-0.0456", "-0.0456"},
                   {0, "0.00", "0.00"},
                   // At the rule's edge: what rounds to 0.10 reads as it, just below does not.
                   {0.0999996, "0.10", "0.1000"},
                   {-0.09996, "-0.10", "-0.1000"},
                   {0.09994, "0.0999", "0.0999"}};
    for (const auto& c : results) {
        EXPECT_EQ(ResultText(c.c, kPointStyle), c.shown) << c.c;
        EXPECT_EQ(RecordResultText(c.c, kPointStyle), c.record) << c.c;
    }
    const struct {
        double U, of;
        const char* text;
    } us[] = {{0.35, 1.96, "0.35"},
              {1.234, 20, "1.23"},
              {0.000012, 0.00133, "0.000012"},
              {1.14e-15, 0.00133, "0"},
              {0, 5, "0"},
              {0.0449, 0.1, "0.045"},
              // «0» only below a millionth of the value: a thousandth is still written.
              {0.005, 10, "0.0050"}};
    for (const auto& u : us) EXPECT_EQ(UncertaintyText(u.U, u.of, kPointStyle), u.text) << u.U;
}

// The style's mark is the only difference between two surfaces' texts of one number.
TEST(NumberText, EveryKindInTheStylesMark) {
    EXPECT_EQ(ResultText(0.00133, kCommaStyle), "0,00133");
    EXPECT_EQ(UncertaintyText(0.000012, 0.00133, kCommaStyle), "0,000012");
    EXPECT_EQ(PlusMinusText(true, 0.35, 1.96, kCommaStyle), "± 0,35");
    EXPECT_EQ(PlusMinusText(false, 0.35, 1.96, kCommaStyle), "± ?");
    EXPECT_EQ(ValueWithUncertainty(98.7312, 0.41, kCommaStyle, " fit"), "98,73 fit ± 0,41");
    EXPECT_EQ(ValueWithUncertainty(98.7312, NAN, kPointStyle), "98.73 ± ?");
    EXPECT_EQ(HeightText(25.3592, kPointStyle), "25.3592");
    EXPECT_EQ(HeightText(25.3592, kCommaStyle), "25,3592");
    EXPECT_EQ(DeviationText(-0.04, kCommaStyle, 5), "  0,0");
    EXPECT_EQ(DeviationText(NAN, kCommaStyle), "");
    EXPECT_EQ(MinutesText(1.95, kCommaStyle), "1,950");
    EXPECT_EQ(ResolutionText(0.754, kPointStyle), "0.75");
    EXPECT_EQ(ResidualText(1.06, kCommaStyle), "1,1");
    // A number as typed, in a surface's mark: a cell keeps a comma for the point typed.
    EXPECT_EQ(WithMark("1.5e-3", kCommaStyle), "1,5e-3");
    EXPECT_EQ(WithMark("1,5", kPointStyle), "1.5");
}
