/*
 * Pins the arithmetic, text form and error handling of Vector2D, whose operations mostly change
 * the vector in place and can be chained. Text comparisons also catch the sign of zero, which
 * numeric equality would miss. Missing vectors and NaN components are handled without an
 * exception, and a log capture opened before the call shows what was reported.
 */
#include "math/Vector2D.h"

#include <box2d/b2_math.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "util/Log.h"

namespace {

using math::Vector2D;
const double Vector2DNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Vector2D, NormalizeLeavesZeroAloneAndScalesOthers) {
    Vector2D z;
    // A zero vector has no direction, and dividing by its length would turn both components into
    // NaN.
    z.normalize();
    EXPECT_EQ(z.toString(), "[0, 0]");
    Vector2D v{3, 4};
    v.normalize();
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_DOUBLE_EQ(v.y, 0.8);
    EXPECT_DOUBLE_EQ(v.get_mag(), 1.0);
}

TEST(Vector2D, TextForm) {
    Vector2D z;
    // Negates both components, unlike Path::flip, which makes a quarter turn. Zero becomes -0, and
    // the text keeps that sign.
    z.flip();
    EXPECT_TRUE(std::signbit(z.x) && std::signbit(z.y));
    EXPECT_EQ(z.toString(), "[-0, -0]");
    EXPECT_EQ((Vector2D{1, 0.5}).toString(), "[1, 0.5]");
    // Numbers are written with 15 significant digits, and large ones in exponent form.
    EXPECT_EQ((Vector2D{1.0 / 3, 1e21}).toString(), "[0.333333333333333, 1e+21]");
}

TEST(Vector2D, RotateUsesUnsnappedSinAndCos) {
    Vector2D v{1, 0};
    v.rotate(std::numbers::pi / 2);
    // The double nearest to pi/2 is not exactly pi/2, so its cosine is this tiny value. Rounding
    // it to 0 would break the exact comparison.
    EXPECT_EQ(v.x, 6.123233995736766e-17);
    EXPECT_EQ(v.y, 1.0);
    EXPECT_EQ(v.toString(), "[6.12323399573677e-17, 1]");
    // Positive angles turn +x toward +y, and fromRadians/get_angle agree.
    Vector2D u;
    u.fromRadians(0.75);
    EXPECT_DOUBLE_EQ(u.get_angle(), 0.75);
    Vector2D w{2, 0};
    w.rotate(0.75);
    EXPECT_DOUBLE_EQ(w.get_angle(), 0.75);
}

TEST(Vector2D, ValidateLogsEachNaNComponentInOrder) {
    {
        util::log::Capture cap;
        Vector2D v{Vector2DNaN, 5};
        // A NaN component is replaced by 0 as well as reported, and the valid 5 is kept.
        EXPECT_FALSE(v.validate());
        EXPECT_EQ(v.toString(), "[0, 5]");
        ASSERT_EQ(cap.lines().size(), 1u);
        EXPECT_TRUE(cap.contains("Error: Invalid vector found. 'x' is NaN"));
    }
    {
        util::log::Capture cap;
        Vector2D v{Vector2DNaN, Vector2DNaN};
        EXPECT_FALSE(v.validate());
        EXPECT_EQ(v.toString(), "[0, 0]");
        ASSERT_EQ(cap.lines().size(), 2u);
        EXPECT_NE(cap.lines()[0].find("'x' is NaN"), std::string::npos);
        EXPECT_NE(cap.lines()[1].find("'y' is NaN"), std::string::npos);
    }
    {
        util::log::Capture cap;
        Vector2D v{std::numeric_limits<double>::infinity(), 1};
        // Infinity passes: only NaN counts as invalid here.
        EXPECT_TRUE(v.validate());
        EXPECT_TRUE(cap.lines().empty());
    }
}

