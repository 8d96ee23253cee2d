/*
 * Checks the grid that finds objects by area, and the triangle lists. Space is cut into cells of
 * 128 units, and each cell is hashed to an id. Inserting files an object under a layer in the
 * buckets its bounds touch, and a query gathers what is filed under the rectangle's ids. The
 * object itself keeps the ids it was filed under, and update and remove work from them. Results
 * are therefore candidates by cell, not exact overlaps.
 */
#include "render/SceneGraph.h"

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "render/TriList.h"
#include "util/Log.h"

namespace rendertest {
namespace {

using render::SceneGraph;

TEST(SceneGraphHash, CellIds) {
    // Coordinates are floored to a column and a row, so -0.5 falls in column -1, not 0. Each is
    // multiplied by its constant, the two are xored, and the remainder by 1024 is the id.
    struct Case {
        double x, y;
        int32_t id;
    } cases[] = {
        {0, 0, 0},
        {127.9, 0, 0},
        {128, 0, 73856093 % 1024},    // 93
        {0, 128, 19349663 % 1024},    // 159
        {-1, 0, -93},                 // column -1: a negative hash keeps its sign
        {-0.5, -0.5, (-73856093 ^ -19349663) % 1024},
        {1e12, 0, SceneGraph::hash(1e12, 0)},  // wraps, no undefined conversion
    };
    for (const auto& c : cases) EXPECT_EQ(SceneGraph::hash(c.x, c.y), c.id) << c.x << "," << c.y;
    EXPECT_EQ(SceneGraph::hash(128, 0), 93);
    EXPECT_EQ(SceneGraph::hash(0, 128), 159);
}

TEST(SceneGraphBuckets, RectanglesToIds) {
    // The far edge counts as touched: width 128 from 0 reaches x = 128, which is column 1, id 93.
    // Ids run down each column before the next, so the square at (100, 100) gives 0, 159, 93, 194.
    struct Case {
        display::Rectangle rect;
        std::vector<int32_t> ids;
    } cases[] = {
        {{10, 10, 20, 20}, {0}},
        {{100, 10, 50, 20}, {0, 93}},
        {{0, 0, 300, 0}, {0, 93, 186}},
        {{0, 0, 128, 1}, {0, 93}},                       // width 128: the seen-map path
        {{0, 0, 127.5, 127.5}, {0}},                     // corner cache: four corners, one cell
        {{100, 100, 127.5, 127.5}, {0, 159, 93, 93 ^ 159}},
        {{0, 0, 0, 0}, {0}},
    };
    SceneGraph graph;
    for (const auto& c : cases) {
        // The buffer is longer than any expected list and filled with a marker, so a write past
        // the returned count shows up.
        std::vector<int32_t> out(8, 999);
        int32_t n = graph.bucketsForRect(c.rect, out);
        ASSERT_EQ(n, static_cast<int32_t>(c.ids.size())) << c.rect.toString();
        for (int32_t i = 0; i < n; ++i) EXPECT_EQ(out[i], c.ids[i]) << c.rect.toString() << " #" << i;
        EXPECT_EQ(out[n], 999) << "entries past the count keep their old values";
    }
}

TEST(SceneGraphBuckets, NonFiniteAndHugeRectanglesTouchNothing) {
    SceneGraph graph;
    std::vector<int32_t> out;
    util::log::Capture cap;
    EXPECT_EQ(graph.bucketsForRect({std::nan(""), 0, 10, 10}, out), 0);
    EXPECT_EQ(graph.bucketsForRect({0, 0, INFINITY, 10}, out), 0);
    // About 7.8 billion cells a side: such a rectangle is refused instead of walked.
    EXPECT_EQ(graph.bucketsForRect({0, 0, 1e12, 1e12}, out), 0);
    EXPECT_EQ(graph.bucketsForRect({0, 0, -500, 10}, out), 1);  // only the start point
}

class SceneGraphTest : public RenderFixture {
protected:
    // An object whose bounds are w x h centred on (cx, cy).
    std::shared_ptr<Entity> at(double cx, double cy, double w = 20, double h = 20) {
        // Each object gets a class of its own with a fresh id.
        auto cls = makeClass(++classes);
        auto e = place(cls, static_cast<int32_t>(cx), static_cast<int32_t>(cy));
        // Centre and bounds are set by hand, so the size comes from w and h and not from the
        // class's 32 x 32 bitmap.
        e->get_image()->boundCenter = display::Point(0, 0);
        e->get_image()->bounds = display::Rectangle(0, 0, w, h);
        return e;
    }
    std::vector<std::shared_ptr<Entity>> query(SceneGraph& g, display::Rectangle r, bool firstOnly = false) {
        std::vector<std::shared_ptr<Entity>> out;
        int32_t n = g.entitiesForRect(r, out, firstOnly);
        // The returned count says how many entries are valid, so the vector is cut to it.
        out.resize(n);
        return out;
    }
    int classes = 0;
};

TEST_F(SceneGraphTest, BoundsAreTheImageCentredOnTheOrigin) {
    SceneGraph g;
    // The position is cut to (100, 50), and the halves of 31 and 21 to 15 and 10, so the bounds
    // start at (85, 40).
    auto e = at(100.7, 50.2, 31, 21);
    display::Rectangle r;
    g.entityBounds(e, r);
    EXPECT_EQ(r, display::Rectangle(100 - 15, 50 - 10, 31, 21));
}

TEST_F(SceneGraphTest, FarApartObjectsSharingAnIdComeBackTogether) {
    // Columns 0 and 1024 hash to the same id (1024 x P1 is a multiple of 1024).
    SceneGraph g;
    auto near = at(40, 40), far = at(1024 * 128 + 40, 40);
    g.insert(near, 1);
    g.insert(far, 1);
    EXPECT_EQ(near->buckets[0], far->buckets[0]);
    // Only ids are compared, so the far object comes back although it lies over 130000 units away.
    // A caller that needs real overlap must test for it.
    auto found = query(g, {0, 0, 100, 100});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], near);
    EXPECT_EQ(found[1], far);
}

