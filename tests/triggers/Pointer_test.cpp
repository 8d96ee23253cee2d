// Mouse click, mouse move and in-view triggers on a headless stage.

#include "Fixture.h"
#include "display/Clock.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "display/Timer.h"
#include "events/DespawnEvent.h"
#include "events/SpawnEvent.h"
#include "logic/triggers/InView.h"
#include "logic/triggers/MouseClick.h"
#include "render/IRenderSurface.h"
#include "messages/PeerMsgMouseClick.h"
#include "util/Log.h"

namespace triggertest {
namespace {

using logic::triggers::MouseClick;

struct Surface : render::IRenderSurface {
    void insert(const std::shared_ptr<Entity>&, int, bool) override {}
    void remove(const std::shared_ptr<Entity>&, int, bool) override {}
};

class Pointer : public TriggerTest {
protected:
    void SetUp() override {
        TriggerTest::SetUp();
        stage = display::Stage::create(768, 320);
        level->uiLayer = std::make_shared<display::Sprite>();
        level->addChild(level->uiLayer);
        stage->addChild(level);
        level->renderSurface = std::make_shared<Surface>();
        cls = makeClass(1, "Button");
    }
    void TearDown() override {
        stage->removeChild(level);
        TriggerTest::TearDown();
        display::Timer::stopAll();
    }

    std::shared_ptr<Entity> put(int32_t id, const std::string& name, int32_t x, int32_t y) {
        auto e = place(cls, id, name, x, y);
        level->entities[name] = e;
        return e;
    }
    // A click node with sinks on the given outputs; reset as a level load in play does.
    std::shared_ptr<MouseClick> clicks(bool global, std::vector<int32_t> linked = {0, 1, 2, 3}) {
        Node::Json rec = {{"global", global}, {"rightClick", false}};
        auto n = add<MouseClick>(cls, "logic.triggers.MouseClick", &rec);
        auto sink = Sink::make(cls, "m", 4);
        for (int32_t o : linked) join(n, o, sink, o);
        Node::resetAll(false);
        return n;
    }
    // Where to click on an object: inside its mouse target.
    display::Point at(const std::shared_ptr<Entity>& e) {
        const auto& t = e->get_mouseTarget();
        return display::Point(t->get_x() + 5, t->get_y() + 5);
    }

