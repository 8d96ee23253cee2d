// A wait holds words about objects: a newer state of an object takes the
// place of the older one that waits, whatever else either state names.

#include "ScriptedPeers.h"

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
