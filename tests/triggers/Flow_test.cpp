// Game-flow nodes (frame rate, pause, level switching, link, user info) and
// the multiplayer nodes (player count, player check, shared value).

#include "Fixture.h"
#include "display/PlatformServices.h"
#include "logic/gameflow/Link.h"
#include "logic/gameflow/Pause.h"
#include "logic/gameflow/RestartGame.h"
#include "logic/multiplayer/PlayerCount.h"
#include "logic/multiplayer/SharedValue.h"
#include "model/User.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgSharedVal.h"
#include "util/Log.h"

namespace triggertest {
namespace {

// Gives each test one class with id 1 and one placed object named "a". Nodes made through node()
// report to a sink named "out", so an expected string such as "out:1=5@a" reads as output 1, value
// 5, object "a".
class Flow : public TriggerTest {
protected:
    void SetUp() override {
        // The base part has to run first: it puts the registries back to their start state and
        // creates the level whose id place() reads.
        TriggerTest::SetUp();
        cls = makeClass(1, "Hero");
        obj = place(cls, 1, "a");
    }
    // A node of the kind with a sink on each output.
    std::shared_ptr<Node> node(const std::string& path, const Node::Json* rec = nullptr) {
        auto n = add(cls, path, rec);
        // The sink gets as many inputs as the node has outputs, and output o is joined to input o.
        // The number after "out:" in a recorded signal is therefore the index of the output that
        // fired.
        auto sink = Sink::make(cls, "out", static_cast<int>(n->outputs.size()));
        for (size_t o = 0; o < n->outputs.size(); ++o) join(n, static_cast<int32_t>(o), sink, static_cast<int32_t>(o));
        return n;
    }
    std::shared_ptr<EntityClass> cls;
    std::shared_ptr<Entity> obj;
};

TEST_F(Flow, FrameRateClampsAndSetsThePhysicsRate) {
    // The expected rates fit 900 divided by the clamped input: 0.5 is raised to 1 and gives 900,
    // 75 is lowered to 60 and gives 15, and 15 gives 60. The output carries the clamped input, not
    // the resulting rate. An empty out means that no signal is expected.
    struct Row {
        logic::Value in;
        double fps;
        const char* out;
        const char* log;
    } rows[] = {
        {0.5, 900, "out:0=1@a", "Error: framerate cannot be less than 1"},
        {75.0, 15, "out:0=60@a", "Error: framerate cannot be greater than 60"},
        {30.0, 30, "out:0=30@a", "New FPS:30"},
        {15.0, 60, "out:0=15@a", "New FPS:15"},
        {std::nullopt, 30, "", "framerate signal without a value ignored"},
    };
    auto fr = node("logic.gameflow.FrameRate");
    for (const auto& r : rows) {
        // Each row starts from 30 again, so the row without a value shows that the rate was left
        // alone. Otherwise it would still hold the 60 set by the row before.
        BuilderState::FPS = 30;
        util::log::Capture cap;
        fr->evaluate(obj, 0, r.in, std::nullopt);
        EXPECT_DOUBLE_EQ(BuilderState::FPS, r.fps);
        EXPECT_EQ(take(), r.out[0] ? Strings{r.out} : Strings{});
        EXPECT_TRUE(cap.contains(r.log)) << r.log;
    }
    // An input of 60 moves the rate to 15, so the return to 30 below can only come from the reset.
    fr->evaluate(obj, 0, 60.0, std::nullopt);
    Node::resetAll(false);  // a level load or mode switch
    EXPECT_DOUBLE_EQ(BuilderState::FPS, 30);
}

TEST_F(Flow, PauseStopsTriggersOfClassesThatDoNotRunWhilePaused) {
    auto pause = std::static_pointer_cast<logic::gameflow::Pause>(node("logic.gameflow.Pause"));
    // The Always trigger reports to its own sink, "tick", which keeps its per-frame signals apart
    // from those of the Pause node.
    join(add(cls, "logic.triggers.Always"), 0, Sink::make(cls, "tick"), 0);
    // Input 0 pauses and input 1 plays, and each fires the output of the same index.
    pause->evaluate(obj, 0, 1.0, std::nullopt);
    EXPECT_TRUE(game::World::get_instance()->paused);
    EXPECT_EQ(take(), (Strings{"out:0=1@a"}));
    step();
    EXPECT_TRUE(take().empty());
    pause->set_rwp(true);  // the class keeps running
    EXPECT_TRUE(cls->behaviorComponent->runWhenPaused);
    step();
    EXPECT_EQ(take(), (Strings{"tick:0=1@a"}));
    pause->evaluate(obj, 1, 1.0, std::nullopt);
    pause->evaluate(obj, 1, 1.0, std::nullopt);  // "play" while running still fires
    EXPECT_FALSE(game::World::get_instance()->paused);
    EXPECT_EQ(take(), (Strings{"out:1=1@a", "out:1=1@a"}));
    Node::Json rec = {{"rwp", false}};
    // The flag is true at this point, set through the first node. Loading a second Pause node with
    // rwp false into the same class turns it off again.
    add(cls, "logic.gameflow.Pause", &rec);
    EXPECT_FALSE(cls->behaviorComponent->runWhenPaused);  // the saved setting drives the class
}

TEST_F(Flow, LoadLevelPicksItsTarget) {
    auto world = game::World::get_instance();
    auto two = std::make_shared<game::Level>(8);
    two->set_name("Two");
    // The ordinals 0, 5 and 9 leave gaps, so a neighbour has to be found by order and not by
    // adding or subtracting one.
    two->ordinal = 5;
    auto three = std::make_shared<game::Level>(9);
    three->set_name("One");  // same name as the first: the later one wins
    three->ordinal = 9;
    level->ordinal = 0;
    // The target is what the current level's nextLevel must point to afterwards, and fires tells
    // whether one signal is expected. Moving to the next or previous level sends none, while a
    // restart or a level name does, even a name that matches no level.
    struct Row {
        std::vector<std::shared_ptr<game::Level>> levels;
        std::shared_ptr<game::Level> current;
        std::optional<std::string> choice;
        std::shared_ptr<game::Level> target;
        bool fires;
        const char* log;
    } rows[] = {
        {{level}, level, "Next Level", nullptr, false, "we're on the last level, no dice..."},
        {{level}, level, "Previous Level", nullptr, false, "we're on the first level, no dice..."},
        {{level}, level, "Restart Current", level, true, "restart current level"},
        {{level, two, three}, level, std::nullopt, two, false, "No level chosen, autoselect next level..."},
        {{level, two, three}, three, "Previous Level", two, false, "previous level found: 'Two', changing..."},
        {{level, two, three}, two, "One", three, true, ""},
        {{level, two, three}, two, "Nowhere", nullptr, true, ""},
    };
    for (const auto& r : rows) {
        world->levels = r.levels;
        world->currentLevel = r.current;
        // The level objects are shared by the rows, so a target left by an earlier one must go.
        // Row six points level "Two" at the third level, and row seven expects the same level to
        // have no target.
        r.current->nextLevel.reset();
        // An unset choice still passes a record, just one without levelName, so the node is loaded
        // from saved data and not made bare.
        Node::Json rec = Node::Json::object();
        if (r.choice) rec["levelName"] = *r.choice;
        auto n = node("logic.gameflow.NextLevel", &rec);
        util::log::Capture cap;
        n->evaluate(obj, 0, 1.0, std::nullopt);
        EXPECT_EQ(r.current->nextLevel.lock(), r.target) << r.choice.value_or("unset");
        EXPECT_EQ(take().size(), r.fires ? 1u : 0u) << r.choice.value_or("unset");
        if (r.log[0]) {
            EXPECT_TRUE(cap.contains(r.log)) << r.log;
        }
    }
    world->currentLevel = three;
    auto get = node("logic.gameflow.NextLevel");
    get->evaluate(obj, 1, 1.0, std::nullopt);
    EXPECT_EQ(take(), (Strings{"out:1=9@a"}));  // the level's number, not its place
    // With this policy and isMine false the object belongs to peer p2, and asking for the level
    // number on its behalf sends nothing.
    cls->set_replicationPolicy(2);
    obj->isMine = false;
    obj->peerId = std::string("p2");
    get->evaluate(obj, 1, 1.0, std::nullopt);
    EXPECT_TRUE(take().empty());  // another player's object
}

// Load Level, Pause and Open URL come back active from a reset through the
// node's own setter, which says so in the log; Restart has no reset of its own.
TEST_F(Flow, GameFlowResetsSetTheNodeActiveAgain) {
    struct Row {
        const char* kind;
        size_t lines;
    } rows[] = {
        {"logic.gameflow.NextLevel", 1},
        {"logic.gameflow.Pause", 1},
        {"logic.gameflow.Link", 1},
        {"logic.gameflow.RestartGame", 0},
    };
    int32_t id = 40;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kind);
        // A fresh class for each row means that the cleanup resets just the one node under test,
        // so the log count belongs to it alone.
        auto owner = makeClass(id++, "Owner");
        auto n = add(owner, r.kind);
        n->set_active(false);
        // The capture begins after the node is switched off, so it holds what the cleanup logs and
        // nothing from the setup.
        util::log::Capture cap;
        owner->behaviorComponent->cleanup();  // the behaviour is put away: every node resets
        EXPECT_EQ(cap.count(">> SET ACTIVE:true"), r.lines);
        if (r.lines) {
            EXPECT_TRUE(n->get_active());
        }
    }
}

