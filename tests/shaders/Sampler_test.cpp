// The kernels' own arithmetic helpers against the library functions they stand in for.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shaders/Sampler.h"

namespace shaders {
namespace {

TEST(KernelMath, FloorAndCeilMatchTheLibrary) {
    const float inf = std::numeric_limits<float>::infinity();
    // From 8388608 (2^23) upwards a float has no fractional bits, so 8388607.5 is the last input
    // with a half to drop; 3e9 lies beyond 32-bit int range.
    for (float x : {0.0f, -0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.9999998f, -2.9999998f, 123456.5f, -7.0f, 8388607.5f,
                    8388608.0f, -8388609.0f, 3e9f, -3e9f, inf, -inf}) {
        EXPECT_EQ(fastFloor(x), std::floor(x)) << x;
        EXPECT_EQ(fastCeil(x), std::ceil(x)) << x;
    }
    EXPECT_TRUE(std::isnan(fastFloor(std::nanf(""))));
}

TEST(KernelMath, SineWithinSinglePrecision) {
    double worst = 0;
    for (double x = -5000; x < 5000; x += 0.0137) {
        // The reference sine takes the argument after its rounding to float. Near 5000 that
        // rounding alone can move x by about 0.00024, far above the 3e-7 limit.
        worst = std::max(worst, std::fabs(fastSin(static_cast<float>(x)) - std::sin(static_cast<double>(static_cast<float>(x)))));
    }
    EXPECT_LT(worst, 3e-7);
    EXPECT_EQ(fastSin(0.0f), 0.0f);
    EXPECT_NEAR(fastSin(1e7f), std::sin(1e7f), 1e-6);
    EXPECT_TRUE(std::isnan(fastSin(std::numeric_limits<float>::infinity())));
}

}  // namespace
}  // namespace shaders
