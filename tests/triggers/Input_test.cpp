// Keyboard routing and the Keyboard trigger; game-controller routing and the
// Controller trigger.

#include <SDL.h>

#include "Fixture.h"
#include "display/KeyboardEvent.h"
#include "display/Stage.h"
#include "display/TextField.h"
#include "events/DespawnEvent.h"
#include "logic/triggers/Controller.h"
#include "logic/triggers/Keyboard.h"
#include "platform/Application.h"
#include "messages/PeerMsgKeypress.h"
#include "util/Log.h"

namespace triggertest {
namespace {

using logic::triggers::Controller;
using logic::triggers::Keyboard;

class Keys : public TriggerTest {
protected:
    void SetUp() override {
        TriggerTest::SetUp();
        stage = display::Stage::create(768, 320);
        router = ui::KeyHandler::create(stage);
        cls = makeClass(1, "Hero");
    }
    void TearDown() override {
        router.reset();
        stage.reset();
        TriggerTest::TearDown();
    }

    std::shared_ptr<Keyboard> keyboard(int32_t key, bool repeats = false, int32_t delay = 0,
                                       const std::shared_ptr<EntityClass>& on = nullptr) {
        auto c = on ? on : cls;
        Node::Json rec = {{"inputCount", 0}, {"outputCount", 2}, {"keyCode", key}, {"repeats", repeats},
                          {"delay", delay}};
        auto k = add<Keyboard>(c, "logic.triggers.Keyboard", &rec);
        auto sink = Sink::make(c, "k");
        join(k, 0, sink, 0);
        join(k, 1, sink, 1);
        return k;
    }
    void down(uint32_t code, uint32_t ch = 0) { stage->handleKeyDown(code, ch); }
    void up(uint32_t code, uint32_t ch = 0) { stage->handleKeyUp(code, ch); }