TEST_F(Flow, RestartTargetsTheFirstLevelAndIsRefusedWhileLoading) {
    auto world = game::World::get_instance();
    auto two = std::make_shared<game::Level>(8);
    // The new level goes behind the fixture's own level in the list, which makes the first level
    // differ from the current one.
    world->levels.push_back(two);
    world->currentLevel = two;
    two->_loaded = true;
    // An object carried between levels is put in the shared list, so that the restart has
    // something to clear.
    game::Level::globals.emplace_back(place(cls, 5, "carried"), "global");
    auto restart = node("logic.gameflow.RestartGame");
    restart->evaluate(obj, 0, 1.0, std::nullopt);
    restart->evaluate(obj, 0, 1.0, std::nullopt);  // twice before the switch: both accepted
    EXPECT_EQ(two->nextLevel.lock(), level);
    EXPECT_TRUE(game::Level::globals.empty());
    EXPECT_EQ(take().size(), 2u);
    // The loading flag is what turns the restart away: the same call was accepted twice before it
    // was set. A refused restart logs a warning and sends no signal.
    two->loading = true;
    util::log::Capture cap;
    restart->evaluate(obj, 0, 1.0, std::nullopt);
    EXPECT_TRUE(cap.contains("Warning: Already restarting, refusing to do it again"));
    EXPECT_TRUE(take().empty());
}

