/*
 * Checks how a Path turns its nodes, each a shared position and control vector, into sampled
 * curves and sideways offset copies. Curves are compared as joined text, while pointer comparisons
 * show which vectors are shared with the path and which are new. Where input is too short to work
 * with, a log capture counts the messages; it has to exist before the calls it counts.
 */
#include "math/Path.h"

#include <gtest/gtest.h>

#include "util/Log.h"

namespace {

using math::Path;
using math::Vector2D;

// Each point gets its own vector, so a list shares nothing with another list or with the
// initializer.
Path::Points pts(std::initializer_list<Vector2D> list) {
    Path::Points out;
    for (const auto& v : list) out.push_back(std::make_shared<Vector2D>(v));
    return out;
}

// Joins the points so that one comparison covers values, order and count. Entries must not be
// null, as each is dereferenced.
std::string text(const Path::Points& list) {
    std::string s;
    for (const auto& p : list) s += p->toString();
    return s;
}

TEST(Path, ConstructorMakesSeparateZeroNodes) {
    Path p(3);
    ASSERT_EQ(p.nodes.size(), 3u);
    for (const auto& n : p.nodes) {
        EXPECT_EQ(n.position->toString(), "[0, 0]");
        EXPECT_EQ(n.control->toString(), "[0, 0]");
        // This compares addresses, not coordinates: with a shared vector, moving a position would
        // move its control as well.
        EXPECT_NE(n.position, n.control);
    }
    EXPECT_NE(p.nodes[0].position, p.nodes[1].position);
    EXPECT_TRUE(Path(0).nodes.empty());
    EXPECT_TRUE(Path(-2).nodes.empty());
}

TEST(Path, QuadraticBezierTakesControlLast) {
    Vector2D s{0, 0}, e{100, 0}, c{40, 80};
    EXPECT_EQ(Path::quadraticBezier(s, e, c, 0).toString(), "[0, 0]");
    EXPECT_EQ(Path::quadraticBezier(s, e, c, 1).toString(), "[100, 0]");
    // x is 0 + 20 + 25 = 45 and y is 40. With end and control swapped it would be [60, 20].
    EXPECT_EQ(Path::quadraticBezier(s, e, c, 0.5).toString(), "[45, 40]");  // .25 S + .5 C + .25 E
}

TEST(Path, SegmentCurveSamplesEachSpanAndEndsWithTheLastNode) {
    Path p(2);
    p.nodes[1].position->reset(100, 0);
    // The control of a span's first node bends it. At t = 0.5 x is 0.5 * 50 + 0.25 * 100 = 50 and
    // y is 0.5 * 100 = 50.
    p.nodes[0].control->reset(50, 100);
    auto two = p.segmentCurve(2, p.nodes);
    EXPECT_EQ(text(two), "[0, 0][50, 50][100, 0]");
    EXPECT_EQ(two.back(), p.nodes[1].position);  // the node's own vector, not a copy

    // The count is the samples of all spans plus one for the last node: 3 nodes at 12 segments
    // give 2 * 12 + 1 = 25. Ten segments give 12, not 11, because ten sums of 0.1 stay just below
    // 1 and let an eleventh sample in. A single node has no span and yields itself.
    struct Case {
        int nodes, segments;
        size_t points;
    };
    // Rounding of the repeated 1/s sums decides whether a sample just below 1 is taken.
    const Case cases[] = {{2, 10, 12}, {2, 12, 13}, {3, 12, 25}, {6, 12, 61}, {1, 12, 1}, {2, 1, 2}};
    for (const auto& c : cases) {
        Path q(c.nodes);
        for (int i = 0; i < c.nodes; ++i) q.nodes[i].position->reset(i * 10, 0);
        EXPECT_EQ(q.segmentCurve(c.segments, q.nodes).size(), c.points) << c.nodes << "x" << c.segments;
    }
    Path d(2);
    d.nodes[1].position->reset(10, 0);
    auto ten = d.segmentCurve(d.nodes);
    ASSERT_EQ(ten.size(), 12u);
    // Index 10 is that extra sample, almost on top of the last node, which follows at index 11.
    EXPECT_NEAR(ten[10]->x, 10, 1e-12);  // t = 0.9999999999999999
    EXPECT_LT(ten[10]->x, 10);
}

TEST(Path, SegmentCurveRefusesNoNodesOrSegments) {
    util::log::Capture cap;
    Path p(2);
    EXPECT_TRUE(p.segmentCurve(12, Path::Nodes{}).empty());
    EXPECT_TRUE(p.segmentCurve(0, p.nodes).empty());
    EXPECT_TRUE(p.segmentCurve(-3, p.nodes).empty());
    EXPECT_EQ(cap.lines().size(), 3u);
}

TEST(Path, VectToAndPerpendicularFlip) {
    auto d = Path::vectTo(Vector2D{1, 2}, Vector2D{4, 6});
    EXPECT_EQ(d.toString(), "[3, 4]");
    // Turns the vector a quarter in place, (x, y) to (y, -x). Offsets to one side of a line are
    // built on this direction.
    Path::flip(d);
    EXPECT_EQ(d.toString(), "[4, -3]");
}

TEST(Path, ExtrudeVectPathPutsEveryPointOnOneSide) {
    auto line = pts({{0, 0}, {10, 0}, {20, 0}});
    Path::Points out;
    Path::extrudeVectPath(line, 5, out);
    // The chord (10, 0) turns to (0, -10), which at length 5 is (0, -5). A negative distance gives
    // the other side, and the second call replaces the points in the same output list.
    EXPECT_EQ(text(out), "[0, -5][10, -5][20, -5]");
    Path::extrudeVectPath(line, -5, out);
    EXPECT_EQ(text(out), "[0, 5][10, 5][20, 5]");
}

TEST(Path, ExtrudeVectPathLooksAheadInTheFirstHalf) {
    // A bend shows which neighbour each point used: ahead gives the normal of
    // the next chord, behind the normal of the previous one.
    auto four = pts({{0, 0}, {10, 0}, {20, 0}, {20, 10}});
    Path::Points out;
    Path::extrudeVectPath(four, 1, out);
    // Index 2 is the telling point: the chord ahead, (0, 10), turns to (10, 0) and gives [21, 0],
    // while the chord behind would give [20, -1].
    EXPECT_EQ(text(out), "[0, -1][10, -1][21, 0][21, 10]");

    auto five = pts({{0, 0}, {10, 0}, {20, 0}, {20, 10}, {20, 20}});
    Path::extrudeVectPath(five, 1, out);
    EXPECT_EQ(text(out), "[0, -1][10, -1][21, 0][21, 10][21, 20]");
}

TEST(Path, ExtrudeVectPathKeepsEntriesPastTheInputAndCoincidentPoints) {
    auto keep = std::make_shared<Vector2D>(Vector2D{7, 7});
    // The output is longer than the input: the three null slots are filled, and the fourth entry
    // must stay the same object.
    Path::Points out{nullptr, nullptr, nullptr, keep};
    Path::extrudeVectPath(pts({{0, 0}, {0, 0}, {10, 0}}), 2, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0]->toString(), "[0, 0]");  // zero direction: no offset
    EXPECT_EQ(out[3], keep);
}

