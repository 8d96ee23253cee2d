// What one peer's messages cost this player after they are taken: a click
// that nothing takes, a shared value naming no object, a join after a leave,
// the objects a peer makes here. Each is bounded, and the honest form of each
// still does its work. What the bounds keep counted, and the lines that let a
// frame or a despawn look at a few entries only, stay right however the
// objects, values and clicks around them come and go.

#include "ScriptedPeers.h"

#include <array>
#include <functional>
#include <limits>
#include <map>
#include <set>

#include "logic/triggers/MouseClick.h"
#include "messages/PeerMsgMouseClick.h"
#include "messages/PeerMsgSharedVal.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgSpawn.h"
#include "messages/PeerMsgSpawnReq.h"
#include "util/LogLimit.h"
#include "util/Numbers.h"

namespace mptest {
namespace {

using logic::Node;
using logic::triggers::MouseClick;
using server::MultiplayerController;
using server::PeerMsg;
using server::PeerMsgEvent;

constexpr auto CAP = static_cast<int32_t>(MultiplayerController::MAX_PEER_OBJECTS);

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
    void despawn(const std::string& from, int32_t id) {
        deliver(from, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::DESPAWN, id));
    }
    void ask(const std::string& from) {
        // Within the peer's rate of requests.
        if (++asked % 50 == 0) display::Clock::advance(1000);
        deliver(from, PeerMsg::SPAWN_REQ, std::make_shared<server::PeerMsgSpawnReq>(6, 50, 60, 0));
    }
    void value(const std::string& from, int32_t id, int32_t index, int32_t v) {
        deliver(from, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(id, index, v));
    }
    // Player objects the peer spawns with fresh ids from `next` on, and how
    // many of them were made here.
    size_t spawnPlayerObjects(const std::string& from, int32_t& next, int32_t n) {
        size_t made = 0;
        for (int32_t i = 0; i < n; ++i, --next) {
            spawn(from, 5, next, true);
            made += copyOf(from, next) ? 1 : 0;
        }
        return made;
    }
    int asked = 0;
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

// The cap of live objects counts what a peer made here while the game runs,
// not the copy of the level's placed player object that every peer in the
// level has: the host keeps all of its thousand crates here, and each of
// three players its thousand player objects; the next of each is refused.
TEST_F(PeerCosts, TheObjectCapCountsWhatEachPeerMadeWhileTheGameRuns) {
    game::World::get_instance()->_maxPlayers = 5;
    loadLevel();
    const std::vector<std::string> players{"ua", "ub", "uc"};
    connectTo({LOW, "ua", "ub", "uc"});
    inLevel(LOW);
    ping(LOW);
    for (const auto& p : players) inLevel(p);
    ASSERT_EQ(mpc->levelPeers.size(), 4u);
    util::log::Capture cap;
    for (int32_t i = 1; i <= CAP + 1; ++i) spawn(LOW, 6, -i, false);
    for (const auto& p : players)
        for (int32_t i = 1; i <= CAP + 1; ++i) spawn(p, 5, -i, true);
    EXPECT_EQ(madeInLevel(crate), static_cast<size_t>(CAP));
    EXPECT_TRUE(copyOf(LOW, -CAP));
    EXPECT_FALSE(copyOf(LOW, -CAP - 1));
    for (const auto& p : players) {
        EXPECT_TRUE(copyOf(p, 70)) << p;
        EXPECT_TRUE(copyOf(p, -CAP)) << p;
        EXPECT_FALSE(copyOf(p, -CAP - 1)) << p;
    }
    EXPECT_EQ(madeInLevel(hero), static_cast<size_t>(3 * CAP + 4));  // and four copies of the placed one
    EXPECT_EQ(cap.count("live objects here already, shared object spawn refused"), 1u);
    EXPECT_EQ(cap.count("live objects here already, player object spawn refused"), 3u);
}

// What a peer has here is counted as each object is made and as it goes, so a
// check at the cap looks at no object. Whichever way objects go (the peer
// despawns them, the level removes them or the object they hang on, the peer
// leaves), exactly as many further ones are made; the peer's id map keeps no
// entry of an object gone, however many come and go. This host makes what a
// peer asks for within the same cap.
TEST_F(PeerCosts, TheObjectCapFollowsEveryWayAnObjectGoes) {
    loadLevel();
    connectTo({HIGH});
    host()->elect();  // nobody below: this player hosts
    ASSERT_TRUE(mpc->isHost());
    inLevel(HIGH);
    int32_t next = -1;
    // Its first object carries its second.
    spawn(HIGH, 5, next--, true);
    spawn(HIGH, 5, next--, true, -1);
    ASSERT_TRUE(copyOf(HIGH, -2) && copyOf(HIGH, -2)->isAttachment());
    ASSERT_EQ(spawnPlayerObjects(HIGH, next, 598), 598u);
    for (int i = 0; i < 400; ++i) ask(HIGH);
    ASSERT_EQ(madeInLevel(crate), 400u);
    // At the cap: neither a player object nor a request more.
    EXPECT_EQ(spawnPlayerObjects(HIGH, next, 1), 0u);
    ask(HIGH);
    EXPECT_EQ(madeInLevel(crate), 400u);

    auto theirs = [&](int32_t id) { return copyOf(HIGH, id); };
    auto crates = [&] {
        std::vector<std::shared_ptr<core::Entity>> out;
        for (const auto& [key, e] : level->entities)
            if (e->entityClass == crate && e->get_id() < 0) out.push_back(e);
        return out;
    };
    struct Row {
        const char* what;
        std::function<void()> removes;
        int32_t freed;
    } rows[] = {
        {"the peer despawns three", [&] { for (int32_t id : {-10, -11, -12}) despawn(HIGH, id); }, 3},
        {"the level removes two", [&] { for (int32_t id : {-20, -21}) level->despawn(theirs(id)); }, 2},
        {"the level removes one that carries another", [&] { level->despawn(theirs(-1)); }, 2},
        {"the level removes two made at its request", [&] {
             auto list = crates();
             level->despawn(list.at(0));
             level->despawn(list.at(1));
         }, 2},
        {"the peer despawns 500, and 500 more come and are removed by the level", [&] {
             for (int i = 0; i < 500; ++i) {
                 despawn(HIGH, -30 - i);
                 spawn(HIGH, 5, next, true);
                 level->despawn(theirs(next--));
             }
         }, 500},
        {"nothing goes, a frame passes", [] {}, 0},
    };
    size_t live = 1000;
    for (const auto& r : rows) {
        r.removes();
        tick(34);
        live -= static_cast<size_t>(r.freed);
        // Its run-time objects and the copy of the placed one: no entry of one gone.
        EXPECT_EQ(mapped(HIGH), live - madeInLevel(crate) + 1) << r.what;
        EXPECT_EQ(spawnPlayerObjects(HIGH, next, r.freed + 1), static_cast<size_t>(r.freed)) << r.what;
        live += static_cast<size_t>(r.freed);
        ask(HIGH);
        EXPECT_EQ(madeInLevel(crate) + mapped(HIGH) - 1, static_cast<size_t>(CAP)) << r.what;
    }
    // Leaving takes everything along; back, it has the whole cap again.
    leaveLevel(HIGH);
    inLevel(HIGH);
    EXPECT_EQ(mapped(HIGH), 1u);
    EXPECT_EQ(madeInLevel(crate), 0u);
    EXPECT_EQ(spawnPlayerObjects(HIGH, next, CAP + 1), static_cast<size_t>(CAP));
}

// A shared value lives as long as its object: however the object goes, its
// values go from every node that holds one, and every other object keeps its
// own.
TEST_F(PeerCosts, SharedValuesGoWithTheirObjectHoweverItGoes) {
    loadLevel();
    auto registry = util::NetworkRegistry::get_instance();
    const std::vector<std::string> ids{"00000000000000a1", "00000000000000a2", "00000000000000a3"};
    for (const auto& id : ids) registry->registerNode(id, nullptr);
    connectTo({LOW, HIGH});
    inLevel(LOW);
    ping(LOW);
    inLevel(HIGH);
    // The host's crates and a player's objects, each with values in some of
    // the nodes (-3 of the player's hangs on -2), and the placed crate's.
    for (int32_t i = 1; i <= 6; ++i) spawn(LOW, 6, -i, false);
    for (int32_t i = 1; i <= 6; ++i) spawn(HIGH, 5, -i, true, i == 3 ? -2 : 0);
    std::map<std::string, std::map<int32_t, int32_t>> want;  // by node: local id -> value
    auto give = [&](const std::string& from, int32_t id, int32_t v) {
        int32_t local = id > 0 && from == LOW ? id : copyOf(from, id)->get_id();
        for (int32_t k = 0; k < 3; ++k)
            if ((v + k) % 2 == 0 || k == 0) {
                value(from, id, k, v + k);
                want[ids[static_cast<size_t>(k)]][local] = v + k;
            }
    };
    for (int32_t i = 1; i <= 6; ++i) give(LOW, -i, 10 * i);
    for (int32_t i = 1; i <= 6; ++i) give(HIGH, -i, 100 * i);
    give(HIGH, 70, 7);
    give(LOW, 80, 8);
    auto drop = [&](const std::shared_ptr<core::Entity>& o) {
        for (auto& [node, values] : want) values.erase(o->get_id());
    };
    auto expectWanted = [&](const char* what) {
        for (const auto& id : ids) EXPECT_EQ(registry->nodes.at(id).values, want[id]) << what << " " << id;
    };
    expectWanted("given");
    struct Row {
        const char* what;
        std::function<void()> goes;
    } rows[] = {
        {"the host despawns a crate", [&] { drop(copyOf(LOW, -1)); despawn(LOW, -1); }},
        {"the level removes a crate", [&] { auto o = copyOf(LOW, -2); drop(o); level->despawn(o); }},
        {"the player despawns an object", [&] { drop(copyOf(HIGH, -1)); despawn(HIGH, -1); }},
        {"the level removes what carries another", [&] {
             drop(copyOf(HIGH, -2));
             drop(copyOf(HIGH, -3));
             level->despawn(copyOf(HIGH, -2));
         }},
        {"a crate gets new values and goes", [&] {
             give(LOW, -4, 40);
             give(LOW, -4, 41);
             drop(copyOf(LOW, -4));
             despawn(LOW, -4);
         }},
        {"the player leaves", [&] {
             for (int32_t id : {70, -4, -5, -6}) drop(copyOf(HIGH, id));
             leaveLevel(HIGH);
         }},
    };
    for (const auto& r : rows) {
        r.goes();
        tick(34);
        expectWanted(r.what);
    }
    EXPECT_EQ(registry->nodes.at(ids[0]).values.size(), 4u);  // three crates of the host's and the placed one
}

// A click that no object takes waits its frames from when it came, and then
// goes, whatever the clicks of other peers do meanwhile: come, go stale, be
// replaced by a later click, or leave with their peer and come again. When
// the frame count wraps, the clicks from before go.
TEST_F(PeerCosts, AClickWaitsItsFramesWhateverTheOtherClicksDo) {
    game::World::get_instance()->_maxPlayers = 5;
    loadLevel();
    const std::string a = LOW, b = "ua", c = "ub", d = HIGH;
    connectTo({a, b, c, d});
    for (const auto& p : {a, b, c, d}) inLevel(p);
    auto registry = util::NetworkRegistry::get_instance();
    auto waiting = [&] {
        std::set<std::string> out;
        for (const auto& [peer, click] : registry->netMouseClicks) out.insert(peer);
        return out;
    };
    using Set = std::set<std::string>;
    struct Row {
        std::function<void()> then;  // before the frame
        Set waits;                   // after it
    } rows[] = {
        {[&] { click(a, 0, true, 0); click(b, 0, true, 0); click(d, 0, false, 70); }, {a, b, d}},
        {[&] { click(c, 1, true, 0); }, {a, b, c, d}},
        {[&] {
             click(a, 2, true, 0);  // in place of its first
             leaveLevel(b);
             inLevel(b);
             click(b, 2, true, 0);
         }, {a, b, c}},  // d's after its three frames
        {[] {}, {a, b}},
        {[] {}, {}},
        {[&] { click(d, 0, true, 0); }, {d}},
        {[] {}, {d}},
        {[] {}, {}},
        {[&] {
             game::World::frame = std::numeric_limits<int32_t>::max() - 1;  // a long game
             click(a, 0, true, 0);
         }, {a}},
        {[&] { click(b, 0, true, 0); }, {}},  // the count wraps in this frame
        {[&] { click(c, 0, true, 0); }, {c}},
        {[] {}, {c}},
        {[] {}, {}},
    };
    size_t i = 0;
    for (const auto& r : rows) {
        r.then();
        display::Clock::advance(34);
        game::World::frame = util::wrapAdd(game::World::frame, 1);
        mpc->think();
        EXPECT_EQ(waiting(), r.waits) << "frame " << i;
        EXPECT_EQ(MouseClick::netClickEvents, static_cast<int32_t>(r.waits.size())) << "frame " << i;
        ++i;
    }
}

}  // namespace
}  // namespace mptest