TEST_F(Flow, LinkOpensOnlyWebAddressesAndAlwaysFires) {
    display::PlatformServices::reset();
    struct Row {
        std::optional<std::string> url;
        bool opens;
        std::optional<std::string> error;
    } rows[] = {
        {"https://example.org", true, std::nullopt},
        {std::nullopt, false, "No URL set"},
        {"file:///etc/passwd", false, "address refused (only http and https open): file:///etc/passwd"},
        {"javascript:alert(1)", false, "address refused (only http and https open): javascript:alert(1)"},
        {"http://x\n--flag", false, "address refused (only http and https open): http://x\n--flag"},
    };
    for (const auto& r : rows) {
        // The list of opened addresses is shared state, so it is emptied before each row to let
        // the count cover that row's address alone.
        display::PlatformServices::reset();
        Node::Json rec = Node::Json::object();
        if (r.url) rec["url"] = *r.url;
        auto link = std::static_pointer_cast<logic::gameflow::Link>(node("logic.gameflow.Link", &rec));
        link->evaluate(obj, 0, 1.0, std::nullopt);
        auto& opened = display::PlatformServices::current().openedURLs;
        EXPECT_EQ(opened.size(), r.opens ? 1u : 0u) << r.url.value_or("none");
        EXPECT_EQ(link->errorMessage, r.error);
        EXPECT_EQ(take(), (Strings{"out:0=1@a"}));
    }
    // The fixture's own reset does not cover the platform services, so the test puts them back
    // itself.
    display::PlatformServices::reset();
}

TEST_F(Flow, UserInfoSendsTheIdThenTheName) {
    auto info = node("logic.gameflow.UserInfo");
    EXPECT_EQ(info->outputs[1]->dataType, logic::Port::TEXT);
    model::User::id = 0;
    model::User::username.clear();
    info->evaluate(obj, 0, 1.0, std::nullopt);
    model::User::id = 42;
    model::User::username = "ada";
    info->evaluate(obj, 0, 1.0, std::nullopt);
    // The sink puts text in quotes, so '' is an empty name that was really sent, while a signal
    // without value or text would read null.
    EXPECT_EQ(take(), (Strings{"out:0=0@a", "out:1=''@a", "out:0=42@a", "out:1='ada'@a"}));
    // The user is static state that the fixture does not reset, so it is cleared here to keep it
    // out of later tests.
    model::User::id = 0;
    model::User::username.clear();
}

