#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "ansistring.h"
#include "fperror.h"
#include "numbers.h"

TEST(Ansi, HeaderLiteralBecomesWindows1251Bytes) {
    AnsiString h = Ansi("[Данные virdn]");
    const unsigned char want[] = {0x5B, 0xC4, 0xE0, 0xED, 0xED, 0xFB, 0xE5,
                                  0x20, 0x76, 0x69, 0x72, 0x64, 0x6E, 0x5D};
    ASSERT_EQ(h.Length(), 14);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(static_cast<unsigned char>(h.c_str()[i]), want[i]);
}

TEST(Ansi, EveryByteSurvivesTheRoundTripThroughUtf8) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Ansi(Utf8FromAnsi(all)).str(), all);
    EXPECT_EQ(Ansi("ёЁ№").str(), "\xB8\xA8\xB9");
    EXPECT_EQ(Ansi("日").str(), "?");
}

struct NumberCase {
    const char* text;
    double value;
    int used;  // characters taken
};

class ReadNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumberTest, TakesTheLongestDecimalBeginning) {
    const NumberCase& c = GetParam();
    const char* end = nullptr;
    EXPECT_DOUBLE_EQ(ReadNumber(c.text, &end), c.value) << c.text;
    EXPECT_EQ(end - c.text, c.used) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Grammar, ReadNumberTest,
                         ::testing::Values(NumberCase{"26", 26, 2}, NumberCase{"  -3.5x", -3.5, 6},
                                           NumberCase{"+.5", 0.5, 3}, NumberCase{"1e3", 1000, 3},
                                           NumberCase{"1E-2", 0.01, 4}, NumberCase{"2e", 2, 1},
                                           NumberCase{"2e+", 2, 1}, NumberCase{"e5", 0, 0},
                                           NumberCase{"", 0, 0}, NumberCase{".", 0, 0},
                                           NumberCase{"-", 0, 0}, NumberCase{"5.", 5, 2},
                                           NumberCase{"0x10", 0, 1}, NumberCase{"inf", 0, 0},
                                           NumberCase{"nan", 0, 0}, NumberCase{"1,5", 1, 1}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ReadNumber, DecimalPointInAnyLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    std::string saved = old ? old : "C";
    if (std::setlocale(LC_ALL, "ru_RU.UTF-8")) {
        EXPECT_DOUBLE_EQ(ReadNumber("2.5"), 2.5);
        EXPECT_EQ(FormatFixed(3.14159, 4, 2), "3.14");
    }
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(FormatFixed, LikePrintfInFull) {
    EXPECT_EQ(FormatFixed(0.5, 4, 2), "0.50");
    EXPECT_EQ(FormatFixed(3.14159, 4, 2), "3.14");
    EXPECT_EQ(FormatFixed(2.7845, 4, 1), " 2.8");
    EXPECT_EQ(FormatFixed(-1.005, 4, 2), "-1.00");  // binary value just below -1.005
    EXPECT_EQ(FormatFixed(1e300, 4, 2).size(), 304u);
}

TEST(CheckedArithmetic, RaisesThePlatformErrors) {
    auto msg = [](auto f) {
        try {
            f();
        } catch (const EMathError& e) {
            return std::string(e.Message.c_str());
        }
        return std::string("none");
    };
    const double big = std::numeric_limits<double>::max();
    EXPECT_EQ(msg([] { fp::Div(1, 0); }), "Floating point division by zero");
    EXPECT_EQ(msg([] { fp::Div(0, 0); }), "Invalid floating point operation");
    EXPECT_EQ(msg([&] { fp::Mul(big, 2); }), "Floating point overflow");
    EXPECT_EQ(msg([&] { fp::Div(big, 0.5); }), "Floating point overflow");
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(msg([&] { fp::Sub(inf, inf); }), "Invalid floating point operation");
    EXPECT_EQ(msg([&] { fp::Mul(inf, 0); }), "Invalid floating point operation");
    EXPECT_EQ(msg([] { fp::Mul(1e-300, 1e-300); }), "none");  // underflow passes
    EXPECT_EQ(msg([] { fp::Div(1, 3); }), "none");            // inexact passes
}
