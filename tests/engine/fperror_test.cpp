/*
 * Checks which results of the checked operations in fp raise EMathError and with what text, and
 * which pass without one.
 */
#include "fperror.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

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
    // A nonzero number over zero is a division by zero, but 0 / 0 has no defined value and counts
    // as invalid.
    EXPECT_EQ(msg([] { fp::Div(1, 0); }), "Floating point division by zero");
    EXPECT_EQ(msg([] { fp::Div(0, 0); }), "Invalid floating point operation");
    EXPECT_EQ(msg([&] { fp::Mul(big, 2); }), "Floating point overflow");
    // Dividing by 0.5 doubles the largest double, so a quotient can overflow too.
    EXPECT_EQ(msg([&] { fp::Div(big, 0.5); }), "Floating point overflow");
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(msg([&] { fp::Sub(inf, inf); }), "Invalid floating point operation");
    EXPECT_EQ(msg([&] { fp::Mul(inf, 0); }), "Invalid floating point operation");
    // The true product, 1e-600, is too small for a double.
    EXPECT_EQ(msg([] { fp::Mul(1e-300, 1e-300); }), "none");  // underflow passes
    EXPECT_EQ(msg([] { fp::Div(1, 3); }), "none");            // inexact passes
}
