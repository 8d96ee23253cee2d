#include <gtest/gtest.h>

#include "display/FocusEvent.h"
#include "display/KeyboardEvent.h"
#include "display/Keyboard.h"
#include "display/MouseEvent.h"
#include "display/Shape.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "display/TextEvent.h"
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
struct Log {
    std::vector<std::string> lines;
    void watch(const std::shared_ptr<DisplayObject>& o, std::initializer_list<const char*> types) {
        for (const char* t : types)
            o->addEventListener(t, [this, name = o->get_name()](Event& e) {
                auto target = e.targetAs<DisplayObject>();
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
    Log log;
    log.watch(parent, {"mouseDown", "mouseUp", "click"});
    hs.click(27, 27);
    EXPECT_EQ(log.lines, (Lines{"mouseDown@parent<over>", "mouseUp@parent<over>", "click@parent<over>"}));

    // Release elsewhere: no click.
    log.clear();
    hs.stage().handleMouseDown(27, 27);
    hs.stage().handleMouseUp(45, 45);
    EXPECT_EQ(log.lines, (Lines{"mouseDown@parent<over>", "mouseUp@parent<parent>"}));

    // Outside everything: the stage is the target; the stage still hears it.
    Log stageLog;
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
    EXPECT_EQ(hs.stage().inputTargetAt(8, 8), button);
    EXPECT_EQ(hs.stage().inputTargetAt(58, 8), row);
    // A disabled container still lets its children take input.
    row->set_mouseEnabled(false);
    row->set_mouseChildren(true);
    EXPECT_EQ(hs.stage().inputTargetAt(58, 8), cell);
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
    Log log;
    for (auto& o : {std::shared_ptr<DisplayObject>(a), std::shared_ptr<DisplayObject>(a1), std::shared_ptr<DisplayObject>(b)})
        log.watch(o, {"rollOver", "rollOut"});
    hs.moveTo(30, 30);  // into a
    hs.moveTo(5, 5);    // into a1 (still inside a)
    hs.moveTo(65, 5);   // out of both, into b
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
    hs.stage().handleMouseDown(65, 15);
    // Grab offset kept; bounds given with a negative width are normalised to x 0..40, y 10..10.
    handle->startDrag(false, Rectangle(40, 10, -40, 0));
    hs.moveTo(75, 100);
    EXPECT_EQ(handle->get_x(), 20);
    EXPECT_EQ(handle->get_y(), 10);
    EXPECT_EQ(seen, 20);
    hs.moveTo(500, 0);
    EXPECT_EQ(handle->get_x(), 40);
    handle->stopDrag();
    hs.moveTo(60, 0);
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
    Log log;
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
    Log log;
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
    hs.stage().handleTouchMove(7, 60, 10);
    hs.stage().handleTouchEnd(7, 60, 10);
    EXPECT_EQ(ids, (std::vector<int>{7, 8}));
    EXPECT_EQ(primary, (std::vector<bool>{true, false}));
    EXPECT_EQ(log.lines, (Lines{"touchBegin@a<a>", "touchBegin@a<a>", "touchEnd@a<a>", "touchTap@a<a>",
                                "touchRollOut@a<a>", "touchRollOut@a<a>", "touchRollOver@b<b>", "touchEnd@b<b>"}));
}

TEST(StageInput, RightButtonWheelAndLeavingTheWindow) {
    HeadlessStage hs(100, 100);
    hs.stagePtr()->set_name("stage");
    auto a = box("a", 0, 0, 50, 50);
    hs.stage().addChild(a);
    Log log;
    log.watch(a, {"rightMouseDown", "rightMouseUp", "rightClick", "click", "mouseWheel"});
    log.watch(hs.stagePtr(), {"mouseLeave"});
    int delta = 0;
    a->addEventListener(MouseEvent::MOUSE_WHEEL, [&](Event& e) { delta = static_cast<MouseEvent&>(e).delta; });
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
    s->addEventListener(Event::ENTER_FRAME, [](Event&) { throw std::runtime_error("frame"); });
    hs.step();
    EXPECT_EQ(caught, "frame");
}
