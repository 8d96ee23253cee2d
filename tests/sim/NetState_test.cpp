// A state message built from a level's own objects: bodies of the level's
// physics world, read through the network registry's lists as the host and
// the peers send them.

#include "SimFixture.h"

#include <cmath>

#include "display/Tile.h"
#include "serial/Serializer.h"
#include "messages/PeerMsgState.h"

using namespace simtest;

namespace {

class NetStateTest : public SimFixture {
protected:
    static int32_t rounded(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

    static server::PeerMsgState::Sources sources(const std::vector<std::shared_ptr<Entity>>& list) {
        return server::PeerMsgState::Sources(list.begin(), list.end());
    }
};

}  // namespace

TEST_F(NetStateTest, AStateCarriesTheLevelsMovingAndChangedObjects) {
    auto crateClass = makeClass(3, 16, 16, true, "rectangle");
    crateClass->networkEnabled = true;
    crateClass->set_replicationPolicy(1);
    auto postClass = makeClass(4, 16, 16, false, "rectangle");  // does not move: no body
    postClass->networkEnabled = true;
    postClass->set_replicationPolicy(1);
    auto heroClass = makeClass(5, 16, 16, true, "circle");
    heroClass->networkEnabled = true;
    heroClass->set_replicationPolicy(2);

    auto falling = place(crateClass, 100, 50, 10);
    auto post = place(postClass, 300, 50, 11);
    auto marked = place(postClass, 340, 50, 12);
    auto mine = place(heroClass, 64, 32, 13);
    mine->isMine = true;
    auto theirs = place(heroClass, 200, 32, -2);  // another player's object here
    theirs->peerId = std::string("p2");
    for (const auto& e : made) e->updateNetworking();
    marked->netStateDirty = true;
    ASSERT_TRUE(marked->tile);
    marked->tile->rotation = 29.5;
    steps(5);  // the crate and the player object fall

    auto registry = util::NetworkRegistry::get_instance();
    ASSERT_EQ(registry->sharedEntities.size(), 3u);
    ASSERT_EQ(registry->pawnEntities.size(), 2u);
    ASSERT_FALSE(falling->bodySleeping());
    ASSERT_FALSE(post->hasBody());

    // The host sends its shared objects and its own player object.
    auto shared = sources(registry->sharedEntities);
    server::PeerMsgState host(77, &shared, sources(registry->pawnEntities));
    EXPECT_EQ(host.f, 77);
    EXPECT_EQ(*host.eid, (std::vector<int32_t>{10, 12, 13}));
    auto fallingPos = falling->physics->get_pos(), minePos = mine->physics->get_pos();
    // Without a body only the rotation travels.
    EXPECT_EQ(*host.x, (std::vector<int32_t>{rounded(fallingPos.x), 0, rounded(minePos.x)}));
    EXPECT_EQ(*host.y, (std::vector<int32_t>{rounded(fallingPos.y), 0, rounded(minePos.y)}));
    EXPECT_GT((*host.y)[0], 50);  // it fell
    EXPECT_EQ(*host.r, (std::vector<int32_t>{0, 30, 0}));
    EXPECT_FALSE(marked->netStateDirty);
    EXPECT_EQ(host.velocityCache.x, 0);
    EXPECT_EQ(host.velocityCache.y, 0);

    // A peer sends only its own player object.
    server::PeerMsgState peer(78, nullptr, sources(registry->pawnEntities));
    EXPECT_EQ(*peer.eid, (std::vector<int32_t>{13}));

    // The velocity cache is scratch space: it changes nothing on the wire and
    // a reader starts it afresh.
    serial::Serializer s;
    auto payload = std::make_shared<server::PeerMsgState>(host);
    auto bytes = s.serialize(payload);
    payload->velocityCache = {12.5, -3};
    EXPECT_EQ(s.serialize(payload), bytes);
    auto read = s.unserializeAs<server::PeerMsgState>(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->eid, host.eid);
    EXPECT_EQ(read->x, host.x);
    EXPECT_EQ(read->y, host.y);
    EXPECT_EQ(read->velocityCache.x, 0);
    EXPECT_EQ(read->velocityCache.y, 0);

    // The mark went out once; the moving bodies go out again.
    server::PeerMsgState again(80, &shared, sources(registry->pawnEntities));
    EXPECT_EQ(*again.eid, (std::vector<int32_t>{10, 13}));
}