TEST_F(Flow, PlayerCountFiresAfterEachChangeForTheFirstObjectOnly) {
    place(cls, 2, "b");
    place(cls, 3, "c");
    node("logic.multiplayer.PlayerCount");
    step();
    step();
    EXPECT_TRUE(take().empty());  // no multiplayer: never fires
    multiplayer({"p2"});
    // Objects update in the order they were placed. The call for "a" starts the listening, so the
    // one for "b" reports 2, this player plus p2, and "c" finds nothing new.
    step();  // the first object's call starts listening; the next one reports
    EXPECT_EQ(take(), (Strings{"out:0=2@b"}));
    step();
    EXPECT_TRUE(take().empty());
    session->signal({{"type", "join"}, {"from", "p3"}});
    session->page->invoke("onPeerConnect", {"p3"});
    // The listening is already on, so "a" now reports the new count of 3 itself. The second step
    // adds nothing, because the count has not changed again.
    step();
    step();
    EXPECT_EQ(take(), (Strings{"out:0=3@a"}));
}

TEST_F(Flow, PlayerCountInLevelOnlyCountsThePeersHere) {
    multiplayer({"p2"});
    Node::Json rec = {{"levelOnly", true}};
    node("logic.multiplayer.PlayerCount", &rec);
    // There is one object here, so its first call is used up by starting to listen and the count
    // arrives a frame later.
    step();  // starts listening
    step();
    // The count is 1 although p2 is connected, since p2 has not yet said which level it is in. Its
    // event naming this level's id raises the count to 2.
    EXPECT_EQ(take(), (Strings{"out:0=1@a"}));
    session->deliver("p2", server::PeerMsg::EVENT,
                     std::make_shared<server::PeerMsgEvent>(server::PeerMsgEvent::IN_LVL, level->id));
    step();
    EXPECT_EQ(take(), (Strings{"out:0=2@a"}));
}

TEST_F(Flow, PlayerCheckRoutesLocalAndRemote) {
    auto check = node("logic.multiplayer.PlayerCheck");
    // The value 5 passes through unchanged, to output 0 for the player's own object and to output
    // 1 for another's. Both policies give the same result, so isMine decides.
    struct Row {
        int policy;
        bool mine;
        const char* out;
    } rows[] = {{2, true, "out:0=5@a"}, {2, false, "out:1=5@a"}, {0, true, "out:0=5@a"}, {0, false, "out:1=5@a"}};
    for (const auto& r : rows) {
        cls->set_replicationPolicy(r.policy);
        obj->isMine = r.mine;
        check->evaluate(obj, 0, 5.0, std::nullopt);
        EXPECT_EQ(take(), (Strings{r.out})) << r.policy << r.mine;
    }
}

TEST_F(Flow, SharedValueSetsAddsAndSendsChanges) {
    multiplayer({"p2", "p3"});
    Node::Json rec = {{"startVal", 10}, {"uuid", "00000000000000aa"}, {"tag", "score"}};
    auto shared = std::static_pointer_cast<logic::multiplayer::SharedValue>(node("logic.multiplayer.SharedValue", &rec));
    EXPECT_TRUE(cls->networkEnabled);
    // Only an object's owner tells its value: this player's own object.
    obj->isMine = true;
    // The rows build on each other, as the node keeps the object's value: 10 + 2 gives 12, then 3
    // replaces it. 3.7 is compared with the stored 3, found different, and cut to 3 again. Two
    // sends mean one message for each of the two peers.
    struct Row {
        int32_t input;
        logic::Value value;
        const char* sync;
        size_t sends;
    } rows[] = {
        {1, 2.0, "out:0=12@a", 2},     // "+" from the start value
        {0, 3.0, "out:0=3@a", 2},      // "send"
        {0, 3.0, "out:0=3@a", 0},      // unchanged: skipped
        {0, 3.7, "out:0=3@a", 2},      // differs before cutting: sent again
        {1, 0.0, "out:0=3@a", 2},      // "+" 0 still counts as a change
        {-1, 8.0, "out:0=8@a", 0},     // from the network: recorded, not sent back
    };
    for (const auto& r : rows) {
        // Messages from making the node or from the previous row are dropped first, so the count
        // covers this evaluation alone.
        clearSent();
        shared->evaluate(obj, r.input, r.value, std::nullopt);
        EXPECT_EQ(take(), (Strings{r.sync})) << r.input << " " << r.value.value_or(0);
        EXPECT_EQ(sentSoFar().size(), r.sends) << r.input << " " << r.value.value_or(0);
    }
    clearSent();
    shared->evaluate(obj, 0, 4.0, std::nullopt);
    // The checks below index into the list, so the test must stop here if the messages are not
    // there.
    ASSERT_EQ(sentSoFar().size(), 2u);
    EXPECT_EQ(sentSoFar()[0].peer, "p2");
    EXPECT_TRUE(sentSoFar()[0].reliable);
    auto payload = std::dynamic_pointer_cast<server::PeerMsgSharedVal>(sentSoFar()[0].payload);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->entity, 1);
    EXPECT_EQ(payload->value, 4);
    // The registry keeps the value too, under the node's uuid and then the object's id.
    EXPECT_EQ(util::NetworkRegistry::get_instance()->nodes["00000000000000aa"].values[1], 4);
}