    std::shared_ptr<display::Stage> stage;
    std::shared_ptr<ui::KeyHandler> router;
    std::shared_ptr<EntityClass> cls;
};

// Key events between frames → signals per frame ("down" is input 0, "up" input 1).
TEST_F(Keys, PressesAndReleasesBecomeDownAndUpInTheNextFrame) {
    keyboard(37);
    place(cls, 1, "a");
    place(cls, 2, "b");
    step();
    EXPECT_TRUE(take().empty());  // idle: nothing pressed
    down(37);
    step();
    EXPECT_EQ(take(), (Strings{"k:0=1@a", "k:0=1@b"}));
    for (int i = 0; i < 60; ++i) step();  // held two seconds, no repeat
    down(37);                             // the platform's key repeat
    step();
    EXPECT_TRUE(take().empty());
    up(37);
    step();
    EXPECT_EQ(take(), (Strings{"k:1=1@a", "k:1=1@b"}));
    step();
    EXPECT_TRUE(take().empty());
    down(37);
    up(37);  // tapped between two frames: every object sees the press, then the release
    step();
    EXPECT_EQ(take(), (Strings{"k:0=1@a", "k:1=1@a", "k:0=1@b", "k:1=1@b"}));
    step();
    EXPECT_TRUE(take().empty());
    down(37);
    step();
    up(37);
    down(37);  // released and pressed again between two frames
    step();
    EXPECT_EQ(take(), (Strings{"k:0=1@a", "k:0=1@b", "k:1=1@a", "k:0=1@a", "k:1=1@b", "k:0=1@b"}));
    up(37);
    step();
    EXPECT_EQ(take(), (Strings{"k:1=1@a", "k:1=1@b"}));
}

TEST_F(Keys, RepeatingKeysFireEveryDelayPlusOneFramesWithAClassWideCounter) {
    struct Row {
        int32_t delay;
        int objects;
        Strings firstFrames;  // frame index:object for the first 7 frames of the hold
    } rows[] = {
        {0, 1, {"0a", "1a", "2a", "3a", "4a", "5a", "6a"}},
        {5, 1, {"0a", "6a"}},
        {2, 2, {"0a", "1b", "3a", "4b", "6a"}},
    };
    for (const auto& r : rows) {
        auto k = keyboard(32, true, r.delay);
        place(cls, 1, "a");
        if (r.objects > 1) place(cls, 2, "b");
        down(32);
        Strings got;
        for (int f = 0; f < 7; ++f) {
            step();
            for (const auto& s : take()) got.push_back(std::to_string(f) + s.substr(s.size() - 1));
        }
        EXPECT_EQ(got, r.firstFrames) << "delay " << r.delay;
        up(32);
        step();
        take();
        objects.clear();
        cls->behaviorComponent->cleanup();
        cls = makeClass(1, "Hero");
    }
}

TEST_F(Keys, AnyKeySendsTheCharacterAsTextAndRetypesItsOutputs) {
    auto k = keyboard(0);
    auto numberIn = Sink::make(cls, "n", 1);
    static const std::vector<int32_t> textType{logic::Port::TEXT};
    auto textIn = Sink::make(cls, "t", 1, &textType);
    join(k, 0, numberIn, 0);
    join(k, 0, textIn, 0);
    k->set_keyCode(Keyboard::KEYCODE_ANY);
    EXPECT_EQ(k->outputs[0]->dataType, logic::Port::TEXT);
    EXPECT_EQ(k->outputs[0]->links.size(), 1u);  // links into number inputs are gone
    place(cls, 1, "a");
    down(65, 'a');
    step();
    down(66, 'b');  // a second key while the first is held fires again
    step();
    EXPECT_EQ(take(), (Strings{"t:0='a'@a", "t:0='b'@a"}));
}

TEST_F(Keys, RoutingOrderDuplicatesAndUnregistering) {
    util::log::Capture cap;
    auto one = keyboard(40);
    auto any = keyboard(Keyboard::KEYCODE_ANY);
    ui::KeyHandler::register_(one, false);
    EXPECT_EQ(cap.count("refusing to duplicate key handler"), 1u);
    EXPECT_EQ(ui::KeyHandler::localHandlers[40].size(), 1u);
    down(40);
    EXPECT_EQ(one->_keyDown, 40);
    EXPECT_EQ(any->_keyDown, 40);
    one->set_keyCode(41);  // moves: the single handler under 40 is wiped
    EXPECT_EQ(ui::KeyHandler::localHandlers.count(40), 0u);
    EXPECT_TRUE(cap.contains("wipe single existing hander:40"));
    ui::KeyHandler::unregister(one, false);
    ui::KeyHandler::unregister(one, false);
    EXPECT_TRUE(cap.contains("... no handlers found"));
}

TEST_F(Keys, EditorAndDebugKeys) {
    // The router's event types, as listeners name them.
    EXPECT_EQ(std::vector<std::string>({ui::KeyHandler::MODE_CHANGE, ui::KeyHandler::DEBUG_MODE, ui::KeyHandler::PING,
                                        ui::KeyHandler::SCREEN_SHOT, ui::KeyHandler::POST_LOGS}),
              (Strings{"modeChange", "debugMode", "ping", "screenShot", "postLogs"}));
    struct Row {
        uint32_t key;
        bool ctrl, shift, playOnly;
        int32_t mode;
        const char* event;  // dispatched by the router, or ""
        bool deletes, fullscreen;
    } rows[] = {
        {27, false, false, false, BuilderState::PLAY_MODE, "modeChange", false, false},
        {27, false, false, true, BuilderState::PLAY_MODE, "", false, true},
        {68, true, true, false, BuilderState::PLAY_MODE, "debugMode", false, false},
        {68, true, false, false, BuilderState::PLAY_MODE, "", false, false},
        {68, false, false, false, BuilderState::PLAY_MODE, "", false, false},
        {69, true, false, false, BuilderState::PLAY_MODE, "ping", false, false},
        {83, true, false, false, BuilderState::PLAY_MODE, "screenShot", false, false},
        {8, false, false, false, BuilderState::BUILD_MODE, "", true, false},
        {8, false, false, false, BuilderState::PLAY_MODE, "", false, false},
    };
    for (const auto& r : rows) {
        std::vector<std::string> events;
        for (const char* type : {ui::KeyHandler::MODE_CHANGE, ui::KeyHandler::DEBUG_MODE, ui::KeyHandler::PING,
                                 ui::KeyHandler::SCREEN_SHOT, ui::KeyHandler::POST_LOGS})
            router->addEventListener(type, [&events](display::Event& e) { events.push_back(e.get_type()); });
        int deletes = 0, toggles = 0;
        Grid::onDeleteSelected = [&] { ++deletes; };
        ui::KeyHandler::toggleFullscreen = [&] { ++toggles; };
        BuilderState::playOnly = r.playOnly;
        BuilderState::mode = r.mode;
        stage->setModifiers(r.ctrl, false, r.shift);
        down(r.key);
        up(r.key);
        EXPECT_EQ(events, r.event[0] ? Strings{r.event} : Strings{}) << r.key;
        EXPECT_EQ(deletes, r.deletes ? 1 : 0) << r.key;
        EXPECT_EQ(toggles, r.fullscreen ? 1 : 0) << r.key;
        router = ui::KeyHandler::create(stage);  // fresh listeners for the next row
    }
}

TEST_F(Keys, BackspaceNeverDeletesWhileATextFieldHasFocus) {
    int deletes = 0;
    Grid::onDeleteSelected = [&] { ++deletes; };
    BuilderState::mode = BuilderState::BUILD_MODE;
    auto field = std::make_shared<display::TextField>();
    stage->addChild(field);
    stage->set_focus(field);
    down(8);
    EXPECT_EQ(deletes, 0);
    stage->set_focus(nullptr);
    down(8);
    EXPECT_EQ(deletes, 1);
}

TEST_F(Keys, NetworkedKeysSendOneMessagePerPressAndRelease) {
    multiplayer({"p2"});
    cls->set_replicationPolicy(2);
    auto k = keyboard(39);
    EXPECT_TRUE(k->networkEnabled);
    down(39, 0);
    down(39, 0);  // repeats of a held key
    down(39, 0);
    EXPECT_EQ(sentSoFar().size(), 1u);
    up(39, 0);
    ASSERT_EQ(sentSoFar().size(), 2u);
    auto press = std::dynamic_pointer_cast<server::PeerMsgKeypress>(sentSoFar()[0].payload);
    auto release = std::dynamic_pointer_cast<server::PeerMsgKeypress>(sentSoFar()[1].payload);
    ASSERT_TRUE(press && release);
    EXPECT_EQ(sentSoFar()[0].type, 15);
    EXPECT_TRUE(sentSoFar()[0].reliable);
    EXPECT_EQ(press->keyCode, 39);
    EXPECT_TRUE(press->down);
    EXPECT_FALSE(release->down);
}

TEST_F(Keys, AnotherPlayersObjectFollowsOnlyThatPlayersKeys) {
    multiplayer({"p2"});
    cls->set_replicationPolicy(2);
    keyboard(39);
    auto mine = place(cls, 1, "mine");
    mine->isMine = true;
    auto theirs = place(cls, 2, "theirs");
    theirs->peerId = std::string("p2");
    down(39);
    step();
    EXPECT_EQ(take(), (Strings{"k:0=1@mine"}));
    up(39);
    step();
    EXPECT_EQ(take(), (Strings{"k:1=1@mine"}));
    ui::KeyHandler::remoteKeyHandler("p2", 39, 0, true);
    step();
    EXPECT_EQ(take(), (Strings{"k:0=1@theirs"}));
    ui::KeyHandler::remoteKeyHandler("p2", 39, 0, false);
    step();
    EXPECT_EQ(take(), (Strings{"k:1=1@theirs"}));
    step();
    EXPECT_TRUE(take().empty());
    util::log::Capture cap;
    ui::KeyHandler::remoteKeyHandler("p2", 90, 0, true);
    EXPECT_TRUE(cap.contains("ERROR - got unhandled remote key event:90"));
    EXPECT_NE(ui::KeyHandler::getRemoteKeyState("p2", 90), nullptr);  // stored all the same
}

TEST_F(Keys, AnObjectRemovedWhileItsKeyIsDownFiresNoUp) {
    auto k = keyboard(37);
    auto a = place(cls, 1, "a");
    down(37);
    step();
    take();
    events::DespawnEvent gone(a);
    cls->dispatchEvent(gone);
    EXPECT_TRUE(k->states.empty());
    objects.clear();
    up(37);
    step();
    EXPECT_TRUE(take().empty());
}

// The real program's path: SDL events through the windowed application reach a
// Keyboard trigger as in the headless tests.
TEST_F(Keys, KeysFromSDLsEventQueueReachAKeyboardTrigger) {
    platform::WindowSettings s;
    s.vsync = false;
    auto app = platform::Application::create(s, platform::Application::Mode::Windowed);
    if (!app) GTEST_SKIP() << "no video driver";
    auto sdlRouter = ui::KeyHandler::create(app->get_stage());
    keyboard(32);
    place(cls, 1, "a");
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_SPACE;
    e.key.keysym.scancode = SDL_SCANCODE_SPACE;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    app->step();
    step();
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    app->step();
    step();
    EXPECT_EQ(take(), (Strings{"k:0=1@a", "k:1=1@a"}));
    sdlRouter.reset();
    app.reset();
}

// --- game controllers ---

class Pads : public TriggerTest {
protected:
    void SetUp() override {
        TriggerTest::SetUp();
        cls = makeClass(1, "Hero");
        // The router hears only the pads that connect after it exists.
        ui::ControllerHandler::get_instance();
    }
    std::shared_ptr<Controller> controller(int32_t player, int32_t id, bool repeat = false) {
        Node::Json rec = {{"inputCount", 0}, {"outputCount", id >= 6 && id <= 20 ? 2 : 1},
                          {"controllerId", player}, {"buttonId", id}, {"repeat", repeat}};
        auto c = add<Controller>(cls, "logic.triggers.Controller", &rec);
        auto sink = Sink::make(cls, "c");
        for (size_t o = 0; o < c->outputs.size(); ++o) join(c, static_cast<int32_t>(o), sink, static_cast<int32_t>(o));
        return c;
    }
    std::shared_ptr<EntityClass> cls;
};

TEST_F(Pads, PlayersAreNumberedInConnectionOrderAndNeverReused) {
    auto router = ui::ControllerHandler::get_instance();
    auto one = platform::Gamepad::connectFake("pad one");
    auto two = platform::Gamepad::connectFake("pad two");
    ASSERT_EQ(router->playerControllers.size(), 2u);
    EXPECT_EQ(router->playerControllers[0].playerId, 1);
    EXPECT_EQ(router->playerControllers[1].playerId, 2);
    one->disconnect();
    EXPECT_FALSE(router->isConnected(1));  // a pad that is really gone leaves the list
    auto again = platform::Gamepad::connectFake("pad one");
    EXPECT_EQ(router->playerControllers.back().playerId, 3);
    EXPECT_TRUE(router->isConnected(2));
}

TEST_F(Pads, ButtonsAndAxesFireInTheNextFrameThenGoIdle) {
    auto button = controller(1, 6);       // A
    auto axis = controller(1, 0);         // left stick X
    auto pad = platform::Gamepad::connectFake("pad");
    place(cls, 1, "a");
    pad->injectButton(0, true);
    step();
    EXPECT_EQ(take(), (Strings{"c:0=1@a"}));
    step();  // stale: the fired state is dropped
    step();
    EXPECT_TRUE(take().empty());
    pad->injectButton(0, true);
    pad->injectButton(0, false);  // both between two frames: only "up"
    step();
    EXPECT_EQ(take(), (Strings{"c:1=1@a"}));
    struct AxisRow {
        float value;
        const char* fires;
    } axes[] = {{0.005f, ""}, {0.5f, "50"}, {0.505f, ""}, {0.257f, "25"}, {-1.0f, "-100"}};
    for (const auto& r : axes) {
        step();
        take();
        pad->injectAxis(0, r.value);
        step();
        auto got = take();
        if (r.fires[0]) {
            EXPECT_EQ(got, (Strings{std::string("c:0=") + r.fires + "@a"})) << r.value;
        } else {
            EXPECT_TRUE(got.empty()) << r.value;
        }
    }
    (void)button;
    (void)axis;
}

TEST_F(Pads, ARepeatingButtonFiresEveryFrameUntilReleased) {
    controller(1, 6, true);
    auto pad = platform::Gamepad::connectFake("pad");
    place(cls, 1, "a");
    place(cls, 2, "b");
    pad->injectButton(0, true);
    step();
    step();
    step();
    EXPECT_EQ(take().size(), 6u);
    pad->injectButton(0, false);
    step();
    EXPECT_EQ(take(), (Strings{"c:1=1@a", "c:1=1@b"}));
    step();
    EXPECT_TRUE(take().empty());
}

TEST_F(Pads, ConnectedFiresOnceAfterEachResetAndOtherPlayersGetNothing) {
    auto pad = platform::Gamepad::connectFake("pad");
    controller(1, Controller::CONNECTED);
    controller(2, 6);
    place(cls, 1, "a");
    step();
    step();
    step();
    EXPECT_EQ(take(), (Strings{"c:0=1@a"}));
    pad->injectButton(0, true);  // player 2 never connected
    step();
    EXPECT_TRUE(take().empty());
    Node::resetAll(false);
    step();
    EXPECT_EQ(take(), (Strings{"c:0=1@a"}));
}

TEST_F(Pads, DisconnectedFiresWhenThePadGoesAwayAndNeverBefore) {
    auto pad = platform::Gamepad::connectFake("pad");
    auto node = controller(1, Controller::DISCONNECTED);
    place(cls, 1, "a");
    for (int i = 0; i < 5; ++i) step();
    EXPECT_TRUE(take().empty());
    pad->disconnect();
    step();
    EXPECT_EQ(take(), (Strings{"c:0=1@a"}));
    EXPECT_FALSE(ui::ControllerHandler::get_instance()->isConnected(1));
    (void)node;
}

TEST_F(Pads, ARecordForPlayerTwoEndsUpRegisteredOnce) {
    util::log::Capture cap;
    controller(2, 6);
    auto router = ui::ControllerHandler::get_instance();
    EXPECT_EQ(router->localHandlers.size(), 1u);
    EXPECT_TRUE(cap.contains("Error! unable to unregister missing Controller handler"));
    EXPECT_TRUE(cap.contains("Error! refusing to register duplicate Controller handler"));
}

TEST_F(Pads, ChangingToAnAxisDropsTheUpPortAndItsLinks) {
    auto c = controller(1, 6);
    ASSERT_EQ(c->outputs.size(), 2u);
    c->set_buttonId(0);
    EXPECT_EQ(c->outputs.size(), 1u);
    c->set_buttonId(7);
    EXPECT_EQ(c->outputs.size(), 2u);
    EXPECT_EQ(c->outputs[1]->links.size(), 0u);
}

}  // namespace
}  // namespace triggertest