TEST_F(SceneGraphTest, LayersFilterAndOrderResults) {
    SceneGraph g;
    auto ground = at(40, 40), actor = at(50, 50), hud = at(60, 60), both = at(70, 70);
    // The layer 2 object goes in first, so the order of the results can only come from the layers.
    g.insert(hud, 2);
    g.insert(ground, 0);
    g.insert(actor, 1);
    g.insert(both, 2);
    g.insert(both, 1);
    auto found = query(g, {0, 0, 100, 100});
    ASSERT_EQ(found.size(), 3u);  // layer 0 is left out; `both` once, with layer 1
    EXPECT_EQ(found[0], actor);
    EXPECT_EQ(found[1], both);
    EXPECT_EQ(found[2], hud);
    // Asking for just the first match does look in layer 0, which the full query leaves out.
    auto first = query(g, {0, 0, 100, 100}, true);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], ground);
}

TEST_F(SceneGraphTest, InsertTwiceFilesOnceUpdateRefilesOnlyOnMove) {
    SceneGraph g;
    auto e = at(40, 40, 20, 20);
    g.insert(e, 1);
    e->get_image()->bounds = display::Rectangle(0, 0, 200, 20);  // now spans two columns
    // The bounds now run from x 40 to 240, over columns 0 and 1.
    e->setDisplayPos(140, 40);
    g.insert(e, 1);
    EXPECT_EQ(e->bucketCount, 2);
    // The second insert replaced the old filing; the bucket does not list the object twice.
    EXPECT_EQ(g.graph[0].layers[1]->entityArray.size(), 1u);

    util::log::Capture cap;
    g.update(e, 1);  // unchanged: nothing happens
    EXPECT_TRUE(cap.lines().empty());
    EXPECT_EQ(e->bucketCount, 2);

    // x = 680, so the object lies wholly in column 5, which starts at 640.
    e->setDisplayPos(128 * 5 + 40, 40);
    e->get_image()->bounds = display::Rectangle(0, 0, 20, 20);
    g.update(e, 1);
    ASSERT_EQ(e->bucketCount, 1);
    EXPECT_EQ(e->buckets[0], SceneGraph::hash(640, 0));
    EXPECT_TRUE(query(g, {0, 0, 100, 100}).empty());
    EXPECT_EQ(query(g, {640, 0, 50, 50}).size(), 1u);

    g.remove(e, 1);
    // The zero count is what makes the second remove below harmless.
    EXPECT_EQ(e->bucketCount, 0);
    EXPECT_TRUE(query(g, {640, 0, 50, 50}).empty());
    g.remove(e, 1);  // no longer filed: touches nothing
}

