/*
 * Checks how links between node pins become textured triangle strips, a pick map and finally
 * pixels. Tests put one or two links on the fixture's canvas, render them, and read back the
 * link's own strip, the canvas list it was copied into, or the drawn stage. A link knows where its
 * texture coordinates start in the shared list, so highlighting and scrolling edit that list in
 * place. Tests that change port types or pop a link out render again before they read the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "CanvasFixture.h"
#include "display/BitmapData.h"
#include "display/Tile.h"
#include "math/Path.h"
#include "widgets/BitmapLabel.h"

namespace logictest {
namespace {

class LinkViewTest : public CanvasTest {
protected:
    // Output node A at (0, 100); input node B placed so that B's input pin is
    // `dx` right of A's output pin, on the same level.
    std::shared_ptr<logic::Link> pair(double dx, bool sameNode = false) {
        // With dx = 100 the input node goes to x = 238 and its pin to 238 - 16 + 6 = 228, which is
        // 100 right of the output pin at 128. With dx = -60 the pin lies at 68, behind the output.
        // The same-node case ignores dx and does not set b.
        a = shown("A", 0, 100);
        if (sameNode) {
            auto link = join(a, 0, a, 0);
            canvas->renderLinks(false, true);
            return link;
        }
        // Output anchor x: 0 + 122 + 6; input anchor x: bx - 16 + 6.
        b = shown("B", 128 + dx + 10, 100);
        auto link = join(a, 0, b, 0);
        canvas->renderLinks(false, true);
        return link;
    }

    // Each sample along a link stores four numbers: top u, top v, bottom u, bottom v. Starting at
    // 1 or 3 and stepping by 4 therefore collects the v values of one edge.
    static std::vector<double> vs(const logic::Link& link, bool topRow) {
        std::vector<double> out;
        for (size_t i = topRow ? 1 : 3; i < link.triList.uvs.size(); i += 4) out.push_back(link.triList.uvs[i]);
        return out;
    }

    // The v values of the link's top vertices as the canvas list holds them.
    std::pair<double, double> shownRows(const logic::Link& link, const render::TriList& list) {
        // uvOffset is the index of this link's first number in the shared list, so the pair is the
        // v of the first sample's top vertex and the v of its bottom vertex.
        return {list.uvs[link.uvOffset + 1], list.uvs[link.uvOffset + 3]};
    }

    std::shared_ptr<Probe> a, b;
};

TEST_F(LinkViewTest, ShapeFollowsWhereTheInputPinIs) {
    // A pin ahead of the output needs three path nodes, even at only 10 pixels. A pin behind it
    // needs five, and a link back to its own node six.
    struct Case {
        double dx;
        bool sameNode;
        size_t pathNodes;
    } cases[] = {{100, false, 3}, {30, false, 3}, {10, false, 3}, {-60, false, 5}, {0, true, 6}};
    for (const auto& c : cases) {
        auto link = pair(c.dx, c.sameNode);
        ASSERT_TRUE(link->path);
        EXPECT_EQ(link->path->nodes.size(), c.pathNodes) << c.dx;
        // Each stretch between path nodes gives 12 samples, plus one for the end: 3 nodes make 25
        // samples, 100 coordinates and 144 indices. A sample is two vertices of x and y, and each
        // step between samples is two triangles.
        const size_t samples = (c.pathNodes - 1) * 12 + 1;
        EXPECT_EQ(link->triList.verts.size(), samples * 4) << c.dx;
        EXPECT_EQ(link->triList.idx.size(), (samples - 1) * 6) << c.dx;
        if (c.sameNode) {
            // The loop runs 80 pixels below the output pin.
            EXPECT_DOUBLE_EQ(link->center.y, link->p1.y + 80);
            double lowest = 0;
            // Coordinates alternate x and y, so odd entries are y values. The largest y is the
            // lowest point on screen.
            for (size_t i = 1; i < link->triList.verts.size(); i += 2) lowest = std::max(lowest, link->triList.verts[i]);
            EXPECT_NEAR(lowest, link->p1.y + 85, 0.5);
        }
        // The pair is taken down before the next case builds its own nodes. b is null after the
        // same-node case, hence the check.
        link->cleanup();
        for (auto& n : {a, b})
            if (n) n->cleanup();
        a.reset();
        b.reset();
    }
}

TEST_F(LinkViewTest, StraightLinkIsATenPixelStripTwoPixelsBelowItsPickLine) {
    auto link = pair(100);
    EXPECT_EQ(link->p2.x - link->p1.x, 100);
    EXPECT_EQ(link->p1.y, link->p2.y);
    // y grows downward: the top edge runs at p1.y - 3 and the bottom edge at p1.y + 7, which gives
    // both the height of 10 and the middle at p1.y + 2.
    for (size_t i = 0; i < link->top.size(); ++i) {
        EXPECT_NEAR(link->top[i]->y - link->btm[i]->y, -10, 1e-9);
        EXPECT_NEAR((link->top[i]->y + link->btm[i]->y) / 2, link->p1.y + 2, 1e-9);
    }
    // The whole strip was appended to the canvas list.
    EXPECT_EQ(canvas->triList.verts, link->triList.verts);
}

TEST_F(LinkViewTest, TextureRowsFollowDataTypeAndHighlight) {
    auto link = pair(100);
    a->outputs[0]->dataType = logic::Port::TEXT;
    b->inputs[0]->dataType = logic::Port::TEXT;
    // pair() rendered before the types were changed, so the list has to be rebuilt. A row is one
    // eighth of the texture: Text rests on row 5, from 5 / 8 = 0.625 to 0.75.
    canvas->renderLinks(false, true);
    EXPECT_EQ(shownRows(*link, canvas->triList), std::make_pair(0.625, 0.75));
    // selectTexture returns whether the row changed, so asking twice for row 4 gives false the
    // second time. An argument of 0 goes back to the row of the link's type, here row 5.
    EXPECT_TRUE(link->selectTexture(4, canvas->triList));
    EXPECT_EQ(shownRows(*link, canvas->triList), std::make_pair(0.5, 0.625));
    EXPECT_FALSE(link->selectTexture(4, canvas->triList));
    EXPECT_TRUE(link->selectTexture(0, canvas->triList));
    EXPECT_EQ(shownRows(*link, canvas->triList), std::make_pair(0.625, 0.75));

    // A Number link rests on row 0.
    a->outputs[0]->dataType = logic::Port::NUMBER;
    // The input port is still Text at this point, so it is the output's type that decides the row.
    canvas->renderLinks(false, true);
    EXPECT_EQ(shownRows(*link, canvas->triList), std::make_pair(0.0, 0.125));
}

TEST_F(LinkViewTest, PoppedStripRunsOverTheWholeDottedTexture) {
    auto link = pair(100);
    link->popOut("input");
    canvas->renderLinks(false, true);
    // The first pass handles ordinary links and this one the popped links. The popped strip must
    // end up in triListPopped alone.
    canvas->renderLinks(true);
    for (double v : vs(*link, true)) EXPECT_EQ(v, 0);
    for (double v : vs(*link, false)) EXPECT_EQ(v, 1);
    EXPECT_EQ(canvas->triListPopped.vertexCount(), link->triList.vertexCount());
    EXPECT_EQ(canvas->triList.vertexCount(), 0);
}

TEST_F(LinkViewTest, KeptStripIsAppendedUnchanged) {
    auto link = pair(100);
    auto before = link->triList;
    // pair() has already appended the strip once, so the list is emptied to show only what
    // updateGeometry adds. Nothing moved, hence the false result, yet the kept strip must still
    // reach the list.
    canvas->triList.clear();
    EXPECT_FALSE(link->updateGeometry());
    EXPECT_EQ(canvas->triList.verts, before.verts);
    EXPECT_EQ(canvas->triList.idx, before.idx);
    EXPECT_EQ(canvas->triList.uvs, before.uvs);
}

TEST_F(LinkViewTest, ScrollMovesOnlyThatLinksTexture) {
    auto first = pair(100);
    auto c = shown("C", 400, 200);
    auto second = join(a, 0, c, 0);
    canvas->renderLinks(false, true);
    first->scroll();
    // Copied after one scroll, so that the comparison spans exactly one further step.
    auto before = canvas->triList.uvs;
    first->scroll();
    // The link owns the stretch that starts at uvOffset, 100 numbers for 25 samples. Strips add
    // four numbers per sample, so offsets are even and even indices are u values throughout the
    // list.
    const size_t from = static_cast<size_t>(first->uvOffset);
    const size_t to = from + first->triList.uvs.size();
    for (size_t i = 0; i < before.size(); ++i) {
        const bool mine = i >= from && i < to;
        // One step per call: the u values move by 0.04, the v values stay.
        if (mine && i % 2 == 0) EXPECT_NEAR(canvas->triList.uvs[i], before[i] - 0.04, 1e-9) << i;
        else EXPECT_EQ(canvas->triList.uvs[i], before[i]) << i;
    }
}

TEST_F(LinkViewTest, PendingLinkRowsShowWhetherItHasATarget) {
    auto src = shown("A", 0, 100);
    auto dst = shown("B", 300, 100);
    src->outputs[0]->dataType = logic::Port::TEXT;
    // Pressing the output pin starts a drag and sets the static Link::pendingLink, which the test
    // then steers by hand.
    src->outputs[0]->mouseDownHandler();
    auto pending = logic::Link::pendingLink;
    ASSERT_TRUE(pending);
    canvas->drawPendingLink();
    EXPECT_EQ(shownRows(*pending, canvas->triListPending), std::make_pair(0.125, 0.25));
    ASSERT_TRUE(pending->setTargetPort(dst->inputs[0]) == false);  // Text output into a Number input
    // With matching types the same pin is accepted, and the strip moves from row 1 (0.125) to row
    // 3 (0.375) on the next draw.
    dst->inputs[0]->dataType = logic::Port::TEXT;
    ASSERT_TRUE(pending->setTargetPort(dst->inputs[0]));
    canvas->drawPendingLink();
    EXPECT_EQ(shownRows(*pending, canvas->triListPending), std::make_pair(0.375, 0.5));
    EXPECT_EQ(dst->inputs[0]->tile->id, logic::Port::rectIdValid);
    pending->cleanup();
}

TEST_F(LinkViewTest, IndicatorShowsRoundedNumbersAndTexts) {
    auto link = pair(100);
    struct Case {
        double value;
        std::string text;
    } cases[] = {{7.499, "7.5"}, {2.25, "2.25"}, {3, "3"}};
    // At most two decimals are shown, without trailing zeros: 7.499 rounds to 7.50 and reads 7.5.
    for (const auto& c : cases) {
        link->indicateNumber(c.value);
        EXPECT_EQ(link->indicatorLabel->get_text(), c.text);
    }
    link->indicateString(std::string());
    EXPECT_EQ(link->indicatorLabel->get_text(), "empty");
    link->indicateString(std::nullopt);
    EXPECT_EQ(link->indicatorLabel->get_text(), "null");
    EXPECT_TRUE(link->indicator->get_visible());
    EXPECT_EQ(link->indicator->get_x(), link->center.x);
}

TEST_F(LinkViewTest, ClickMapPicksExactlyTheLinkUnderThePointer) {
    auto first = pair(100);
    // Both links leave the same output pin, so they overlap at the start. Their input pins are 120
    // pixels apart in height.
    auto c = shown("C", 400, 220);
    auto second = join(a, 0, c, 0);
    canvas->renderLinks(false, true);
    canvas->renderClickMap();
    ASSERT_TRUE(canvas->clickMap);
    // Near their input ends, where the two lines are far apart.
    EXPECT_EQ(canvas->linkAt(first->p2.x - 15, first->p2.y), first);
    EXPECT_EQ(canvas->linkAt(second->p2.x - 15, second->p2.y), second);
    EXPECT_EQ(canvas->linkAt(600, 20), nullptr);
    // Every pixel is a link's id or the background, never a blend.
    std::set<uint32_t> colours;
    // Colours are read as link ids, so a smoothed edge pixel would stand for some other id.
    // Finding both ids also proves that each link was drawn.
    for (int y = 0; y < canvas->clickMap->get_height(); ++y)
        for (int x = 0; x < canvas->clickMap->get_width(); ++x) colours.insert(canvas->clickMap->getPixel(x, y));
    EXPECT_EQ(colours, (std::set<uint32_t>{0x00FF00, static_cast<uint32_t>(first->linkId),
                                           static_cast<uint32_t>(second->linkId)}));
}

TEST_F(LinkViewTest, DrawnStripShowsTheRowColourOfItsType) {
    auto link = pair(100);
    stage->step();
    const int x = static_cast<int>(link->center.x);
    // Two pixels down is the middle of the strip, well inside its edges.
    const int y = static_cast<int>(link->center.y) + 2;
    const uint32_t c = stage->pixel(x, y);
    // LINK_THROUGH at alpha 0.84 over the background.
    auto blend = [](uint32_t fg, uint32_t bg, int shift) {
        // Works on one colour channel: 200 over 100 gives 200 * 0.84 + 100 * 0.16 = 184.
        return static_cast<int>(((fg >> shift) & 0xFF) * 0.84 + ((bg >> shift) & 0xFF) * 0.16);
    };
    const auto through = static_cast<uint32_t>(widgets::Style::LINK_THROUGH);
    for (int shift : {0, 8, 16}) EXPECT_NEAR(static_cast<int>((c >> shift) & 0xFF), blend(through, BACKGROUND, shift), 3);
    stage->savePNG("build/canvas_link.png");
}

}  // namespace
}  // namespace logictest