TEST(Vector2D, DistanceWithOffsetAndMissingVector) {
    Vector2D v{3, 4};
    EXPECT_EQ(v.distanceTo(Vector2D::ORIGIN), 5);
    // The offset is taken off the distance: 5 - 2 = 3.
    EXPECT_EQ(v.distanceTo(Vector2D::ORIGIN, 2), 3);
    const Vector2D* none = nullptr;
    // For a missing vector the result is plain 0, with no offset taken off, so it is not -2.
    EXPECT_EQ(v.distanceTo(none, 2), 0);
    EXPECT_EQ(v.distanceTo(std::shared_ptr<Vector2D>(), 7), 0);
    EXPECT_EQ(v.distanceToPair(0, 0), 5);
}

TEST(Vector2D, EqualsIsExactAndNaNNeverEqual) {
    Vector2D n{Vector2DNaN, 0};
    EXPECT_FALSE(n.equals(n));
    EXPECT_TRUE((Vector2D{-0.0, 1}).equals(Vector2D{0, 1}));
    // 0.1 + 0.2 is 0.30000000000000004 as a double, and no tolerance hides the difference.
    EXPECT_FALSE((Vector2D{0.1 + 0.2, 1}).equals(Vector2D{0.3, 1}));
}

TEST(Vector2D, ChainedOperationsChangeTheSameVector) {
    Vector2D v{1, 2};
    Vector2D& r = v.add(Vector2D{1, 1}).scale(2);
    EXPECT_EQ(&r, &v);
    EXPECT_EQ(v.toString(), "[4, 6]");
    // Step by step: (3, 5), then (3.5, 4), then halved to (1.75, 2).
    v.subtract(Vector2D{1, 1}).addXY(0.5, -1).scalarDivide(2);
    EXPECT_EQ(v.toString(), "[1.75, 2]");
    v.scalarDivide(0);
    EXPECT_TRUE(std::isinf(v.x));

    Vector2D src{1, 2};
    Vector2D t{9, 9};
    EXPECT_EQ(&src.scaleInto(2, t), &t);
    EXPECT_EQ(t.toString(), "[2, 4]");
    EXPECT_EQ(src.toString(), "[1, 2]");
    // 1 * 3 + 2 * -1 = 1. Had scaleInto changed its source to (2, 4), this would be 2.
    EXPECT_EQ(src.dot(Vector2D{3, -1}), 1);
}

TEST(Vector2D, CopyOfMissingVectorLogsAndKeepsValue) {
    util::log::Capture cap;
    Vector2D v{1, 2};
    v.copy(static_cast<const Vector2D*>(nullptr));
    EXPECT_EQ(v.toString(), "[1, 2]");
    EXPECT_TRUE(cap.contains("ERROR - copy null vector"));
    v.copy(Vector2D{5, 6});
    EXPECT_EQ(v.toString(), "[5, 6]");
    v.reset();
    EXPECT_EQ(v.toString(), "[0, 0]");
}

// A type known only to this test: fromPoint needs no more than x and y members.
struct FakePoint {
    double x;
    double y;
};

TEST(Vector2D, PointsAndPhysicsVectors) {
    Vector2D v{1, 1};
    const FakePoint* none = nullptr;
    v.fromPoint(none);
    EXPECT_EQ(v.toString(), "[1, 1]");
    v.fromPoint(FakePoint{2.5, -3});
    EXPECT_EQ(v.toString(), "[2.5, -3]");

    b2Vec2 b(0, 0);
    v.copyToBox2D(b);
    // Box2D stores floats. The values used here are exact in both float and double, so strict
    // equality holds.
    EXPECT_EQ(b.x, 2.5f);
    EXPECT_EQ(b.y, -3.0f);
    Vector2D w;
    w.initFromBox2D(b2Vec2(0.25f, 8.0f));
    EXPECT_EQ(w.toString(), "[0.25, 8]");
}

TEST(Vector2D, DegreeFactorIsTheRoundedValue) {
    // This is 3.14159 / 180, slightly less than the true factor, so 180 degrees give 3.1415900004.
    // A more exact constant would shift results that depend on it.
    EXPECT_EQ(Vector2D::PI_OVER_180, 0.01745327778);
    EXPECT_EQ(util::numberToText(180 * Vector2D::PI_OVER_180), "3.1415900004");
}

}  // namespace
