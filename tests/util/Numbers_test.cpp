/*
 * Checks the number helpers at their edges: conversion to 32-bit integers, number text, rounding,
 * remainder and wrapping arithmetic.
 */
#include "util/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct IntCase {
    double in;
    int32_t out;
};

TEST(Numbers, ToInt32TruncatesAndWraps) {
    const double inf = std::numeric_limits<double>::infinity();
    // Values are cut toward zero and then taken modulo 2^32: 3e9 - 4294967296 is -1294967296, and
    // 2^63 leaves 0. Infinity gives 0 but NaN gives INT32_MIN; the checked form below gives 0 for
    // both.
    const IntCase cases[] = {
        {2.9, 2},
        {-1.5, -1},
        {-0.0, 0},
        {3e9, -1294967296},
        {2147483648.0, INT32_MIN},
        {-2147483649.0, INT32_MAX},
        {4294967296.0 + 5, 5},
        {9223372036854775808.0, 0},
        {-9223372036854775808.0, 0},
        {inf, 0},
        {-inf, 0},
        {std::nan(""), INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(util::toInt32(c.in), c.out) << c.in;
}

TEST(Numbers, ToInt32CheckedMapsNonFiniteToZero) {
    EXPECT_EQ(util::toInt32Checked(std::nan("")), 0);
    EXPECT_EQ(util::toInt32Checked(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(util::toInt32Checked(7.8), 7);
}

TEST(Numbers, NumberToText) {
    // At most 15 significant digits are written, which hides the error in 0.1 + 0.2.
    const std::pair<double, const char*> cases[] = {
        {2.0, "2"},
        {-0.0, "-0"},
        {0.5, "0.5"},
        {1e21, "1e+21"},
        {0.1 + 0.2, "0.3"},
        {123456789012345678.0, "1.23456789012346e+17"},
        {std::nan(""), "nan"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(util::numberToText(in), out);
}

TEST(Numbers, RoundHalfUp) {
    EXPECT_EQ(util::roundHalfUp(2.5), 3);
    // A half goes toward positive infinity, so -2.5 gives -2 and not -3.
    EXPECT_EQ(util::roundHalfUp(-2.5), -2);
    EXPECT_EQ(util::roundHalfUp(-2.6), -3);
    EXPECT_EQ(util::roundToInt(1e12), util::toInt32(1e12));
}

TEST(Numbers, ModIntTakesDividendSignAndRefusesZero) {
    EXPECT_EQ(util::modInt(-1, 4), -1);
    EXPECT_EQ(util::modInt(7, 3), 1);
    // The plain % operator is undefined for this pair, because the quotient 2^31 does not fit.
    EXPECT_EQ(util::modInt(INT32_MIN, -1), 0);
    try {
        util::modInt(1, 0);
        FAIL() << "no error";
    } catch (const util::ModByZeroError& e) {
        EXPECT_STREQ(e.what(), "Mod by 0 Error.");
    }
}

TEST(Numbers, TextJoining) {
    const char* nothing = nullptr;
    EXPECT_EQ(util::str("a", 1, " ", 2.0, " ", true, " ", nothing, " ", -0.25), "a1 2 true null -0.25");
    // The product is 2^32, whose low 32 bits are 0. Negating INT32_MIN likewise wraps back to
    // itself.
    EXPECT_EQ(util::wrapMul(65536, 65536), 0);
    EXPECT_EQ(util::wrapNeg(INT32_MIN), INT32_MIN);
}

}  // namespace