    std::shared_ptr<display::Stage> stage;
    std::shared_ptr<EntityClass> cls;
};

TEST_F(Pointer, APressAndReleaseBeforeTheFrameFireOnlyUp) {
    auto a = put(1, "a", 64, 64);
    put(2, "b", 256, 64);
    clicks(false);
    step();  // targets follow their objects
    auto p = at(a);
    stage->handleMouseDown(p.x, p.y);
    stage->handleMouseUp(p.x, p.y);
    step();
    EXPECT_EQ(take(), (Strings{"m:1=1@a"}));
    step();
    EXPECT_TRUE(take().empty());
}

TEST_F(Pointer, PressesOnTwoObjectsInOneFrameBothFireInTheNextFrame) {
    auto a = put(1, "a", 64, 64);
    auto b = put(2, "b", 256, 64);
    clicks(false, {0});
    step();
    stage->handleMouseDown(at(b).x, at(b).y);
    stage->handleMouseDown(at(a).x, at(a).y);
    step();
    auto got = take();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (Strings{"m:0=1@a", "m:0=1@b"}));
    step();
    EXPECT_TRUE(take().empty());
}

TEST_F(Pointer, GlobalClicksFireForEveryObjectOfTheClass) {
    put(1, "a", 64, 64);
    put(2, "b", 256, 64);
    auto node = clicks(true);
    step();
    EXPECT_TRUE(node->get_active() == false);
    stage->handleMouseDown(700, 300);  // over nothing but the level's own area
    stage->handleMouseUp(700, 300);
    step();
    EXPECT_TRUE(take().empty()) << "the level receives only what is drawn in it";
    auto floor = std::make_shared<display::Sprite>();
    floor->get_graphics().beginFill(0x000000);
    floor->get_graphics().drawRect(0, 0, 768, 320);
    level->addChildAt(floor, 0);
    stage->handleMouseDown(700, 300);
    stage->handleMouseUp(700, 300);
    step();
    EXPECT_EQ(take(), (Strings{"m:1=1@a", "m:1=1@b"}));
    step();
    step();
    EXPECT_TRUE(take().empty());
}

TEST_F(Pointer, OnlyLinkedOutputsAreListenedToAndTheEditorTakesTargetsAway) {
    auto a = put(1, "a", 64, 64);
    auto node = clicks(false, {0});
    const auto& target = a->get_mouseTarget();
    EXPECT_TRUE(target->hasEventListener("mouseDown"));
    EXPECT_FALSE(target->hasEventListener("mouseUp"));
    EXPECT_FALSE(target->hasEventListener("rollOver"));
    EXPECT_TRUE(level->uiLayer->contains(target));
    Node::resetAll(true);  // the editor opens
    EXPECT_FALSE(level->uiLayer->contains(target));
    EXPECT_FALSE(target->hasEventListener("mouseDown"));
    (void)node;
}

TEST_F(Pointer, ObjectsSpawnedLaterGetListenersAndRemovedOnesLoseThem) {
    clicks(false);
    auto late = place(cls, -3, "late", 100, 100);
    events::SpawnEvent spawned(late);
    cls->dispatchEvent(spawned);
    EXPECT_TRUE(late->get_mouseTarget()->hasEventListener("mouseDown"));
    events::DespawnEvent gone(late);
    cls->dispatchEvent(gone);
    EXPECT_FALSE(late->get_mouseTarget()->hasEventListener("mouseDown"));
}

TEST_F(Pointer, LeavingTheWindowFiresOutAndComingBackAfterAQuarterSecondFiresOver) {
    display::Clock::useManual(1000);
    put(1, "a", 64, 64);
    clicks(true);
    step();
    stage->handleMouseLeave();
    step();
    EXPECT_EQ(take(), (Strings{"m:3=1@a"}));
    display::Clock::advance(300);
    display::Timer::fireDue(display::Clock::getTimer());
    stage->handleMouseMove(10, 10);
    step();
    EXPECT_EQ(take(), (Strings{"m:2=1@a"}));
    display::Clock::useSystem();
}

TEST_F(Pointer, RemoteClicksFireOnTheSendersObjectOnly) {
    multiplayer({"p2"});
    cls->set_replicationPolicy(2);
    auto mine = put(1, "mine", 64, 64);
    mine->isMine = true;
    auto theirs = put(2, "theirs", 256, 64);
    theirs->peerId = std::string("p2");
    auto other = put(3, "other", 400, 64);
    other->peerId = std::string("p2");
    auto node = clicks(false);
    auto registry = util::NetworkRegistry::get_instance();
    registry->setNetClickIn("p2", 0, false, 2);
    EXPECT_TRUE(node->get_active());  // one pending remote click is enough
    step();
    EXPECT_EQ(take(), (Strings{"m:0=1@theirs"}));
    EXPECT_EQ(MouseClick::netClickEvents, 0);
    registry->setNetClickIn("p2", 1, false, 9);  // names an object nobody has
    step();
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(registry->netMouseClicks.count("p2"), 1u);  // stays stored
}

TEST_F(Pointer, ClicksOnTheLocalPlayersObjectGoToThePeers) {
    multiplayer({"p2"});
    cls->set_replicationPolicy(2);
    auto mine = put(1, "mine", 64, 64);
    mine->isMine = true;
    clicks(false, {0});
    step();
    stage->handleMouseDown(at(mine).x, at(mine).y);
    ASSERT_EQ(sentSoFar().size(), 1u);
    EXPECT_EQ(sentSoFar()[0].type, 13);
    EXPECT_TRUE(sentSoFar()[0].reliable);
    auto payload = std::dynamic_pointer_cast<server::PeerMsgMouseClick>(sentSoFar()[0].payload);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->entityId, 1);
    EXPECT_FALSE(payload->global);
    cls->set_replicationPolicy(0);
    Node::resetAll(false);
    stage->handleMouseDown(at(mine).x, at(mine).y);
    EXPECT_EQ(sentSoFar().size(), 1u);  // not a player class: nothing sent
}

