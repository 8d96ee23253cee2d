/*
 * Plays pointer gestures at nodes on the test canvas and checks what the model, the sprites and
 * the edit history hold afterwards. The tests place nodes, usually step a frame so that they are
 * drawn, then send moves, presses and releases to the stage or call a node's or port's handler
 * directly. Pointer positions are a node's corner plus an offset into its body or pin. Results
 * come from the history records, from the nodes handed to the properties callback, and from the
 * statics logic::Link::pendingLink and logic::Node::activePort, which hovering and link drawing
 * share.
 */
#include <gtest/gtest.h>

#include "CanvasFixture.h"
#include "display/Tile.h"
#include "model/BehaviorHistory.h"

namespace logictest {
namespace {

// Adds to the canvas fixture a list of the nodes whose properties were asked for, and a drag
// helper that goes through the stage's own mouse handlers.
class NodeInteractionTest : public CanvasTest {
protected:
    // propsToggler is replaced after the base set-up, so a click on a node lands in toggled.
    void SetUp() override {
        CanvasTest::SetUp();
        ui::Workbench::propsToggler = [this](const std::shared_ptr<logic::Node>& n) { toggled.push_back(n); };
        stage->step();
    }

    // Returns a reference into the live history, so it also shows records added after the call.
    const std::deque<Probe::Json>& records() const { return cls->behaviorComponent->history->history; }

    // Press at (x, y), move by (dx, dy) in steps of one frame each, release.
    void drag(double x, double y, double dx, double dy, int steps = 4) {
        // The pointer moves and a frame passes before the press, so the press comes with the
        // pointer already resting on its target.
        stage->moveTo(x, y);
        stage->step();
        stage->stage().handleMouseDown(x, y);
        // i runs up to steps inclusive, so the last move lands on the release point: for dx = 95
        // and 4 steps the offsets are 23.75, 47.5, 71.25 and 95. With steps below 1 the release
        // would come without a move.
        for (int i = 1; i <= steps; ++i) {
            stage->moveTo(x + dx * i / steps, y + dy * i / steps);
            stage->step();
        }
        stage->stage().handleMouseUp(x + dx, y + dy);
        stage->step();
    }

    // JSON numbers compare by value, so the doubles given here also match positions stored as
    // integers.
    static Probe::Json pos(double x, double y, const std::string& id) { return {{"x", x}, {"y", y}, {"id", id}}; }

