/*
 * Feeds pointer, touch, key and frame input into a headless stage and compares the events that
 * objects hear with exact expected lists, so both targets and order count. `StageInputLog` writes
 * one line per event heard; `box` makes filled sprites, whose drawn area is what gets hit. The
 * second half uses `PointerScene` to rest the pointer and change the tree beneath it: roll events
 * then come from the next frame instead of a mouse move, and the hit test runs again only after a
 * change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/FocusEvent.h"
#include "display/KeyboardEvent.h"
#include "display/Keyboard.h"
#include "display/MouseEvent.h"
#include "display/Shape.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "display/TextEvent.h"
#include "display/TextField.h"
#include "display/Tile.h"
#include "display/Tilemap.h"
#include "display/Tileset.h"
#include "display/TouchEvent.h"
#include "support/HeadlessStage.h"

using namespace display;
using testsupport::HeadlessStage;

namespace {

std::shared_ptr<Sprite> box(const std::string& name, double x, double y, double w, double h) {
    auto s = std::make_shared<Sprite>();
    s->set_name(name);
    s->set_x(x);
    s->set_y(y);
    s->get_graphics().beginFill(0x808080);
    s->get_graphics().drawRect(0, 0, w, h);
    return s;
}

// Records "type@name(phase)" for the given types on the given objects.
struct StageInputLog {
    std::vector<std::string> lines;
    // The name is copied when watching starts, so set it first; a later rename would not show. The
    // listeners keep a pointer to this log, which must therefore outlive the events and stay at
    // its address.
    void watch(const std::shared_ptr<DisplayObject>& o, std::initializer_list<const char*> types) {
        for (const char* t : types)
            o->addEventListener(t, [this, name = o->get_name()](Event& e) {
                auto target = e.targetAs<DisplayObject>();
                // The format is `type@listener<target>`: `click@parent<over>` means that `parent`
                // heard a click aimed at `over`. A target that is no display object prints as `?`.
                lines.push_back(e.get_type() + "@" + name + "<" + (target ? target->get_name() : "?") + ">");
            });
    }
    void clear() { lines.clear(); }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST(StageInput, ClickTargetsTopmostAndBubblesWithMouseUpFirst) {
    HeadlessStage hs(100, 100);
    auto parent = box("parent", 0, 0, 50, 50);
    auto child = box("child", 10, 10, 20, 20);
    auto over = box("over", 15, 15, 5, 5);
    over->set_alpha(0);  // still hit
    parent->addChild(child);
    child->addChild(over);
    hs.stage().addChild(parent);
    StageInputLog log;
    log.watch(parent, {"mouseDown", "mouseUp", "click"});
    // `over` sits at 10 + 15 = 25 on the stage and is 5 wide, so (27, 27) lies inside all three
    // boxes and the topmost one is the target.
    hs.click(27, 27);
    EXPECT_EQ(log.lines, (Lines{"mouseDown@parent<over>", "mouseUp@parent<over>", "click@parent<over>"}));

    // Release elsewhere: no click.
    log.clear();
    hs.stage().handleMouseDown(27, 27);
    // (45, 45) is inside `parent`, which reaches to 50, but outside `child`, which ends at 30, so
    // press and release have different targets.
    hs.stage().handleMouseUp(45, 45);
    EXPECT_EQ(log.lines, (Lines{"mouseDown@parent<over>", "mouseUp@parent<parent>"}));

    // Outside everything: the stage is the target; the stage still hears it.
    StageInputLog stageLog;
    hs.stagePtr()->set_name("stage");
    stageLog.watch(hs.stagePtr(), {"mouseUp"});
    hs.click(90, 90);
    EXPECT_EQ(stageLog.lines, (Lines{"mouseUp@stage<stage>"}));
}

TEST(StageInput, MouseEnabledAndMouseChildrenChooseTheTarget) {
    HeadlessStage hs(100, 100);
    auto button = box("button", 0, 0, 40, 40);
    auto label = box("label", 5, 5, 10, 10);
    label->set_mouseEnabled(false);
    button->addChild(label);
    auto row = box("row", 50, 0, 40, 40);
    auto cell = box("cell", 5, 5, 10, 10);
    row->addChild(cell);
    row->set_mouseChildren(false);
    auto hidden = box("hidden", 0, 0, 100, 100);
    hidden->set_visible(false);
    hs.stage().addChild(button);
    hs.stage().addChild(row);
    hs.stage().addChild(hidden);
    // `label` covers (8, 8) but is disabled, so its parent takes the input. `hidden` lies above
    // everything and is skipped because it is invisible.
    EXPECT_EQ(hs.stage().inputTargetAt(8, 8), button);
    EXPECT_EQ(hs.stage().inputTargetAt(58, 8), row);
    // A disabled container still lets its children take input.
    row->set_mouseEnabled(false);
    row->set_mouseChildren(true);
    EXPECT_EQ(hs.stage().inputTargetAt(58, 8), cell);
    // Here only the row's own drawing is hit; as the row is disabled, the input passes to the
    // stage.
    EXPECT_EQ(hs.stage().inputTargetAt(52, 30), hs.stagePtr());
    // A scroll rectangle clips hits.
    button->set_scrollRect(Rectangle(0, 0, 10, 10));
    EXPECT_EQ(hs.stage().inputTargetAt(20, 20), hs.stagePtr());
}

TEST(StageInput, RollOverAndOutFollowEnteringAndLeavingSubtrees) {
    HeadlessStage hs(100, 100);
    auto a = box("a", 0, 0, 50, 50);
    auto a1 = box("a1", 0, 0, 10, 10);
    a->addChild(a1);
    auto b = box("b", 60, 0, 20, 20);
    hs.stage().addChild(a);
    hs.stage().addChild(b);
    StageInputLog log;
    for (auto& o : {std::shared_ptr<DisplayObject>(a), std::shared_ptr<DisplayObject>(a1), std::shared_ptr<DisplayObject>(b)})
        log.watch(o, {"rollOver", "rollOut"});
    hs.moveTo(30, 30);  // into a
    hs.moveTo(5, 5);    // into a1 (still inside a)
    hs.moveTo(65, 5);   // out of both, into b
    // Roll events do not bubble: each line names the same listener and target. Leaving runs from
    // the inside out, `a1` before `a`, and is finished before `b` is entered. Going from `a` to
    // `a1` gives no `rollOut@a`, since the pointer is still within `a`.
    EXPECT_EQ(log.lines, (Lines{"rollOver@a<a>", "rollOver@a1<a1>", "rollOut@a1<a1>", "rollOut@a<a>", "rollOver@b<b>"}));
    // An object moving away from a still pointer rolls out at the next frame.
    log.clear();
    b->set_x(200);
    hs.step();
    EXPECT_EQ(log.lines, (Lines{"rollOut@b<b>"}));
    log.clear();
    hs.stage().handleMouseLeave();
    EXPECT_TRUE(log.lines.empty());
}

TEST(StageInput, DragFollowsPointerInsideBoundsBeforeMoveListenersRun) {
    HeadlessStage hs(200, 200);
    auto holder = box("holder", 50, 0, 10, 10);
    auto handle = box("handle", 10, 10, 10, 10);
    holder->addChild(handle);
    hs.stage().addChild(holder);
    double seen = -1;
    hs.stage().addEventListener(MouseEvent::MOUSE_MOVE, [&](Event&) { seen = handle->get_x(); });
    // The handle starts at (60, 10) on the stage, so the press is 5 in from its left and top
    // edges.
    hs.stage().handleMouseDown(65, 15);
    // Grab offset kept; bounds given with a negative width are normalised to x 0..40, y 10..10.
    handle->startDrag(false, Rectangle(40, 10, -40, 0));
    hs.moveTo(75, 100);
    // 75 - 50 for the holder - 5 for the grab offset = 20. Vertically, 100 - 5 = 95 is clamped to
    // 10, the only y the bounds allow.
    EXPECT_EQ(handle->get_x(), 20);
    EXPECT_EQ(handle->get_y(), 10);
    EXPECT_EQ(seen, 20);
    hs.moveTo(500, 0);
    EXPECT_EQ(handle->get_x(), 40);
    handle->stopDrag();
    hs.moveTo(60, 0);
    // A live drag would have given 60 - 50 - 5 = 5.
    EXPECT_EQ(handle->get_x(), 40);
}

TEST(StageInput, KeysGoToTheFocusAndBubbleToTheStage) {
    struct Field : Sprite {
        bool takesFocusOnClick() const override { return true; }
    };
    HeadlessStage hs(100, 100);
    hs.stagePtr()->set_name("stage");
    auto field = std::make_shared<Field>();
    field->set_name("field");
    field->get_graphics().beginFill(0);
    field->get_graphics().drawRect(0, 0, 20, 20);
    hs.stage().addChild(field);
    StageInputLog log;
    log.watch(field, {FocusEvent::FOCUS_IN, FocusEvent::FOCUS_OUT, "keyDown", TextEvent::TEXT_INPUT});
    log.watch(hs.stagePtr(), {"keyDown"});
    uint32_t code = 0, ch = 0;
    bool shift = false;
    hs.stage().addEventListener("keyDown", [&](Event& e) {
        auto& k = static_cast<KeyboardEvent&>(e);
        code = k.keyCode;
        ch = k.charCode;
        shift = k.shiftKey;
    });
    hs.stage().handleKeyDown(Keyboard::A, 'a');
    EXPECT_EQ(log.lines, (Lines{"keyDown@stage<stage>"}));
    log.clear();
    hs.click(5, 5);
    EXPECT_EQ(hs.stage().get_focus(), field);
    hs.stage().setModifiers(false, false, true);
    hs.stage().handleKeyDown(Keyboard::A, Keyboard::charCodeFor(Keyboard::A, true), true);
    hs.stage().handleTextInput("A");
    // The click moves the focus first; the key then goes to the field and bubbles, so the stage
    // hears it with `field` as the target.
    EXPECT_EQ(log.lines, (Lines{"focusIn@field<field>", "keyDown@field<field>", "keyDown@stage<field>", "textInput@field<field>"}));
    EXPECT_EQ(code, Keyboard::A);
    EXPECT_EQ(ch, uint32_t('A'));
    EXPECT_TRUE(shift);
    log.clear();
    hs.click(80, 80);  // clicking elsewhere takes focus from a field
    EXPECT_EQ(log.lines, (Lines{"focusOut@field<field>"}));
    EXPECT_EQ(hs.stage().get_focus(), nullptr);
}

TEST(StageInput, KeyCodeTableNamesAndCharacters) {
    struct Case {
        uint32_t code;
        const char* name;
        uint32_t plain, shifted;
    };
    // Offsets reach the numbered keys: `F1 + 4` is F5. A character of 0 means the key types none;
    // Enter gives 13, the carriage return, with or without Shift.
    const Case cases[] = {{Keyboard::A, "A", 'a', 'A'},         {Keyboard::NUMBER_0 + 1, "1", '1', '!'},
                          {Keyboard::SEMICOLON, ";", ';', ':'}, {Keyboard::QUOTE, "'", '\'', '"'},
                          {Keyboard::LEFT, "Left", 0, 0},       {Keyboard::F1 + 4, "F5", 0, 0},
                          {Keyboard::ENTER, "Enter", 13, 13},   {Keyboard::NUMPAD_0 + 3, "Numpad 3", '3', '3'},
                          {Keyboard::SHIFT, "Shift", 0, 0}};
    for (auto& c : cases) {
        EXPECT_EQ(Keyboard::keyName(c.code), c.name);
        EXPECT_EQ(Keyboard::charCodeFor(c.code, false), c.plain) << c.name;
        EXPECT_EQ(Keyboard::charCodeFor(c.code, true), c.shifted) << c.name;
    }
    EXPECT_FALSE(Keyboard::isKnown(7));
}

TEST(StageInput, TouchesHaveTheirOwnTargetsTapsAndRollEvents) {
    HeadlessStage hs(100, 100);
    auto a = box("a", 0, 0, 40, 40);
    auto b = box("b", 50, 0, 40, 40);
    hs.stage().addChild(a);
    hs.stage().addChild(b);
    StageInputLog log;
    log.watch(a, {TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_END, TouchEvent::TOUCH_TAP, TouchEvent::TOUCH_ROLL_OUT});
    log.watch(b, {TouchEvent::TOUCH_ROLL_OVER, TouchEvent::TOUCH_END});
    std::vector<int> ids;
    std::vector<bool> primary;
    hs.stage().addEventListener(TouchEvent::TOUCH_BEGIN, [&](Event& e) {
        auto& t = static_cast<TouchEvent&>(e);
        ids.push_back(t.touchPointID);
        primary.push_back(t.isPrimaryTouchPoint);
    });
    hs.stage().handleTouchBegin(7, 10, 10);
    hs.stage().handleTouchBegin(8, 20, 20);
    hs.stage().handleTouchEnd(8, 20, 20);
    // Touch 7 slides from `a` (0 to 40) to `b` (50 to 90), so its end belongs to `b` and is no
    // tap.
    hs.stage().handleTouchMove(7, 60, 10);
    hs.stage().handleTouchEnd(7, 60, 10);
    EXPECT_EQ(ids, (std::vector<int>{7, 8}));
    EXPECT_EQ(primary, (std::vector<bool>{true, false}));
    // Lifting touch 8 also rolls it out of `a`, which is the first `touchRollOut`; the second is
    // touch 7 leaving.
    EXPECT_EQ(log.lines, (Lines{"touchBegin@a<a>", "touchBegin@a<a>", "touchEnd@a<a>", "touchTap@a<a>",
                                "touchRollOut@a<a>", "touchRollOut@a<a>", "touchRollOver@b<b>", "touchEnd@b<b>"}));
}

TEST(StageInput, RightButtonWheelAndLeavingTheWindow) {
    HeadlessStage hs(100, 100);
    hs.stagePtr()->set_name("stage");
    auto a = box("a", 0, 0, 50, 50);
    hs.stage().addChild(a);
    StageInputLog log;
    log.watch(a, {"rightMouseDown", "rightMouseUp", "rightClick", "click", "mouseWheel"});
    log.watch(hs.stagePtr(), {"mouseLeave"});
    int delta = 0;
    a->addEventListener(MouseEvent::MOUSE_WHEEL, [&](Event& e) { delta = static_cast<MouseEvent&>(e).delta; });
    // Button 2 is the right one; it has its own events, so the watched `click` must not appear.
    hs.click(10, 10, 2);
    hs.stage().handleMouseWheel(-3);
    hs.stage().handleMouseLeave();
    EXPECT_EQ(log.lines, (Lines{"rightMouseDown@a<a>", "rightMouseUp@a<a>", "rightClick@a<a>", "mouseWheel@a<a>",
                                "mouseLeave@stage<stage>"}));
    EXPECT_EQ(delta, -3);
}

TEST(StageInput, ListenerErrorsGoToTheUncaughtErrorHandler) {
    HeadlessStage hs(10, 10);
    std::string caught;
    hs.stage().uncaughtErrorHandler = [&](const std::exception& e) { caught = e.what(); };
    hs.stage().addEventListener("mouseDown", [](Event&) { throw std::runtime_error("boom"); });
    hs.stage().handleMouseDown(1, 1);
    EXPECT_EQ(caught, "boom");
    caught.clear();
    auto s = std::make_shared<Sprite>();
    // The sprite is never added to the stage: `enterFrame` reaches it all the same, and an
    // exception from the frame goes to the same handler as one from input.
    s->addEventListener(Event::ENTER_FRAME, [](Event&) { throw std::runtime_error("frame"); });
    hs.step();
    EXPECT_EQ(caught, "frame");
}

// A pointer that does not move is tested again only when something that decides
// what lies under it changed; whatever changes that still rolls over and out.

namespace {

// A box that counts how often a hit test asks it about a point.
class CountingBox : public Sprite {
public:
    // Counts and then defers to the normal test, so the hit result is unchanged. The counter is
    // `mutable` because the method is const.
    bool hitTestContent(double x, double y) const override {
        ++asked;
        return Sprite::hitTestContent(x, y);
    }
    mutable int asked = 0;
};

// A stage with a back box over all of it, a box `a` holding a box `inner`, and
// a few more objects that the cases move about. The mask is off the stage.
struct PointerScene {
    // On the stage `a` covers 10 to 30 and `inner` 12 to 22 in both directions, so (15, 15) is
    // over both and (25, 25) over `a` alone. `b` would cover 60 to 80 but starts off the stage.
    std::shared_ptr<Stage> stage = Stage::create(100, 100);
    std::shared_ptr<CountingBox> back = std::make_shared<CountingBox>();
    std::shared_ptr<Sprite> a = box("a", 10, 10, 20, 20);
    std::shared_ptr<Sprite> inner = box("inner", 2, 2, 10, 10);
    std::shared_ptr<Sprite> b = box("b", 60, 60, 20, 20);
    std::shared_ptr<Shape> mask = std::make_shared<Shape>();
    std::shared_ptr<Tilemap> map;
    std::shared_ptr<Tile> tile = std::make_shared<Tile>(0, 70, 70);
    std::shared_ptr<TextField> text = std::make_shared<TextField>();
    std::shared_ptr<Bitmap> bitmap = std::make_shared<Bitmap>();
    StageInputLog log;
    int64_t now = 0;

    PointerScene() {
        back->set_name("back");
        back->get_graphics().beginFill(0x808080);
        back->get_graphics().drawRect(0, 0, 100, 100);
        auto sheet = std::make_shared<BitmapData>(8, 8, true, 0xFF00FF00);
        auto tileset = std::make_shared<Tileset>(sheet, std::vector<Rectangle>{{0, 0, 8, 8}});
        map = std::make_shared<Tilemap>(100, 100, tileset);
        map->set_name("map");
        map->addTile(tile);
        text->set_name("text");
        text->set_x(80);
        text->set_width(10);
        text->set_height(10);
        bitmap->set_name("bitmap");
        bitmap->set_x(5);
        bitmap->set_y(90);
        mask->get_graphics().beginFill(0);
        // As large as the stage: at x 0 it covers all of `a`, at x 50 none of it, and what a mask
        // does not cover cannot be hit.
        mask->get_graphics().drawRect(0, 0, 100, 100);
        // Children added later lie on top, so `a` is frontmost and `back` catches whatever the
        // others miss.
        stage->addChild(back);
        stage->addChild(map);
        stage->addChild(text);
        stage->addChild(bitmap);
        stage->addChild(a);
        a->addChild(inner);
        // The stage is not watched, so when the pointer ends up over the stage itself, only a
        // `rollOut` is logged.
        for (auto o : std::vector<std::shared_ptr<DisplayObject>>{back, a, inner, b, map, text, bitmap})
            log.watch(o, {MouseEvent::ROLL_OVER, MouseEvent::ROLL_OUT});
    }
    void pointAt(double x, double y) {
        // The move itself sends roll events; clearing them leaves only what later frames cause.
        stage->handleMouseMove(x, y);
        log.clear();
    }
    Lines frame() {
        log.clear();
        stage->enterFrame(now += 16);
        return log.lines;
    }
};

}  // namespace

TEST(StageInput, WhatComesOrGoesUnderAStillPointerRollsOverAndOut) {
    struct Case {
        const char* name;
        double x, y;  // where the pointer rests
        std::function<void(PointerScene&)> change;
        Lines events;
    };
    // A disabled `a` or a bitmap still blocks what lies behind it: input goes to its parent, here
    // the stage, and not to `back`. That is why "mouse disabled" and "bitmap gets pixels" expect a
    // `rollOut` without a `rollOver`, while invisible, masked or clipped objects let the pointer
    // through to `back`.
    const std::vector<Case> cases = {
        {"moves away", 15, 15, [](PointerScene& s) { s.a->set_x(40); },
         {"rollOut@inner<inner>", "rollOut@a<a>", "rollOver@back<back>"}},
        {"moves under it", 65, 65,
         [](PointerScene& s) {
             // Moved to (50, 50), `a` covers the point (65, 65), but `inner` ends at 62, so `a`
             // alone is entered.
             s.a->set_x(50);
             s.a->set_y(50);
         },
         {"rollOut@back<back>", "rollOver@a<a>"}},
        {"appears", 65, 65, [](PointerScene& s) { s.stage->addChild(s.b); }, {"rollOut@back<back>", "rollOver@b<b>"}},
        {"removed", 25, 25, [](PointerScene& s) { s.stage->removeChild(s.a); },
         {"rollOut@a<a>", "rollOver@back<back>"}},
        // The pointer never left `a`: it is not rolled over a second time.
        {"child removed", 13, 13, [](PointerScene& s) { s.a->removeChild(s.inner); }, {"rollOut@inner<inner>"}},
        {"child removed and gone", 13, 13,
         [](PointerScene& s) {
             s.a->removeChild(s.inner);
             // Nothing in the scene owns `inner` any more, so no object is left to hear a
             // `rollOut`, and `a` was never left.
             s.inner.reset();
         },
         {}},
        {"parent removed", 13, 13, [](PointerScene& s) { s.stage->removeChild(s.a); },
         {"rollOut@inner<inner>", "rollOut@a<a>", "rollOver@back<back>"}},
        {"put below", 25, 25, [](PointerScene& s) { s.stage->setChildIndex(s.a, 0); },
         {"rollOut@a<a>", "rollOver@back<back>"}},
        {"invisible", 25, 25, [](PointerScene& s) { s.a->set_visible(false); },
         {"rollOut@a<a>", "rollOver@back<back>"}},
        {"mouse disabled", 25, 25, [](PointerScene& s) { s.a->set_mouseEnabled(false); }, {"rollOut@a<a>"}},
        {"children kept from the mouse", 13, 13, [](PointerScene& s) { s.a->set_mouseChildren(false); },
         {"rollOut@inner<inner>"}},
        {"masked", 25, 25,
         [](PointerScene& s) {
             s.mask->set_x(50);
             s.a->set_mask(s.mask);
         },
         {"rollOut@a<a>", "rollOver@back<back>"}},
        {"mask moves", 25, 25,
         [](PointerScene& s) {
             s.a->set_mask(s.mask);
             // This frame settles the mask at x 0, where it covers `a`, so that the next one sees
             // nothing but the mask's move.
             s.frame();
             s.mask->set_x(50);
         },
         {"rollOut@a<a>", "rollOver@back<back>"}},
        {"scroll rect", 25, 25, [](PointerScene& s) { s.a->set_scrollRect(Rectangle(0, 0, 10, 10)); },
         {"rollOut@a<a>", "rollOver@back<back>"}},
        {"drawing cleared", 25, 25, [](PointerScene& s) { s.a->get_graphics().clear(); },
         {"rollOut@a<a>", "rollOver@back<back>"}},
        {"tile moves under it", 15, 95,
         [](PointerScene& s) {
             s.tile->x = 10;
             s.tile->y = 90;
         },
         {"rollOut@back<back>", "rollOver@map<map>"}},
        {"tile added under it", 15, 95, [](PointerScene& s) { s.map->addTile(std::make_shared<Tile>(0, 10, 90)); },
         {"rollOut@back<back>", "rollOver@map<map>"}},
        {"text field grows", 85, 15, [](PointerScene& s) { s.text->set_height(20); },
         {"rollOut@back<back>", "rollOver@text<text>"}},
        // A bitmap takes no input itself: the stage under it does.
        {"bitmap gets pixels", 7, 92,
         [](PointerScene& s) { s.bitmap->set_bitmapData(std::make_shared<BitmapData>(4, 4)); }, {"rollOut@back<back>"}},
        // Changes that leave the same object on top say nothing.
        {"change elsewhere", 25, 25, [](PointerScene& s) { s.b->set_x(0); }, {}},
        {"added below", 25, 25,
         [](PointerScene& s) {
             s.stage->addChildAt(s.b, 0);
             s.b->set_x(10);
         },
         {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        PointerScene s;
        s.pointAt(c.x, c.y);
        // The first quiet frame shows that the scene had settled, so the events after the change
        // come from the change. The third frame shows that they are not repeated.
        EXPECT_EQ(s.frame(), Lines{});
        c.change(s);
        EXPECT_EQ(s.frame(), c.events);
        EXPECT_EQ(s.frame(), Lines{});
    }
}

TEST(StageInput, AStillPointerOverAStillTreeIsNotTestedAgain) {
    PointerScene s;
    s.pointAt(50, 50);  // over the back box only
    // `back` covers the whole stage and nothing lies above it at this point, so a hit test here
    // has to ask it, which makes its counter a count of tests.
    int asked = s.back->asked;
    EXPECT_GT(asked, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.frame(), Lines{});
    EXPECT_EQ(s.back->asked, asked);
    // Writing the values they already have changes nothing.
    s.a->set_x(s.a->get_x());
    s.tile->x = 70;
    EXPECT_EQ(s.frame(), Lines{});
    EXPECT_EQ(s.back->asked, asked);
    // Anything moving is looked at once, then the tree is still again.
    s.b->set_y(1);
    EXPECT_EQ(s.frame(), Lines{});
    // `b` is not even on the stage: its move causes one new test, without an event, as the result
    // is the same.
    EXPECT_EQ(s.back->asked, asked + 1);
    EXPECT_EQ(s.frame(), Lines{});
    EXPECT_EQ(s.back->asked, asked + 1);
    // A listener that changes the tree while the pointer is tested is seen on the next frame.
    s.back->addEventListener(MouseEvent::ROLL_OUT, [&](Event&) { s.a->set_x(40); });
    s.stage->handleMouseMove(15, 15);
    // The move to (15, 15) makes `back` roll out, and its listener shifts `a` to 40 while that
    // move is still being handled. `frame()` clears the lines of the move; what remains is the
    // next frame noticing that `a` and `inner` are gone from under the pointer.
    EXPECT_EQ(s.frame(), (Lines{"rollOut@inner<inner>", "rollOut@a<a>", "rollOver@back<back>"}));
    // Once the pointer has left the window nothing is tested.
    s.stage->handleMouseLeave();
    asked = s.back->asked;
    // This brings `a` back to where the pointer last was, a change that would cause a test if the
    // pointer were still there.
    s.a->set_x(10);
    EXPECT_EQ(s.frame(), Lines{});
    EXPECT_EQ(s.back->asked, asked);
}
