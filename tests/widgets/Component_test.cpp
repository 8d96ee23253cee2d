/*
 * Checks what the base widget gives to the kit: its construction order, whole-pixel positions, the
 * draw queue, enabling, child insertion and the shadow filter. A probe widget records its
 * construction steps in a trace, counts its draws and can run a callback inside a draw, which lets
 * one widget change or withdraw another in the middle of a pass. A change queues a widget, drawAll
 * works the queue off, and withdrawDraw takes a widget out again. The queue is static and shared
 * by the widgets, so tests that depend on its contents or order empty it first or count on
 * creation order.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "display/Event.h"
#include "display/Sprite.h"
#include "widgets/Component.h"

using namespace widgets;
using widgettest::WidgetTest;

namespace {

// A widget that records what its construction and draws see.
class Probe : public Component {
public:
    // Works in two steps: the object is built first, then construct calls addChildren and joins
    // the parent. A virtual call from the base constructor would not reach Probe, and the trace
    // and name would not be set yet.
    static std::shared_ptr<Probe> create(const Parent& parent, double x, double y, std::vector<std::string>* trace,
                                         std::string name = "probe") {
        // The constructor is private, so std::make_shared could not call it.
        std::shared_ptr<Probe> p(new Probe(trace, std::move(name)));
        p->construct(parent, x, y);
        p->trace->push_back("created");
        return p;
    }
    // Notes whether a parent is set at this moment, which proves that children are built before
    // the widget joins its parent.
    void addChildren() override {
        trace->push_back("addChildren name=" + name + " parent=" + (get_parent() ? "yes" : "no"));
    }
    void draw() override {
        // The base draw and the count come first, so the callback acts on a widget whose own draw
        // is done.
        Component::draw();
        ++draws;
        if (onDraw) onDraw();
    }
    int draws = 0;
    std::function<void()> onDraw;
    // Not owned. It points to the fixture's vector, which has to exist while a probe is being
    // created.
    std::vector<std::string>* trace;
    std::string name;

private:
    Probe(std::vector<std::string>* trace, std::string name) : trace(trace), name(std::move(name)) {}
};

}  // namespace

class ComponentTest : public WidgetTest {
protected:
    std::vector<std::string> trace;
};

TEST_F(ComponentTest, ConstructionSeesOwnFieldsBuildsChildrenThenJoinsParent) {
    auto p = Probe::create(root, 0, 0, &trace, "mine");
    EXPECT_EQ(trace, (std::vector<std::string>{"addChildren name=mine parent=no", "created"}));
    EXPECT_EQ(p->get_parent(), root);
    // Creation alone queues the first draw.
    EXPECT_TRUE(p->isDrawQueued());
}

TEST_F(ComponentTest, PositionsRoundToWholePixelsHalvesUp) {
    struct Case {
        double x, y, ex, ey;
    } cases[] = {{2.5, -2.5, 3, -2}, {10.49, 10.5, 10, 11}, {-0.5, -0.51, 0, -1}, {3.7, 0, 4, 0}};
    for (const auto& c : cases) {
        auto p = Probe::create(nullptr, c.x, c.y, &trace);
        EXPECT_EQ(p->get_x(), c.ex) << c.x;
        EXPECT_EQ(p->get_y(), c.ey) << c.y;
        p->move(c.y, c.x);
        EXPECT_EQ(p->get_x(), c.ey);
        EXPECT_EQ(p->get_y(), c.ex);
    }
}

TEST_F(ComponentTest, ChangesWithinAFrameDrawOnce) {
    auto p = Probe::create(root, 0, 0, &trace);
    // Takes the draw queued by creation out of the way, so the second count covers just the three
    // size changes.
    Component::drawAll();
    EXPECT_EQ(p->draws, 1);
    p->set_width(50);
    p->set_height(60);
    p->setSize(70, 80);
    Component::drawAll();
    EXPECT_EQ(p->draws, 2);
    EXPECT_EQ(p->get_width(), 70);
    EXPECT_EQ(p->get_height(), 80);
    // The logical size is what was set, whatever the children cover.
    EXPECT_EQ(p->get_scaleX(), 1);
    // Setting the size it already has queues nothing.
    p->setSize(70, 80);
    EXPECT_FALSE(p->isDrawQueued());
    EXPECT_EQ(Component::queuedCount(), 0u);
}

TEST_F(ComponentTest, WidgetChangedByAnotherDrawIsDrawnAgainInTheSamePass) {
    auto a = Probe::create(root, 0, 0, &trace, "a");
    auto b = Probe::create(root, 0, 0, &trace, "b");
    // b is drawn before a; a's draw changes b.
    Component::resetQueue();
    // This order matters: b has already been drawn when a's callback changes it, so b must be
    // queued afresh and drawn within the same drawAll.
    b->invalidate();
    a->invalidate();
    a->onDraw = [&] { b->set_width(5); };
    Component::drawAll();
    EXPECT_EQ(a->draws, 1);
    EXPECT_EQ(b->draws, 2);
    EXPECT_EQ(Component::queuedCount(), 0u);
    EXPECT_FALSE(a->isDrawQueued());
    EXPECT_FALSE(b->isDrawQueued());
}

TEST_F(ComponentTest, DirectDrawThenInvalidateKeepsOneQueueEntry) {
    auto p = Probe::create(root, 0, 0, &trace);
    p->draw();  // a container draws it at once while it is still queued
    p->set_width(9);
    // The direct draw leaves the old entry in the queue, and the size change must not add a
    // second. The two draws are the direct one and the one from the pass.
    EXPECT_EQ(Component::queuedCount(), 1u);
    Component::drawAll();
    EXPECT_EQ(p->draws, 2);
}

// The queue holds a strong reference, so a widget without parent or owner lives until its draw is
// done.
TEST_F(ComponentTest, WidgetDroppedWhileQueuedIsStillDrawnSafely) {
    // Counted outside the probe, because the probe is gone when the result is checked.
    int draws = 0;
    {
        auto p = Probe::create(root, 0, 0, &trace);
        p->onDraw = [&draws] { ++draws; };
        root->removeChild(p);
    }
    Component::drawAll();
    EXPECT_EQ(draws, 1);
}

// A widget its owner withdraws is released at once and not drawn; withdrawn
// by another widget's draw in the same pass, it is skipped and the pass goes on.
TEST_F(ComponentTest, WithdrawnWidgetIsReleasedUndrawn) {
    int draws = 0;
    std::weak_ptr<Probe> gone;
    {
        auto p = Probe::create(root, 0, 0, &trace);
        p->onDraw = [&draws] { ++draws; };
        root->removeChild(p);
        p->withdrawDraw();
        // A weak pointer expires only if the queue has let go of its reference too, and
        // withdrawDraw is what makes it do so.
        gone = p;
    }
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(Component::queuedCount(), 0u);
    auto a = Probe::create(root, 0, 0, &trace, "a");
    auto b = Probe::create(root, 0, 0, &trace, "b");
    auto c = Probe::create(root, 0, 0, &trace, "c");
    // Creation queued a, b and c in that order, so b is withdrawn while it is still waiting in the
    // running pass; c must be drawn all the same.
    a->onDraw = [&] { b->withdrawDraw(); };
    Component::drawAll();
    EXPECT_EQ(a->draws, 1);
    EXPECT_EQ(b->draws, 0);
    EXPECT_EQ(c->draws, 1);
    EXPECT_FALSE(b->isDrawQueued());
    EXPECT_EQ(Component::queuedCount(), 0u);
    b->invalidate();  // it may be queued again
    Component::drawAll();
    EXPECT_EQ(b->draws, 1);
    EXPECT_EQ(draws, 0);
}

TEST_F(ComponentTest, DisablingDimsAndStopsMouseInput) {
    auto p = Probe::create(root, 0, 0, &trace);
    EXPECT_FALSE(p->set_enabled(false));
    EXPECT_EQ(p->get_alpha(), 0.5);
    EXPECT_FALSE(p->get_mouseEnabled());
    // Children are shut off as well, otherwise a button inside a disabled widget would still take
    // clicks.
    EXPECT_FALSE(p->get_mouseChildren());
    EXPECT_FALSE(p->get_enabled());
    p->set_enabled(true);
    EXPECT_EQ(p->get_alpha(), 1.0);
    EXPECT_TRUE(p->get_mouseEnabled());
    EXPECT_TRUE(p->get_mouseChildren());
}

// The kit's cheap insertion sends no "added", but a child shown on a stage has
// that stage (and hears "addedToStage" once), as pop-ups and meters need.
TEST_F(ComponentTest, AddChildAtChecksTheIndexAndGivesTheStageItIsShownOn) {
    auto p = Probe::create(root, 0, 0, &trace);
    ASSERT_TRUE(p->get_stage());
    auto a = std::make_shared<display::Sprite>();
    int added = 0, addedToStage = 0;
    a->addEventListener(display::Event::ADDED_TO_STAGE, [&](display::Event&) { ++addedToStage; });
    a->addEventListener(display::Event::ADDED, [&](display::Event&) { ++added; });
    p->addChildAt(a, 0);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(addedToStage, 1);
    EXPECT_EQ(a->get_stage(), p->get_stage());
    EXPECT_EQ(a->get_parent(), p);
    // Off the stage, the child has none.
    auto off = Probe::create(nullptr, 0, 0, &trace);
    // The parent has no stage here, so the child gets none either.
    auto c = std::make_shared<display::Sprite>();
    off->addChildAt(c, 0);
    EXPECT_FALSE(c->get_stage());
    auto b = std::make_shared<display::Sprite>();
    try {
        // With one child, 0 and 1 are valid, 1 meaning append. Index 2 throws, and the count
        // checked afterwards shows that the refused child was not added.
        p->addChildAt(b, 2);
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Invalid index position 2");
    }
    EXPECT_EQ(p->get_numChildren(), 1);
    p->addChildAt(b, 1);
    EXPECT_EQ(p->getChildAt(1), b);
    p->addChild(a);  // already here: moves to the top
    EXPECT_EQ(p->getChildAt(1), a);
    EXPECT_EQ(p->get_numChildren(), 2);
}

TEST_F(ComponentTest, ShadowFilterDarkensBelowAndRightOfTheWidget) {
    auto p = Probe::create(root, 20, 20, &trace);
    // The probe paints nothing itself, so a white square from 20 to 60 on the stage gives the
    // filter something to cast a shadow from.
    auto& g = p->get_graphics();
    g.beginFill(0xFFFFFF);
    g.drawRect(0, 0, 40, 40);
    g.endFill();
    p->set_filters({p->getShadow(6)});
    // The darkening is measured against grey; on a black stage it could not be seen.
    hs->stage().set_color(0x808080);
    frame();
    EXPECT_EQ(rgb(40, 40), 0xFFFFFFu);
    // Four pixels past the lower right corner. One channel is enough, since the background is
    // grey.
    EXPECT_LT(rgb(63, 63) & 0xFF, 0x80u);  // in the shadow
    EXPECT_EQ(rgb(15, 15), 0x808080u);     // away from it
}