    std::vector<std::shared_ptr<logic::Node>> toggled;
};

// A press that wanders 5 pixels on both axes over two frames still counts as a click: the callback
// fires once, the node keeps its place and no move is recorded.
TEST_F(NodeInteractionTest, ShortPressIsAClickThatOpensProperties) {
    auto a = shown("A", 90, 64);
    stage->step();
    drag(150, 110, 5, 5, 2);
    ASSERT_EQ(toggled.size(), 1u);
    EXPECT_EQ(toggled[0], a);
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(a->evalPos.x, 90);
    EXPECT_FALSE(logic::Node::dragging);
}

TEST_F(NodeInteractionTest, ClickOnTheNotesIconTogglesTheNotes) {
    auto a = probe("A", 90, 64);
    a->set_notes(std::string("remember"));
    a->addToWorkbench(false);
    a->makeRenderable();
    stage->step();
    // The icon's corner of the title row.
    const double x = 90 + 110;
    const double y = 64 + 8;
    stage->moveTo(x, y);
    stage->step();
    EXPECT_EQ(a->notesIcon->alpha, 0.5);
    stage->click(x, y);
    ASSERT_TRUE(a->notesPopup);
    EXPECT_TRUE(a->notesPopup->shown);
    // n_o follows the balloon: 1 while it is open, 0 after the second click. The icon keeps the
    // click to itself, so toggled stays empty.
    EXPECT_EQ(a->n_o, 1);
    stage->click(x, y);
    EXPECT_FALSE(a->notesPopup);
    EXPECT_EQ(a->n_o, 0);
    EXPECT_TRUE(toggled.empty());
}

TEST_F(NodeInteractionTest, DragLiftsDownstreamNodesAndRecordsOneMove) {
    auto a = shown("A", 90, 64);
    auto b = shown("B", 270, 128);
    auto c = shown("C", 450, 64);
    join(a, 0, b, 0);
    join(b, 0, c, 0);
    canvas->renderLinks(false, true);
    stage->step();
    // The distance is no whole number of grid cells, so the drop has to snap. B would land on
    // (365, 168) and goes to (360, 160).
    drag(150, 110, 95, 40);
    ASSERT_EQ(records().size(), 1u);
    const auto& rec = records().front();
    EXPECT_EQ(rec["command"], "moveNodes");
    // The arrays are compared in order: the pressed node first, then the others along the links.
    // prev holds the corners from before the lift.
    EXPECT_EQ(rec["prev"], Probe::Json::array({pos(90, 64, a->get_id()), pos(270, 128, b->get_id()),
                                               pos(450, 64, c->get_id())}));
    // 90 + 95 = 185 -> 180; 64 + 40 = 104 -> 96 on the 90 x 32 grid.
    EXPECT_EQ(rec["nodes"], Probe::Json::array({pos(180, 96, a->get_id()), pos(360, 160, b->get_id()),
                                                pos(540, 96, c->get_id())}));
    EXPECT_EQ(a->evalPos.x, 180);
    EXPECT_EQ(a->evalPos.y, 96);
    // The drop undoes the lift: the sprite is back on the canvas and A's outgoing links are no
    // longer popped.
    EXPECT_EQ(a->sprite->get_parent(), canvas->sprite);
    EXPECT_FALSE(a->poppedOut);
    for (const auto& link : a->outputs[0]->links) EXPECT_FALSE(link->get_isPopped());
    stage->step();
    EXPECT_EQ(pixel(180 + 60, 96 + 50), NORMAL);
    stage->savePNG("build/canvas_drag.png");
}

// Shift is held from before the press until after the release. Only A comes off the canvas, so the
// link is lifted at one end, and poppedOut names that end: A's output.
TEST_F(NodeInteractionTest, ShiftLiftsOnlyThePressedNode) {
    auto a = shown("A", 90, 64);
    auto b = shown("B", 270, 64);
    auto link = join(a, 0, b, 0);
    canvas->renderLinks(false, true);
    stage->stage().setModifiers(false, false, true);
    stage->moveTo(150, 110);
    stage->step();
    stage->stage().handleMouseDown(150, 110);
    stage->moveTo(150, 200);
    stage->step();
    EXPECT_TRUE(a->poppedOut);
    EXPECT_FALSE(b->poppedOut);
    EXPECT_EQ(link->poppedOut, std::optional<std::string>("output"));
    // A lifted sprite hangs in the window's drag area, so this must be checked before the release.
    EXPECT_EQ(a->sprite->get_parent(), ui::BehaviorWindow::instance->dragArea);
    stage->stage().handleMouseUp(150, 200);
    stage->stage().setModifiers(false, false, false);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front()["nodes"].size(), 1u);
    EXPECT_FALSE(link->get_isPopped());
}

// Following the links downstream from A leads back to A. Two entries in each list show that a node
// already lifted is not taken again.
TEST_F(NodeInteractionTest, CycleLiftsEachNodeOnce) {
    auto a = shown("A", 90, 64);
    auto b = shown("B", 270, 64);
    join(a, 0, b, 0);
    join(b, 0, a, 0);
    drag(150, 110, 0, 100);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front()["prev"].size(), 2u);
    EXPECT_EQ(records().front()["nodes"].size(), 2u);
}

// popOut and popIn are called directly so that the focused workbench can be removed between them.
// The refused drop leaves the node lifted and reports no position.
TEST_F(NodeInteractionTest, DropWithoutCanvasInFocusIsRefused) {
    auto a = shown("A", 90, 64);
    std::vector<logic::Node::Position> lifted;
    a->popOut(lifted);
    ui::Workbench::pop();
    util::log::Capture cap;
    std::vector<logic::Node::Position> dropped;
    a->popIn(dropped);
    EXPECT_TRUE(cap.contains("ERROR: no workbench in focus, unable to pop in :("));
    EXPECT_TRUE(a->poppedOut);
    EXPECT_TRUE(dropped.empty());
}

TEST_F(NodeInteractionTest, PointerNearAPinMakesItThePendingTarget) {
    auto a = shown("A", 90, 64);
    auto b = shown("B", 360, 64);
    stage->step();
    a->outputs[0]->mouseDownHandler();
    auto pending = logic::Link::pendingLink;
    ASSERT_TRUE(pending);
    const auto& in = b->inputs[0];
    // An input pin's x offset is -16, so px is 360 - 16 + 10 = 354. The pointer at 357 is near
    // enough to pick the pin, at 368 it is not.
    const double px = 360 + in->offset.x + 10;
    const double py = 64 + in->offset.y + 3;
    stage->moveTo(px + 3, py);
    stage->step();
    EXPECT_EQ(pending->targetPort.lock(), in);
    EXPECT_EQ(logic::Node::activePort, in);
    stage->moveTo(px + 14, py);
    stage->step();
    EXPECT_FALSE(pending->targetPort.lock());
    // This link is never released over a port, so the test ends it itself.
    pending->cleanup();
}

