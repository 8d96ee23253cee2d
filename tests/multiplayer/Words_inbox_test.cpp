// A wait holds words about objects: a newer state of an object takes the
// place of the older one that waits, whatever else either state names.

#include "ScriptedPeers.h"
#include "messages/PeerMsgSharedVal.h"
#include "server/NetworkRegistry.h"

namespace mptest {

using server::PeerMsg;

TEST_F(Play, AWaitingStateKeepsEachObjectsNewestEntry) {
    loadLevel();
    auto other = place(crate, 81, "other", 240, 40);
    other->physics = std::make_shared<FakeBody>();
    other->updateNetworking();
    packageRtcReply(goodReply());
    mpc->connect();
    signal({{"type", "peers"}, {"peers", {{{"uuid", LOW}}}}});
    // The link is not reported open yet: all of this waits.
    inLevel(LOW);
    ping(LOW);
    state(LOW, 1, {80, 81}, 111);
    state(LOW, 2, {80}, 222);
    state(LOW, 3, {80}, 333);
    ping(LOW);
    EXPECT_EQ(waiting(LOW), 4u);  // the announcement, the newest ping, and two states
    opens(LOW);
    auto boxStates = std::static_pointer_cast<FakeBody>(box->physics)->states;
    auto otherStates = std::static_pointer_cast<FakeBody>(other->physics)->states;
    ASSERT_EQ(boxStates.size(), 1u);
    EXPECT_EQ(boxStates[0].x, 333);
    ASSERT_EQ(otherStates.size(), 1u);
    EXPECT_EQ(otherStates[0].x, 111);
    EXPECT_EQ(waiting(LOW), 0u);
}

}  // namespace mptest

namespace mptest {

// A state names only what moved: the first one after a pause, however long,
// is the word of the objects it names, and may be their last.
TEST_F(Play, AStateAfterAPauseIsApplied) {
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    ping(LOW);
    auto body = std::static_pointer_cast<FakeBody>(box->physics);
    for (int32_t pause : {1, 5, 8, 29, 30}) {
        SCOPED_TRACE(pause);
        body->states.clear();
        game::World::frame += pause;
        state(LOW, game::World::frame, {80}, 100 + pause);
        ASSERT_EQ(body->states.size(), 1u);
        EXPECT_EQ(body->states[0].x, 100 + pause);
    }
}

}  // namespace mptest

namespace mptest {

// A peer announces itself again and again: the announcement that waits keeps
// its place, so what the peer sent after the first is handled in the level.
TEST_F(Play, AnAnnouncementAgainKeepsTheFirstOnesPlace) {
    loadLevel();
    packageRtcReply(goodReply());
    mpc->connect();
    signal({{"type", "peers"}, {"peers", {{{"uuid", LOW}}}}});
    inLevel(LOW);
    state(LOW, 1, {70}, 444);  // its copy of its own player object
    inLevel(LOW);
    EXPECT_EQ(waiting(LOW), 2u);
    opens(LOW);
    auto copy = copyOf(LOW, 70);
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->netSprite);
    EXPECT_EQ(copy->netSprite->get_x(), 444 - 16);
}

}  // namespace mptest

namespace mptest {

// A placed object's id is the same on every peer: a value for it lands
// though its sender has made nothing here yet, as a host that has no player
// object in this player's view may have.
TEST_F(Play, AValueOfAPlacedObjectNeedsNoIdMapOfItsSender) {
    loadLevel();
    auto registry = util::NetworkRegistry::get_instance();
    registry->registerNode("00000000000000b1", nullptr);
    connectTo({LOW});
    ASSERT_FALSE(mpc->netIdMap.count(LOW));
    deliver(LOW, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(80, 0, 7));
    const auto& values = registry->nodes.at("00000000000000b1").values;
    auto v = values.find(80);
    ASSERT_NE(v, values.end());
    EXPECT_EQ(v->second, 7);
}

}  // namespace mptest

namespace mptest {

// When this player enters a level again, a peer answers with its full state
// before its next announcement: the state and value of its placed player
// object stand for the announcement and land on its copy.
TEST_F(Play, AStateOfAPlacedPlayerObjectBeforeTheAnnouncementLandsOnItsCopy) {
    loadLevel();
    auto registry = util::NetworkRegistry::get_instance();
    registry->registerNode("00000000000000c1", nullptr);
    connectTo({LOW});
    ASSERT_FALSE(inTheLevel(LOW));
    state(LOW, 1, {70}, 444);
    EXPECT_TRUE(inTheLevel(LOW));
    auto copy = copyOf(LOW, 70);
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->netSprite);
    EXPECT_EQ(copy->netSprite->get_x(), 444 - 16);
    deliver(LOW, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(70, 0, 9));
    const auto& values = registry->nodes.at("00000000000000c1").values;
    auto v = values.find(copy->get_id());
    ASSERT_NE(v, values.end());
    EXPECT_EQ(v->second, 9);
}

}  // namespace mptest

namespace mptest {

// A sender whose shared spawn waits for it to host: its own player object,
// sent after, never waits behind it. A host that sorts below it showing
// itself drops nothing at once (this player's belief may be stale): the
// crate waits out its time, unmade.
TEST_F(Play, ASendersOwnObjectsNeverWaitBehindItsClaim) {
    loadLevel();
    connectTo({LOW, HIGH});
    inLevel(LOW);
    inLevel(HIGH);
    spawn(HIGH, 6, -11, false);
    spawn(HIGH, 5, -12, true);
    EXPECT_TRUE(copyOf(HIGH, -12));
    ping(LOW);
    EXPECT_FALSE(copyOf(HIGH, -11));
    EXPECT_EQ(waiting(HIGH), 1u);
    for (int i = 0; i < 4; ++i) {
        runFor(static_cast<double>(server::MultiplayerController::HOST_WAIT_MS) / 4000);
        ping(LOW);
    }
    runFor(0.2);
    EXPECT_FALSE(copyOf(HIGH, -11));
    EXPECT_EQ(waiting(HIGH), 0u);
}

}  // namespace mptest
