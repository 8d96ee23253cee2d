/*
 * Pins the numeric edge cases of the Fast helpers and the grid arithmetic of GridUtils: NaN,
 * signed zero, integer wrap, ties and zero divisors. The calls are static and keep no state
 * between tests, so the tests can run in any order. Most of them walk a table of inputs and
 * results and print the failing input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math/Fast.h"
#include "math/GridUtils.h"
#include "util/Numbers.h"

namespace {

using math::Fast;
using math::GridUtils;
const double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(Fast, ConstantsMatchTheirDoubles) {
    EXPECT_EQ(Fast::PI, M_PI);
    EXPECT_EQ(Fast::E, M_E);
    EXPECT_EQ(Fast::SQRT2, M_SQRT2);
    EXPECT_EQ(Fast::INT_MIN_, std::numeric_limits<int32_t>::min());
    EXPECT_LT(Fast::FLOAT_MAX, std::numeric_limits<double>::max());
    EXPECT_EQ(Fast::FLOAT_MIN, -Fast::FLOAT_MAX);
}

TEST(Fast, MaxFloatNaNAndSignedZero) {
    // NaN makes a comparison false, and then the second argument is the result. Equal zeros go the
    // same way, so the order of the arguments decides the sign.
    EXPECT_EQ(Fast::max_Float(NaN, 1), 1);
    EXPECT_TRUE(std::isnan(Fast::max_Float(1, NaN)));
    EXPECT_TRUE(std::signbit(Fast::max_Float(0.0, -0.0)));
    EXPECT_FALSE(std::signbit(Fast::max_Float(-0.0, 0.0)));
    EXPECT_EQ(Fast::max_Float(2, 1), 2);
    EXPECT_EQ(Fast::max_Int(-3, 4), 4);
    EXPECT_EQ(Fast::min_Int(-3, 4), -3);
}

TEST(Fast, IntegerHelpersWrapInsteadOfOverflowing) {
    // The positive counterpart of the smallest int32 does not fit in an int32, so the value comes
    // back unchanged and still negative.
    EXPECT_EQ(Fast::fastAbs(Fast::INT_MIN_), Fast::INT_MIN_);
    EXPECT_EQ(Fast::fastAbs(-7), 7);
    EXPECT_EQ(Fast::fastAbs(0), 0);
    // The fraction is cut toward zero, so -1.5 gives -1, where a true floor gives -2. 3e9 wraps to
    // -1294967296.
    const std::pair<double, int32_t> floors[] = {
        {-1.5, -1}, {2.9, 2}, {3e9, static_cast<int32_t>(3000000000LL - 4294967296LL)}, {NaN, Fast::INT_MIN_}};
    for (const auto& [in, out] : floors) EXPECT_EQ(Fast::fastFloor(in), out) << in;
}

TEST(Fast, SignSimilarAndAngles) {
    EXPECT_EQ(Fast::sign(NaN), 0);
    EXPECT_EQ(Fast::sign(-0.0), 0);
    EXPECT_EQ(Fast::sign(-1e-300), -1);
    EXPECT_EQ(Fast::sign(5), 1);
    // As doubles, 1.05 - 1 is slightly more than 0.05, so this pair is outside the tolerance. The
    // next check shows that the bound itself counts as similar.
    EXPECT_FALSE(Fast::similar(1, 1.05, 0.05));
    EXPECT_TRUE(Fast::similar(1, 1, 0));
    EXPECT_FALSE(Fast::similar(NaN, NaN, 1));
    EXPECT_FALSE(Fast::similar(1, 1, NaN));
    EXPECT_EQ(Fast::toRadians(180), Fast::PI);
    EXPECT_EQ(Fast::toDegrees(Fast::PI), 180);
}

TEST(GridUtils, CalcGridIsWideEnough) {
    struct Case {
        int32_t n, cols, rows;
    };
    // Columns are the square root rounded up, and rows are what the count then needs: 7 gives 3
    // columns and 7/3 rounded up, 3 rows.
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 1}, {3, 2, 2}, {5, 3, 2},
                          {7, 3, 3}, {12, 4, 3}, {13, 4, 4}, {16, 4, 4}, {17, 5, 4}};
    for (const auto& c : cases) {
        auto g = GridUtils::calcGrid(c.n);
        EXPECT_EQ(g.x, c.cols) << c.n;
        EXPECT_EQ(g.y, c.rows) << c.n;
    }
    for (int32_t n = 0; n < 2000; ++n) {
        auto g = GridUtils::calcGrid(n);
        ASSERT_GE(g.x * g.y, n) << n;
    }
}

TEST(GridUtils, GridPosAndZeroColumns) {
    struct Case {
        int32_t index, cols, x, y;
    };
    // Division truncates toward zero and the remainder keeps the sign of the index: -5 with 4
    // columns is row -1, column -1.
    const Case cases[] = {{7, 3, 1, 2}, {3, 3, 0, 1}, {-1, 4, -1, 0}, {-5, 4, -1, -1}, {0, 1, 0, 0}};
    for (const auto& c : cases) {
        auto p = GridUtils::gridPos(c.index, c.cols);
        EXPECT_EQ(p.x, c.x) << c.index << "/" << c.cols;
        EXPECT_EQ(p.y, c.y) << c.index << "/" << c.cols;
    }
    EXPECT_THROW(GridUtils::gridPos(7, 0), util::ModByZeroError);
}

TEST(GridUtils, SnapToTiesGoUp) {
    struct Case {
        int32_t v, step, out;
    };
    // A tie moves toward positive infinity, not away from zero: 15 goes to 20 but -15 to -10. A
    // zero step gives 0 whatever the value.
    const Case cases[] = {{14, 10, 10},  {15, 10, 20},  {5, 10, 10},         {-5, 10, 0},
                          {-15, 10, -10}, {-16, 10, -20}, {123, 0, 0},        {0, 0, 0},
                          {-7, 0, 0},    {7, -10, 10}};
    for (const auto& c : cases) EXPECT_EQ(GridUtils::snapTo(c.v, c.step), c.out) << c.v << " step " << c.step;
}

}  // namespace
