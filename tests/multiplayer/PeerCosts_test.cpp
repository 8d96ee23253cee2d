// What one peer's messages cost this player after they are taken: a click
// that nothing takes, a shared value naming no object, a join after a leave.
// Each is bounded, and the honest form of each still does its work.

#include "ScriptedPeers.h"

#include <array>

#include "logic/triggers/MouseClick.h"
#include "messages/PeerMsgMouseClick.h"
#include "messages/PeerMsgSharedVal.h"
#include "messages/PeerMsgSpawn.h"
#include "util/LogLimit.h"

namespace mptest {
namespace {

using logic::Node;
using logic::triggers::MouseClick;
using server::PeerMsg;

class PeerCosts : public Play {
protected:
    void click(const std::string& from, int32_t event, bool global, int32_t id) {
        deliver(from, PeerMsg::MOUSE_CLICK, std::make_shared<server::PeerMsgMouseClick>(event, global, id));
    }
    // One processed frame: the objects update, then the multiplayer tick.
    void frame() {
        step();
        display::Clock::advance(34);
        mpc->think();
    }
};

// A remote click is stored once per peer and taken by the object it names
// (any of the sender's player objects when global), or dropped: one naming
// none of the sender's player objects at once, one that no object takes
// after a few frames. Either way no node stays active, and the lines of the
// trigger, written for the sender's objects only, stay within its allowance.
TEST_F(PeerCosts, AClickIsTakenOrDroppedAndNoNodeStaysActive) {
    Node::Json rec = {{"global", false}, {"rightClick", false}};
    auto node = add<MouseClick>(hero, MouseClick::PATH, &rec);
    auto sink = triggertest::Sink::make(hero, "m", 4);
    for (int32_t o = 0; o < 4; ++o) join(node, o, sink, o);
    auto tail = makeClass(8, "Tail");  // a player class without a click node
    tail->networkEnabled = true;
    tail->set_replicationPolicy(2);
    game::World::get_instance()->library->insert(tail);
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    deliver(LOW, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(8, -1, true, 10, 20, 0, 0, 0, 0, 0));
    auto theirs = copyOf(LOW, 70), theirTail = copyOf(LOW, -1);
    ASSERT_TRUE(theirs && theirTail);
    objects.push_back(theirs);
    objects.push_back(theirTail);
    Node::resetAll(false);
    auto registry = util::NetworkRegistry::get_instance();

    struct Row {
        const char* what;
        std::vector<std::array<int32_t, 3>> clicks;  // event, global, the sender's id
        std::vector<std::string> fired;
        size_t traced;  // frames with the trigger's lines, at most
    } rows[] = {
        {"names no object of the sender", {{0, 0, 12345}}, {}, 0},
        {"names this player's own object", {{0, 0, 80}}, {}, 0},
        {"names the sender's object without a click node", {{0, 0, -1}}, {}, 3},
        {"two on the sender's object before a frame", {{0, 0, 70}, {1, 0, 70}}, {"m:1=1@"}, 1},
        {"global", {{2, 1, 0}}, {"m:2=1@"}, 1},
    };
    for (const auto& r : rows) {
        util::log::Capture cap;
        for (const auto& c : r.clicks) click(LOW, c[0], c[1] != 0, c[2]);
        EXPECT_LE(MouseClick::netClickEvents, 1) << r.what;
        for (int i = 0; i < 60; ++i) frame();
        auto fired = take();
        ASSERT_EQ(fired.size(), r.fired.size()) << r.what;
        for (size_t i = 0; i < fired.size(); ++i) EXPECT_EQ(fired[i].rfind(r.fired[i], 0), 0u) << r.what;
        EXPECT_EQ(MouseClick::netClickEvents, 0) << r.what;
        EXPECT_TRUE(registry->netMouseClicks.empty()) << r.what;
        EXPECT_FALSE(node->get_active()) << r.what;
        EXPECT_LE(cap.count("click trigger - active:"), r.traced) << r.what;
    }

    // A click before every frame fires every time; the trace lines for the
    // sender's object keep to its allowance of lines a second.
    util::log::Capture cap;
    for (int i = 0; i < 60; ++i) {
        click(LOW, 0, false, 70);
        frame();
    }
    EXPECT_EQ(take().size(), 60u);
    EXPECT_LE(cap.count("click trigger - active:"), 3u * util::log::LINES_PER_SECOND);  // 60 frames, 2.04 s
    EXPECT_EQ(MouseClick::netClickEvents, 0);

    // A peer that leaves takes its waiting click along.
    click(LOW, 0, false, 70);
    ASSERT_EQ(MouseClick::netClickEvents, 1);
    leaveLevel(LOW);
    EXPECT_TRUE(registry->netMouseClicks.empty());
    EXPECT_EQ(MouseClick::netClickEvents, 0);
}

// A shared value naming an object this player does not have costs one line,
// whatever the number of objects: not a dump of the tables. One naming the
// sender's object is taken.
TEST_F(PeerCosts, ASharedValueForNoObjectCostsOneLine) {
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    auto registry = util::NetworkRegistry::get_instance();
    registry->registerNode("00000000000000a1", nullptr);
    for (int32_t i = 0; i < 300; ++i) registry->registerEntity(place(crate, 1000 + i, "c", 0, 0));
    util::log::Capture cap;
    deliver(LOW, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(99999, 0, 5));
    EXPECT_EQ(cap.count("ERROR - entity not found in shared value update for id:99999"), 1u);
    EXPECT_FALSE(cap.contains("begin dump"));
    EXPECT_FALSE(cap.contains(" => Crate"));
    EXPECT_LT(cap.lines().size(), 4u);
    deliver(LOW, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(70, 0, 6));
    auto& values = registry->nodes.at("00000000000000a1").values;
    ASSERT_EQ(values.count(copyOf(LOW, 70)->get_id()), 1u);
    EXPECT_EQ(values.at(copyOf(LOW, 70)->get_id()), 6);
}

// Every join is owed the full game state, the spawn of each shared object
// among it; a peer leaving and joining over and over gets it once a second,
// not once a join. A peer back after the second gets it at once, one back
// sooner (a level started over) when the second is over.
TEST_F(PeerCosts, JoinLeaveChurnGetsTheFullStateOnceASecond) {
    loadLevel();
    connectTo({HIGH});
    host()->elect();  // nobody below: this player hosts
    ASSERT_TRUE(mpc->isHost());
    constexpr size_t SHARED = 100;
    for (size_t i = 0; i < SHARED; ++i) {
        auto o = place(crate, 2000 + static_cast<int32_t>(i), "made", 10, 10);
        mpc->onSharedObjectSpawn(o);
    }
    sent();
    auto spawnsTo = [&](const std::string& peer) { return countOf(sent(), PeerMsg::SPAWN, peer); };
    for (int i = 0; i < 100; ++i) {
        inLevel(HIGH);
        leaveLevel(HIGH);
    }
    EXPECT_EQ(spawnsTo(HIGH), SHARED);
    tick(1000);  // it left: the state owed it is not sent
    EXPECT_EQ(spawnsTo(HIGH), 0u);
    inLevel(HIGH);
    EXPECT_EQ(spawnsTo(HIGH), SHARED);
    leaveLevel(HIGH);
    inLevel(HIGH);
    EXPECT_EQ(spawnsTo(HIGH), 0u);
    tick(500);
    EXPECT_EQ(spawnsTo(HIGH), 0u);
    tick(500);
    EXPECT_EQ(spawnsTo(HIGH), SHARED);
    ASSERT_TRUE(copyOf(HIGH, 70));
}

}  // namespace
}  // namespace mptest