TEST(Path, ExtrudeVectPathGuardsShortLists) {
    util::log::Capture cap;
    Path::Points out;
    Path::extrudeVectPath(pts({{0, 0}, {10, 0}}), 5, out);
    EXPECT_EQ(text(out), "[0, -5][10, -5]");
    Path::extrudeVectPath(pts({{3, 4}}), 5, out);
    // A lone point has no neighbour to take a direction from, so it comes out unmoved.
    EXPECT_EQ(out[0]->toString(), "[3, 4]");
    Path::extrudeVectPath(Path::Points{}, 5, out);
    EXPECT_EQ(cap.lines().size(), 2u);
}

TEST(Path, ExtrudeOffsetsAlongTangentsAndChords) {
    Path p(3);
    p.nodes[0].position->reset(0, 0);
    p.nodes[0].control->reset(10, 0);
    p.nodes[1].position->reset(20, 0);
    p.nodes[1].control->reset(30, 0);
    p.nodes[2].position->reset(40, 0);
    // Far off the line on purpose: were this control used as the last node's tangent, the offset
    // would tilt and y would not be -5.
    p.nodes[2].control->reset(99, 99);
    auto before = p.nodes[1].position->toString();
    auto e = p.extrude(5);
    ASSERT_EQ(e.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(e[i].position, p.nodes[i].position);
        EXPECT_EQ(e[i].position->y, -5) << i;
    }
    EXPECT_EQ(e[0].control->toString(), "[10, -5]");
    // The last node's chord runs from the previous node.
    EXPECT_EQ(e[2].control->toString(), "[99, 94]");
    // The source path must stay as it was, since extrude returns nodes with vectors of their own.
    EXPECT_EQ(p.nodes[1].position->toString(), before);
}

TEST(Path, ExtrudeGuardsASingleNode) {
    util::log::Capture cap;
    Path p(1);
    p.nodes[0].position->reset(3, 4);
    auto e = p.extrude(5);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].position->toString(), "[3, 4]");
    EXPECT_EQ(cap.lines().size(), 1u);
    EXPECT_TRUE(Path(0).extrude(5).empty());
}

}  // namespace