TEST_F(Pointer, MouseMoveReportsWholeScreenOrGameCoordinates) {
    struct Row {
        bool gameCoords;
        double x, y, sx, sy;
        const char* outX;
        const char* outY;
    } rows[] = {
        {true, 10, 20, -100, 0, "m:0=110@a", "m:1=20@a"}, {false, 10, 20, -100, 0, "m:0=10@a", "m:1=20@a"},
        {false, 10.7, -0.5, 0, 0, "m:0=10@a", "m:1=0@a"},
    };
    put(1, "a", 0, 0);
    for (const auto& r : rows) {
        Node::Json rec = {{"gameCoords", r.gameCoords}};
        auto n = add(cls, "logic.triggers.MouseMove", &rec);
        auto sink = Sink::make(cls, "m", 2);
        join(n, 0, sink, 0);
        join(n, 1, sink, 1);
        level->renderSurface->scroll = math::Vector2D{r.sx, r.sy};
        level->newMouse = display::Point(r.x, r.y);
        step();
        EXPECT_EQ(take(), (Strings{r.outX, r.outY}));
        level->newMouse.reset();
        step();
        EXPECT_TRUE(take().empty());
        cls->behaviorComponent->cleanup();
        cls->triggers.clear();
    }
}

TEST_F(Pointer, AnotherPlayersPointerIsEasedTowardWhatTheySent) {
    cls->set_replicationPolicy(2);
    auto theirs = put(1, "theirs", 0, 0);
    theirs->peerId = std::string("p2");
    auto n = add(cls, "logic.triggers.MouseMove");
    auto sink = Sink::make(cls, "m", 2);
    join(n, 0, sink, 0);
    EXPECT_TRUE(util::NetworkRegistry::get_instance()->replicateMouseMove);
    level->newMouse.reset();
    auto registry = util::NetworkRegistry::get_instance();
    registry->setNetMouseIn("p2", 0, 0, 0, 0);
    step();
    EXPECT_EQ(take(), (Strings{"m:0=0@theirs"}));  // a first message: exactly the point, once
    step();
    EXPECT_TRUE(take().empty());
    registry->setNetMouseIn("p2", 100, 0, 0, 0);
    Strings xs;
    for (int i = 0; i < 10; ++i) {
        step();
        for (const auto& s : take()) xs.push_back(s);
    }
    EXPECT_EQ(xs, (Strings{"m:0=50@theirs", "m:0=75@theirs", "m:0=87@theirs", "m:0=93@theirs", "m:0=96@theirs",
                           "m:0=98@theirs", "m:0=99@theirs"}));
}

TEST_F(Pointer, InViewReportsEachChangeOnceWithItsBuffer) {
    renderTiles = false;
    level->viewBounds = math::Bounds(0, 0, 768, 320);
    Node::Json rec = {{"buffer", 50}};
    auto n = add(cls, "logic.triggers.InView", &rec);
    EXPECT_TRUE(logic::triggers::InView::viewInUse);
    auto sink = Sink::make(cls, "v", 2);
    join(n, 0, sink, 0);
    join(n, 1, sink, 1);
    auto e = put(1, "a", 0, 0);
    struct Row {
        double x;
        const char* fires;
    } rows[] = {
        {900, ""},            // starts out of view: nothing until it enters
        {768 + 40, "v:0=1@a"}, // left edge 40 px past the right edge, buffer 50: in
        {100, ""},            // still in: nothing more
        {768 + 51, "v:1=1@a"}, // 51 px past: out
        {768 + 60, ""},
        {300, "v:0=1@a"},
    };
    for (const auto& r : rows) {
        e->bounds = display::Rectangle(r.x, 10, 32, 32);
        step();
        auto got = take();
        EXPECT_EQ(got, r.fires[0] ? Strings{r.fires} : Strings{}) << r.x;
    }
    auto hud = makeClass(2, "Hud", 2);
    hud->uiGlobalLayer = true;
    auto hn = add(hud, "logic.triggers.InView");
    join(hn, 0, Sink::make(hud, "h", 2), 0);
    join(hn, 1, Sink::make(hud, "h", 2), 1);
    auto label = place(hud, 2, "label");
    label->bounds = display::Rectangle(5000, 5000, 10, 10);
    step();
    step();
    auto got = take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "h:0=1@label"), 1);
}

}  // namespace
}  // namespace triggertest
