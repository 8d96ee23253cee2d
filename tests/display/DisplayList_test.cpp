/*
 * Checks that display objects keep parent, stage and child order in step, and that size, bounds
 * and coordinates follow their transforms. One helper names a sprite and another logs that name
 * with the event type, so comparing the whole log checks order as well as delivery. The log is
 * borrowed by reference and must outlive the dispatches that write to it. Trees are changed step
 * by step, so later expected values depend on earlier setters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "display/Bitmap.h"
#include "display/Shape.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "util/Log.h"

using namespace display;

namespace {
// Records stage events per object name.
void watch(const std::shared_ptr<DisplayObject>& o, std::vector<std::string>& log) {
    // The lambda captures a raw pointer because the object itself stores the listener, and a
    // shared pointer would form a cycle. The target check drops events arriving from a descendant.
    for (const char* t : {Event::ADDED, Event::ADDED_TO_STAGE, Event::REMOVED_FROM_STAGE, Event::REMOVED})
        o->addEventListener(t, [&log, obj = o.get(), t](Event& e) {
            if (e.get_target().get() == obj) log.push_back(obj->get_name() + ":" + t);
        });
}
std::shared_ptr<Sprite> named(const std::string& n) {
    auto s = std::make_shared<Sprite>();
    s->set_name(n);
    return s;
}
}  // namespace

TEST(DisplayList, StageEventsReachTheWholeSubtreeAndRawInsertionSendsNone) {
    auto stage = Stage::create(100, 100);
    auto a = named("a"), b = named("b"), raw = named("raw");
    // Joined before the listeners exist, so b's own added event is not in the log.
    a->addChild(b);
    std::vector<std::string> log;
    watch(a, log);
    watch(b, log);
    watch(raw, log);
    stage->addChild(a);
    EXPECT_EQ(log, (std::vector<std::string>{"a:added", "a:addedToStage", "b:addedToStage"}));
    EXPECT_EQ(b->get_stage(), stage);

    log.clear();
    b->rawAddChildAt(raw, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(raw->get_parent(), b);
    EXPECT_EQ(raw->get_stage(), nullptr);  // raw insertion does not propagate the stage

    // The raw child leaves along with b but never had a stage, so no entry for it is expected.
    stage->removeChild(a);
    EXPECT_EQ(log, (std::vector<std::string>{"a:removed", "a:removedFromStage", "b:removedFromStage"}));
    EXPECT_EQ(b->get_stage(), nullptr);
    EXPECT_EQ(a->get_parent(), nullptr);
}

TEST(DisplayList, ReAddingMovesToTopAndVirtualHooksAreUsed) {
    // The counters move only if addChild and removeChildAt go through these virtual methods.
    struct Counting : Sprite {
        int adds = 0, removes = 0;
        Child addChildAt(const Child& c, int i) override {
            ++adds;
            return Sprite::addChildAt(c, i);
        }
        Child removeChild(const Child& c) override {
            ++removes;
            return Sprite::removeChild(c);
        }
    };
    auto box = std::make_shared<Counting>();
    auto x = named("x"), y = named("y"), z = named("z");
    box->addChild(x);
    box->addChild(y);
    box->addChild(z);
    // The order x, y, z becomes y, z, x. Since removes is still 1 after the later removeChildAt,
    // this move does not call removeChild.
    box->addChild(x);
    EXPECT_EQ(box->getChildAt(0), y);
    EXPECT_EQ(box->getChildAt(2), x);
    EXPECT_EQ(box->get_numChildren(), 3);
    EXPECT_EQ(box->adds, 4);
    box->removeChildAt(0);
    EXPECT_EQ(box->removes, 1);
    EXPECT_EQ(box->getChildIndex(y), -1);
    EXPECT_TRUE(box->contains(z));
    EXPECT_FALSE(box->contains(y));
    // Moving to another parent removes from the first.
    auto other = named("other");
    other->addChild(z);
    EXPECT_EQ(box->get_numChildren(), 1);
    // Cycles are refused.
    util::log::Capture cap;
    z->addChild(std::static_pointer_cast<DisplayObject>(other));
    EXPECT_EQ(other->get_parent(), nullptr);
    EXPECT_TRUE(cap.contains("cannot be added to itself"));
}

TEST(DisplayList, GeometryWidthHeightBoundsAndCoordinateConversion) {
    auto parent = std::make_shared<Sprite>();
    auto s = std::make_shared<Shape>();
    s->get_graphics().beginFill(0xFF0000);
    s->get_graphics().drawRect(-5, 0, 20, 10);
    parent->addChild(s);
    parent->set_x(100);
    s->set_x(10);
    s->set_scaleX(2);
    EXPECT_DOUBLE_EQ(s->get_width(), 40);
    EXPECT_DOUBLE_EQ(s->get_height(), 10);
    // Setting the width adjusts the scale: 20 over the unscaled width of 20 gives 1.
    s->set_width(20);
    EXPECT_DOUBLE_EQ(s->get_scaleX(), 1);
    // The left edge is -5 + 10 = 5 in the parent's space; the parent's own x of 100 does not
    // count.
    Rectangle b = s->getBounds(parent.get());
    EXPECT_EQ(b, Rectangle(5, 0, 20, 10));
    // Adds both offsets: 1 + 10 + 100 = 111.
    Point g = s->localToGlobal({1, 2});
    EXPECT_EQ(g, Point(111, 2));
    EXPECT_EQ(s->globalToLocal(g), Point(1, 2));
    s->set_rotation(90);
    EXPECT_NEAR(s->get_width(), 10, 1e-9);
    EXPECT_NEAR(s->get_height(), 20, 1e-9);
    // Invisible children still count in their parent's bounds.
    auto hidden = std::make_shared<Shape>();
    hidden->get_graphics().beginFill(0);
    hidden->get_graphics().drawRect(0, 0, 16, 16);
    hidden->set_y(-3);
    hidden->set_visible(false);
    auto thumb = std::make_shared<Sprite>();
    thumb->get_graphics().beginFill(0);
    thumb->get_graphics().drawRect(0, 0, 10, 8);
    thumb->addChild(hidden);
    // The union spans y from -3 to 13, past the thumb's own 0 to 8.
    EXPECT_EQ(thumb->getBounds(thumb.get()), Rectangle(0, -3, 16, 16));
    // A scroll rectangle sets the displayed size.
    parent->set_scrollRect(Rectangle(7, 7, 30, 40));
    EXPECT_DOUBLE_EQ(parent->get_width(), 30);
    EXPECT_DOUBLE_EQ(parent->get_height(), 40);
}

TEST(DisplayList, NonFiniteTransformsDoNotBreakQueries) {
    auto s = std::make_shared<Shape>();
    s->get_graphics().beginFill(0);
    s->get_graphics().drawRect(0, 0, 10, 10);
    s->set_scaleX(std::nan(""));
    EXPECT_FALSE(s->hitTestPoint(5, 5, true));
    Point p = s->globalToLocal({1, 1});
    EXPECT_TRUE(std::isfinite(p.x));
    // A zero scale has no inverse, so even the origin must miss.
    s->set_scaleX(0);
    EXPECT_FALSE(s->hitTestPoint(0, 0, true));
}