TEST_F(NodeInteractionTest, DrawingALinkFromPinToPinJoinsThem) {
    auto a = shown("A", 90, 64);
    auto b = shown("B", 360, 64);
    stage->step();
    const auto& out = a->outputs[0];
    const auto& in = b->inputs[0];
    // Hover the output pin, press, move onto the input pin, release.
    const double ox = 90 + out->offset.x + 5;
    const double oy = 64 + out->offset.y + 3;
    // Two moves make the pointer enter the pin from outside instead of starting on it. The pin
    // must be the active port before the press.
    stage->moveTo(ox - 6, oy);
    stage->moveTo(ox, oy);
    stage->step();
    ASSERT_EQ(logic::Node::activePort, out);
    stage->stage().handleMouseDown(ox, oy);
    ASSERT_TRUE(logic::Link::pendingLink);
    const double ix = 360 + in->offset.x + 10;
    const double iy = 64 + in->offset.y + 3;
    stage->moveTo(ix + 20, iy);
    stage->moveTo(ix, iy);
    stage->step();
    stage->savePNG("build/canvas_pending.png");
    stage->stage().handleMouseUp(ix, iy);
    stage->step();
    EXPECT_FALSE(logic::Link::pendingLink);
    ASSERT_EQ(out->links.size(), 1u);
    // Both ports hold the same link object.
    EXPECT_EQ(out->links[0], in->links.at(0));
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front()["command"], "addLinks");
    // A joined link is drawn from the permanent triangle list, and the pending list is left empty.
    EXPECT_EQ(canvas->triListPending.vertexCount(), 0);
    EXPECT_GT(canvas->triList.vertexCount(), 0);
}

TEST_F(NodeInteractionTest, ReleasingAPendingLinkOverNothingLeavesNothing) {
    auto a = shown("A", 90, 64);
    a->outputs[0]->mouseDownHandler();
    util::log::Capture cap;
    stage->moveTo(500, 250);
    stage->stage().handleMouseUp(500, 250);
    EXPECT_TRUE(cap.contains("target null on link mouse up - clean up"));
    EXPECT_TRUE(a->outputs[0]->links.empty());
    EXPECT_TRUE(records().empty());
    EXPECT_FALSE(logic::Link::pendingLink);
}

// While a link is being drawn, ports that cannot take it fade to alpha 0.2. From a TEXT_LIST
// output, inputs of types 1 to 3 fade and types 4 and 5 stay at 1.
TEST_F(NodeInteractionTest, DraggingFromATextListOutputGreysWhatCannotTakeIt) {
    auto src = shown("S", 90, 64, 2, 1);
    src->inputs[0]->passThrough = true;
    src->inputs[1]->passThrough = false;
    src->outputs[0]->dataType = logic::Port::TEXT_LIST;
    auto other = shown("O", 360, 64, 5, 1);
    const int32_t types[] = {1, 2, 3, 4, 5};
    for (int i = 0; i < 5; ++i) other->inputs[i]->dataType = types[i];
    src->outputs[0]->mouseDownHandler();
    auto alpha = [](const std::shared_ptr<logic::Port>& p) { return p->tile->alpha; };
    EXPECT_EQ(alpha(src->outputs[0]), 1);
    EXPECT_EQ(alpha(other->outputs[0]), 0.2);
    EXPECT_EQ(alpha(src->inputs[0]), 0.2);  // pass-through input of its own node
    EXPECT_EQ(alpha(src->inputs[1]), 0.2);  // a Number input
    const double expected[] = {0.2, 0.2, 0.2, 1, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(alpha(other->inputs[i]), expected[i]) << i;
    // Ending the link must bring the ports in both canvas lists back to full alpha.
    logic::Link::pendingLink->mouseUpHandler();
    for (const auto* list : {&canvas->inputPorts, &canvas->outputPorts})
        for (const auto& p : *list) EXPECT_EQ(alpha(p), 1);
}

// The node goes to the middle of the display, snapped to the nearest grid line. For x, 600 / 2 -
// 60 = 240 is 2.67 columns of 90, hence 3 x 90 = 270; for y, 118 is 3.69 rows of 32, hence 4 x 32
// = 128.
TEST_F(NodeInteractionTest, CenterAndFocusSnapsAndFlashes) {
    ui::Workbench::widthDisplay = 600;
    ui::Workbench::heightDisplay = 300;
    auto none = probe("N", 0, 0);
    none->centerAndFocus();  // no sprite: nothing
    EXPECT_EQ(none->evalPos.x, 0);
    auto a = shown("A", 0, 0);
    a->centerAndFocus();
    EXPECT_EQ(a->evalPos.x, 270);  // 240 on the 90 grid
    EXPECT_EQ(a->evalPos.y, 128);  // 300 / 2 - 32 = 118 on the 32 grid
    // No frame is stepped after the call, so 5 is what the call itself leaves.
    EXPECT_EQ(a->flickers, 5);
}

}  // namespace
}  // namespace logictest
