// Whose word counts for an object follows its owner, not its class, and a
// sender's words of its own objects never wait behind its words of shared
// ones: a player whose object carries a networked attachment of a shared
// class moves and types as any other, and a host that takes over before this
// player sees the old one fall silent has every crate made here.

#include "ScriptedPeers.h"

#include "logic/triggers/KeyHandler.h"
#include "messages/PeerMsgKeypress.h"
#include "messages/PeerMsgSpawn.h"
#include "server/HostController.h"
#include "server/PeerController.h"
#include "server/PeerTables.h"

namespace mptest {
namespace {

using server::MultiplayerController;
using server::PeerMsg;

constexpr int64_t OWNERS_FRAME_MS = 16;

class Owners : public Play {
protected:
    struct Entry {
        int32_t id, x, y;
    };
    void stateOf(const std::string& from, int32_t frame, const std::vector<Entry>& entries) {
        auto s = std::make_shared<server::PeerMsgState>(frame, nullptr, server::PeerMsgState::Sources{});
        for (const auto& e : entries) {
            s->eid->push_back(e.id);
            s->x->push_back(e.x);
            s->y->push_back(e.y);
            s->av->push_back(0);
            s->r->push_back(0);
        }
        deliver(from, PeerMsg::ENTITY_STATE, s);
    }
    void key(const std::string& from, int32_t code, bool down) {
        deliver(from, PeerMsg::KEYBOARD, std::make_shared<server::PeerMsgKeypress>(code, 0, down));
    }
    bool keyIs(const std::string& from, int32_t code, bool down) {
        auto& states = ui::KeyHandler::remoteKeyStates;
        auto it = states.find(from);
        if (it == states.end()) return !down;
        auto k = it->second.find(code);
        return (k != it->second.end() && k->second.down) == down;
    }
    std::shared_ptr<FakeBody> bodyOf(const std::shared_ptr<core::Entity>& o) {
        auto body = std::make_shared<FakeBody>();
        o->physics = body;
        return body;
    }
    // A scripted host answers this player's votes, as a host does.
    void answerVotes(const std::string& hostId) {
        for (const auto& s : sent())
            if (s.type == PeerMsg::HOST_ELECT && s.peer == hostId) deliver(hostId, PeerMsg::ELECT_OK, nullptr);
    }
};

// --- a networked attachment of a shared class ---

// The owner's id sorts below or above the host's, and this player is a peer
// of that host or the host itself. The owner's player object carries a crate
// (a shared class) that its attachment node announced as its own; every
// state names both, with a key every 250 ms. Every state moves both here,
// and each key is down or up within two frames of its coming.
struct CarrierRow {
    const char* name;
    bool ownerBelowHost;
    bool thisPlayerHosts;
    friend void PrintTo(const CarrierRow& row, std::ostream* os) { *os << row.name; }
};

class ACarrier : public Owners, public ::testing::WithParamInterface<CarrierRow> {};

TEST_P(ACarrier, MovesAndTypesAsAnyPlayer) {
    const auto& row = GetParam();
    loadLevel();
    std::string owner, hostId;
    if (row.thisPlayerHosts) {
        owner = row.ownerBelowHost ? LOW : HIGH;
        connectTo({owner});
        host()->elect();
        if (!mpc->isHost()) host()->makeHost();
        ASSERT_TRUE(mpc->isHost());
    } else {
        hostId = "u0m";
        owner = row.ownerBelowHost ? "u0a" : "u0x";
        connectTo({hostId, owner});
        inLevel(hostId);
        ping(hostId);
        ASSERT_EQ(host()->believedHost, hostId);
    }
    ASSERT_EQ(owner < (row.thisPlayerHosts ? localUser() : hostId), row.ownerBelowHost);
    inLevel(owner);
    // What the attachment node sends for a networked object on its player object.
    spawn(owner, 6, -5, true, 70);
    auto carrier = copyOf(owner, 70), carried = copyOf(owner, -5);
    ASSERT_TRUE(carrier);
    ASSERT_TRUE(carried);
    ASSERT_EQ(carried->entityClass, crate);
    auto carrierBody = bodyOf(carrier), carriedBody = bodyOf(carried);
    constexpr int STATES = 600;
    int lateKeys = 0;
    bool down = false;
    int64_t t = 0;
    for (int n = 0; n < STATES; ++n) {
        const int32_t x = 100 + n, y = 2000 - n;
        stateOf(owner, 5000 + n, {{70, x, y}, {-5, x + 1, y + 1}});
        ASSERT_EQ(carrierBody->states.size(), static_cast<size_t>(n + 1)) << "state " << n << " of its player object";
        ASSERT_EQ(carriedBody->states.size(), static_cast<size_t>(n + 1)) << "state " << n << " of what it carries";
        EXPECT_EQ(carrierBody->pos.x, x);
        EXPECT_EQ(carrierBody->pos.y, y);
        EXPECT_EQ(carriedBody->states.back().y, y + 1);
        if (n % 5 == 0) {
            down = !down;
            key(owner, 39, down);
            int frames = 0;
            while (frames < 2 && !keyIs(owner, 39, down)) {
                tick(OWNERS_FRAME_MS);
                ++frames;
            }
            if (!keyIs(owner, 39, down)) ++lateKeys;
        }
        // States every 50 ms, the host's pings on their own 2-s cycle.
        for (const int64_t next = t + 50; t < next; t += OWNERS_FRAME_MS) {
            if (!row.thisPlayerHosts && t % 2000 < OWNERS_FRAME_MS) ping(hostId);
            tick(OWNERS_FRAME_MS);
        }
    }
    EXPECT_EQ(lateKeys, 0);
    EXPECT_EQ(waiting(owner), 0u);
}

INSTANTIATE_TEST_SUITE_P(Owners, ACarrier,
                         ::testing::Values(CarrierRow{"BelowTheHostAtAPeer", true, false},
                                           CarrierRow{"AboveTheHostAtAPeer", false, false},
                                           CarrierRow{"BelowTheHostAtTheHost", true, true},
                                           CarrierRow{"AboveTheHostAtTheHost", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- a host that takes over before this player sees the old one silent ---

// The old host pings until 4 s and then falls silent with its link open;
// this player counts it silent 6 s after its last ping. The new host, whose
// id sorts above the old one's, heard it first and takes over the row's lead
// before that: it moves the placed crate once (then it rests), spawns a crate
// every 500 ms and pings on its 2-s cycle, answering this player's vote.
// Every one of its crates is made here, and the placed crate stands where it
// has it.
class AnEarlyTakeover : public Owners, public ::testing::WithParamInterface<int64_t> {};

TEST_P(AnEarlyTakeover, HasEveryCrateMadeHere) {
    const int64_t lead = GetParam();
    const std::string oldHost = "u0a", newHost = "u0b";
    loadLevel();
    auto body = std::static_pointer_cast<FakeBody>(box->physics);
    connectTo({oldHost, newHost});
    inLevel(oldHost);
    inLevel(newHost);
    ASSERT_LT(oldHost, newHost);
    const int64_t silentAt = 4000 + 6000;
    const int64_t takeover = silentAt - lead;
    constexpr int CRATES = 12;
    int spawned = 0;
    for (int64_t t = 0; t <= takeover + CRATES * 500 + 4000; t += OWNERS_FRAME_MS) {
        if (t <= 4000 && t % 2000 < OWNERS_FRAME_MS) ping(oldHost);
        if (t >= takeover) {
            const int64_t since = t - takeover;
            if (since % 2000 < OWNERS_FRAME_MS) ping(newHost);
            // Its first state names every shared object; the crate rests after.
            if (since < OWNERS_FRAME_MS) stateOf(newHost, 9000, {{80, 555, 66}});
            if (spawned < CRATES && since >= spawned * 500) {
                ++spawned;
                spawn(newHost, 6, -spawned, false);
            }
        }
        tick(OWNERS_FRAME_MS);
        answerVotes(newHost);
    }
    EXPECT_EQ(host()->believedHost, newHost);
    size_t made = 0;
    for (int32_t i = 1; i <= CRATES; ++i) made += copyOf(newHost, -i) ? 1 : 0;
    EXPECT_EQ(made, static_cast<size_t>(CRATES));
    EXPECT_EQ(body->pos.x, 555);
    EXPECT_EQ(body->pos.y, 66);
    EXPECT_EQ(waiting(newHost), 0u);
}

INSTANTIATE_TEST_SUITE_P(Owners, AnEarlyTakeover, ::testing::Values(100, 1000, 1900),
                         [](const auto& info) { return "Lead" + std::to_string(info.param) + "ms"; });

}  // namespace
}  // namespace mptest

namespace mptest {
namespace {

// --- a wait ends with the word it waited for ---

// A claimant's crate starts its wait for it to host and is then taken back
// (its despawn comes while it waits, and neither is handled). Its next crate
// comes the row's time later and its first ping 4 s after that: that crate
// waited a wait of its own and is made, however long ago the first came.
class ATakenBackClaim : public Owners, public ::testing::WithParamInterface<double> {};

TEST_P(ATakenBackClaim, LeavesNoWaitBehind) {
    const double nextAfter = GetParam();
    const std::string claimant = "u0b";
    loadLevel();
    connectTo({claimant});
    inLevel(claimant);
    spawn(claimant, 6, -1, false);
    ASSERT_EQ(spawnsWaiting(claimant), 1u);
    deliver(claimant, PeerMsg::EVENT, std::make_shared<server::PeerMsgEvent>(server::PeerMsgEvent::DESPAWN, -1));
    ASSERT_EQ(waiting(claimant), 0u);
    runFor(nextAfter);
    spawn(claimant, 6, -2, false);
    runFor(4);
    ping(claimant);
    tick(OWNERS_FRAME_MS);
    EXPECT_TRUE(copyOf(claimant, -2)) << "its crate went with the wait of the one taken back";
    EXPECT_FALSE(copyOf(claimant, -1));
}

INSTANTIATE_TEST_SUITE_P(Owners, ATakenBackClaim, ::testing::Values(8.0, 11.0),
                         [](const auto& info) { return "NextAfter" + std::to_string(int(info.param)) + "s"; });

}  // namespace
}  // namespace mptest

namespace mptest {
namespace {

// A host's full state sent twice names a crate twice while both wait for
// its first ping: the crate's despawn takes both back, and none is made.
TEST_F(Owners, ADespawnTakesBackEverySpawnOfItsObjectThatWaits) {
    const std::string claimant = "u0b";
    loadLevel();
    connectTo({claimant});
    inLevel(claimant);
    spawn(claimant, 6, -1, false);
    spawn(claimant, 6, -1, false);
    ASSERT_EQ(spawnsWaiting(claimant), 2u);
    deliver(claimant, PeerMsg::EVENT, std::make_shared<server::PeerMsgEvent>(server::PeerMsgEvent::DESPAWN, -1));
    EXPECT_EQ(waiting(claimant), 0u);
    ping(claimant);
    tick(OWNERS_FRAME_MS);
    EXPECT_FALSE(copyOf(claimant, -1)) << "a despawned crate was made from its older spawn";
}

}  // namespace
}  // namespace mptest