TEST_F(Flow, SharedValuesFromPeersAreAppliedOnlyByTheirOwner) {
    multiplayer({"p2"});
    cls->set_replicationPolicy(2);
    Node::Json rec = {{"uuid", "00000000000000aa"}};
    auto shared = std::static_pointer_cast<logic::multiplayer::SharedValue>(node("logic.multiplayer.SharedValue", &rec));
    obj->peerId = std::string("p2");
    auto registry = util::NetworkRegistry::get_instance();
    // The registry has to know the object before an update that names it by id can be applied.
    registry->registerEntity(obj);
    registry->setPawn(obj);
    util::log::Capture cap;
    // This call and the one below differ in the sender alone. The object belongs to p2, so the
    // value 7 from p3 is dropped with a log line, and the same value from p2 is stored and sent
    // on.
    registry->handleSharedValueUpdate(1, 0, 7, 1, std::string("p3"));
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(cap.contains("does not own it"));
    registry->handleSharedValueUpdate(1, 0, 7, 1, std::string("p2"));
    EXPECT_EQ(take(), (Strings{"out:0=7@a"}));
    EXPECT_EQ(shared->states[obj], 7);
}

TEST_F(Flow, SharedValueResetsKeepPersistentObjectsAndLiveEditingSetsValues) {
    Node::Json rec = {{"startVal", 1}, {"uuid", "00000000000000ab"}};
    auto shared = std::static_pointer_cast<logic::multiplayer::SharedValue>(node("logic.multiplayer.SharedValue", &rec));
    auto keeper = makeClass(2, "Keeper");
    // Persistence belongs to the class, so objects of Keeper hold on to their shared value through
    // a reset, while the entry for the Hero object is removed.
    keeper->persistence = std::string("global");
    auto carried = place(keeper, 2, "carried");
    shared->evaluate(obj, 0, 5.0, std::nullopt);
    shared->evaluate(carried, 0, 6.0, std::nullopt);
    Node::resetAll(false);
    EXPECT_EQ(shared->states.count(obj), 0u);
    EXPECT_EQ(shared->states[carried], 6);
    // In live editing a new start value also overwrites values already held, so the carried object
    // goes from 6 to 9.
    BuilderState::live = true;
    shared->set_startVal(9);
    EXPECT_EQ(shared->states[carried], 9);
}

TEST_F(Flow, SharedNodesTakeIndicesInByteOrderOfTheirIds) {
    // The nodes are made in the order cc, aa, bb but must get the indices 2, 0 and 1, so an index
    // follows from the sorted ids and not from the order of creation.
    for (const char* id : {"00000000000000cc", "00000000000000aa", "00000000000000bb"}) {
        Node::Json rec = {{"uuid", id}};
        node("logic.multiplayer.SharedValue", &rec);
    }
    auto registry = util::NetworkRegistry::get_instance();
    EXPECT_EQ(registry->idForNode("00000000000000aa"), 0);
    EXPECT_EQ(registry->idForNode("00000000000000bb"), 1);
    EXPECT_EQ(registry->idForNode("00000000000000cc"), 2);
}

}  // namespace
}  // namespace triggertest