TEST_F(SceneGraphTest, RemovalErrorsAreLoggedAndSkipped) {
    SceneGraph g;
    auto e = at(40, 40);
    g.insert(e, 1);
    auto other = at(50, 50);  // made first: a new object's canvas logs its making
    util::log::Capture cap;
    // Called on the bucket itself, going past the graph's own bookkeeping. Layer 5 was never made,
    // and layer 0 is an empty slot before layer 1; both count as missing.
    g.graph[0].remove(e, 5);
    g.graph[0].remove(e, 0);
    g.graph[0].layers[1]->remove(other);
    auto lines = cap.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("Error: unable to remove entity from missing layer:5"), std::string::npos);
    EXPECT_NE(lines[1].find("Error: unable to remove entity from missing layer:0"), std::string::npos);
    EXPECT_NE(lines[2].find("WARNING: attempted to remove entity from layer, but it's not here:[Entity]"),
              std::string::npos);
    // None of the failed removals disturbed the object that is really filed there.
    EXPECT_EQ(g.graph[0].layers[1]->entityArray.size(), 1u);
}

TEST_F(SceneGraphTest, PrintTreeFormat) {
    SceneGraph g;
    auto e = at(40, 40);
    e->name = "Rock";
    g.insert(e, 1);
    util::log::Capture cap;
    g.printTree();
    std::vector<std::string> lines;
    // Cuts the log's prefix off each line, up to the first colon and space.
    for (const auto& l : cap.lines()) lines.push_back(l.substr(l.find(": ") + 2));
    // Layer 0 prints as null because the object was filed in layer 1, which leaves the slot before
    // it empty.
    std::vector<std::string> expected = {"======================", " scene graph state    ", "======================",
                                         "node [0] =>", "\tlayer [0] =>", "\t\tnull", "\tlayer [1] =>",
                                         "\t\tentity:Rock"};
    EXPECT_EQ(lines, expected);
}

TEST(TriList, ConcatKeepsIndicesAndClearEmpties) {
    render::TriList quad;
    quad.verts = {0, 0, 1, 0, 0, 1, 1, 1};
    quad.idx = {0, 2, 1, 1, 2, 3};
    quad.uvs = {0, 0, 1, 0, 0, 1, 1, 1};

    render::TriList dest;
    dest.verts.assign(12, 5.0);  // 6 vertices
    dest.uvs.assign(12, 0.5);
    dest.idx = {0, 1, 2, 3, 4, 5};
    dest.concat(quad);
    EXPECT_EQ(dest.vertexCount(), 10);
    // The indices are appended as they stand, not shifted by the 6 vertices already present, so
    // they still name vertices 0 to 3 of the joined list.
    EXPECT_EQ(std::vector<int32_t>(dest.idx.begin() + 6, dest.idx.end()), (std::vector<int32_t>{0, 2, 1, 1, 2, 3}));
    EXPECT_EQ(dest.verts.back(), 1);
    EXPECT_EQ(dest.uvs.size(), 20u);
    EXPECT_EQ(quad.idx.size(), 6u);  // the source is unchanged

    auto before = dest.idx;
    dest.concat(render::TriList());
    EXPECT_EQ(dest.idx, before);

    dest.clear();
    dest.concat(quad);
    EXPECT_EQ(dest.verts, quad.verts);
    EXPECT_EQ(dest.idx, quad.idx);
    EXPECT_EQ(dest.uvs, quad.uvs);

    // Source and target are one list here, so the amount to copy must be fixed before it grows: 6
    // indices become 12.
    dest.concat(dest);  // appending itself doubles it once
    EXPECT_EQ(dest.idx.size(), 12u);
}

}  // namespace
}  // namespace rendertest
