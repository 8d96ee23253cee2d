/*
 * Checks that a rectangle and a pair of sizes keep the numbers they are given and print them in a
 * fixed text form. Each test builds its own objects, changes them and reads them back, so no state
 * is shared and the order doesn't matter.
 */
#include <gtest/gtest.h>

#include <limits>

#include "math/Bounds.h"
#include "math/Size.h"

namespace {

TEST(Bounds, DefaultsAndTextForm) {
    math::Bounds b;
    EXPECT_EQ(b.toString(), "[Bounds] left:0 top:0 right:0 bottom:0");
    b.update(0.5, -1, 1e21, 3);
    EXPECT_EQ(b.toString(), "[Bounds] left:0.5 top:-1 right:1e+21 bottom:3");
}

TEST(Bounds, ScaleAboutTheCentre) {
    struct Case {
        double s, left, top, right, bottom;
    };
    // The box 10, 20, 30, 60 has its centre at 20, 40 and half sizes of 10 and 20. A factor of 2
    // doubles those, giving left 20 - 20 = 0 and bottom 40 + 40 = 80; 0 collapses the box onto its
    // centre.
    const Case cases[] = {
        {2, 0, 0, 40, 80},
        {0, 20, 40, 20, 40},
        {1, 10, 20, 30, 60},
        {-1, 30, 60, 10, 20},  // edges swap
        {0.5, 15, 30, 25, 50},
    };
    for (const auto& c : cases) {
        math::Bounds b(10, 20, 30, 60);
        b.scale(c.s);
        EXPECT_EQ(b.get_left(), c.left) << c.s;
        EXPECT_EQ(b.get_top(), c.top) << c.s;
        EXPECT_EQ(b.get_right(), c.right) << c.s;
        EXPECT_EQ(b.get_bottom(), c.bottom) << c.s;
    }
}

TEST(Bounds, EqualsComparesTopLeftOnly) {
    math::Bounds b(10, 20, 99, -5);
    EXPECT_TRUE(b.equals(10, 20));
    EXPECT_FALSE(b.equals(10, 21));
    EXPECT_FALSE(b.equals(99, -5));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    b.set_left(nan);
    // NaN never equals itself, so a corner holding it matches nothing, not even the same value.
    EXPECT_FALSE(b.equals(nan, 20));
}

TEST(Size, AliasesShareStorage) {
    math::Size s;
    EXPECT_EQ(s.set_w(5), 5);
    // Width and x are one number under two names, as are height and y.
    EXPECT_EQ(s.get_x(), 5);
    s.set_h(7);
    EXPECT_EQ(s.get_y(), 7);
    EXPECT_EQ(s.toString(), "[Size] w:5 h:7");
    EXPECT_TRUE(s.equals(5, 7));
    EXPECT_FALSE(s.equals(7, 5));
    EXPECT_FALSE(s.equals(5, 8));
    s.update(-1, 2);
    EXPECT_EQ(s.get_w(), -1);
    EXPECT_EQ(s.get_h(), 2);
}

}  // namespace
