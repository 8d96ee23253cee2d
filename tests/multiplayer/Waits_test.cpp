// What a wait must keep straight as a player sees it: a peer that leaves and
// comes back while its messages wait brings none of its old visit's objects
// back, and its announcement looks only at what it drops; a claimant keeps
// its claim while its shared spawn waits; the copies made for the peers that
// came during the load stand where the level places them; a late state
// shows as late on the network panel; and when the budget of all inboxes is
// full, a sender that lost its standing since it was last looked at gives
// way first.

#include "ScriptedPeers.h"

#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "messages/PeerMsgEvent.h"
#include "server/InboxCosts.h"
#include "server/NetworkDebugDraw.h"
#include "server/PeerTables.h"
#include "server/Work.h"

namespace mptest {
namespace {

using server::MultiplayerController;
using server::PeerMsg;
using server::PeerTables;

// Its link not reported open yet, a peer enters the level and spawns its
// player object, leaves, and enters again with another: once the link opens,
// only the new visit's object is here.
TEST_F(Play, APeerBackBeforeItsLeaveIsHandledBringsNoGhostOfItsOldVisit) {
    loadLevel();
    packageRtcReply(goodReply());
    mpc->connect();
    signal({{"type", "peers"}, {"peers", {{{"uuid", LOW}}}}});
    inLevel(LOW);
    spawn(LOW, 5, -5, true);
    leaveLevel(LOW);
    inLevel(LOW);
    spawn(LOW, 5, -6, true);
    opens(LOW);
    EXPECT_TRUE(inTheLevel(LOW));
    EXPECT_TRUE(copyOf(LOW, -6));
    EXPECT_FALSE(copyOf(LOW, -5)) << "the old visit's object came back";
    EXPECT_EQ(waiting(LOW), 0u);
}

// The same with votes waiting before the leave, few for one peer and many
// for the other: what the announcement drops is the content before the
// leave, and it looks at that, not at the votes.
TEST_F(Play, AnAnnouncementOverAWaitingLeaveLooksAtTheContentNotTheVotes) {
    loadLevel();
    packageRtcReply(goodReply());
    mpc->connect();
    signal({{"type", "peers"}, {"peers", {{{"uuid", LOW}}, {{"uuid", HIGH}}}}});
    auto looked = [&](const std::string& peer, int votes) {
        inLevel(peer);
        for (int i = 0; i < votes; ++i) deliver(peer, PeerMsg::HOST_ELECT, nullptr);
        for (int32_t i = 1; i <= 3; ++i) spawn(peer, 5, -i, true);
        leaveLevel(peer);
        const uint64_t before = server::work::looked;
        inLevel(peer);
        const uint64_t after = server::work::looked;
        EXPECT_EQ(waiting(peer), static_cast<size_t>(votes) + 1) << peer;
        return after - before;
    };
    const uint64_t few = looked(LOW, 10), many = looked(HIGH, 5000);
    EXPECT_LE(many, few + 10) << "entries looked at with 5,000 votes waiting, against " << few << " with 10";
}

// A claimant below this player's id sends its player object, then a crate,
// before its link opens: the player object is made at once, the crate waits
// for the claimant to show it hosts, and the claim stands while it waits.
TEST_F(Play, AClaimStandsWhileItsCrateWaitsAfterItsPlayerObjectIsMade) {
    const std::string claimant = "u0b";
    loadLevel();
    packageRtcReply(goodReply());
    mpc->connect();
    signal({{"type", "peers"}, {"peers", {{{"uuid", claimant}}}}});
    ASSERT_LT(claimant, localUser());
    inLevel(claimant);
    spawn(claimant, 5, -5, true);
    spawn(claimant, 6, -1, false);
    opens(claimant);
    ASSERT_TRUE(copyOf(claimant, -5));
    ASSERT_FALSE(copyOf(claimant, -1));
    ASSERT_EQ(spawnsWaiting(claimant), 1u);
    EXPECT_TRUE(PeerTables::get().claimants.count(claimant));
}

// One peer is in the level while this player loads, another enters after:
// the copies of our placed player object made for each stand alike, where
// the level places it.
TEST_F(Play, CopiesMadeAtTheLoadsEndStandWhereTheLevelPlacesThem) {
    connectTo({LOW, HIGH});
    inLevel(LOW);
    loadLevel();
    inLevel(HIGH);
    auto early = copyOf(LOW, 70), late = copyOf(HIGH, 70);
    ASSERT_TRUE(early);
    ASSERT_TRUE(late);
    ASSERT_NE(late->displayPos.x, late->displayPos.y);
    EXPECT_EQ(early->displayPos.x, late->displayPos.x);
    EXPECT_EQ(early->displayPos.y, late->displayPos.y);
}

// The network panel marks each state of the peer as it is handled: after a
// pause of a few frames it is late (orange), after one frame or a long pause
// applied (grey), and one of an earlier frame out of order (blue).
TEST_F(Play, TheNetworkPanelMarksAStateByItsPause) {
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    ping(LOW);
    auto panel = util::NetworkDebugDraw::get_instance();
    panel->set_enabled(true);
    std::shared_ptr<display::Bitmap> graph;
    for (const auto& [peer, g] : panel->graphs)
        if (peer == LOW) graph = g;
    ASSERT_TRUE(graph);
    constexpr uint32_t APPLIED = 0xFF666666u, LATE = 0xFFFFA500u, OUT_OF_ORDER = 0xFF0000FFu;
    state(LOW, game::World::frame, {80}, 100);
    struct Row {
        int32_t pause, frameBack;
        uint32_t mark;
    };
    const Row rows[] = {{1, 0, APPLIED},
                        {MultiplayerController::MAX_STATE_FRAME_SKIP + 1, 0, LATE},
                        {MultiplayerController::NEEDS_UPDATE_AFTER - 1, 0, LATE},
                        {1, 0, APPLIED},
                        {MultiplayerController::NEEDS_UPDATE_AFTER + 5, 0, APPLIED},
                        {1, 10, OUT_OF_ORDER}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pause);
        game::World::frame += row.pause;
        state(LOW, game::World::frame - row.frameBack, {80}, 100 + row.pause);
        EXPECT_EQ(graph->get_bitmapData()->getPixel32(198, 20), row.mark);
    }
}

// The budget of all inboxes is full. A sender stood highest when last looked
// at and has since lost that standing (a host that stepped down): when a
// third sender needs room, of the two above their fair share it is the one
// that gives way, not the sender that kept its standing.
TEST_F(Play, ASenderThatLostItsStandingGivesWayFirst) {
    auto& tables = PeerTables::get();
    std::map<std::string, int> standing{{"ua", 5}, {"ub", 3}, {"uc", 3}};
    auto rank = [&](const std::string& p) {
        auto it = standing.find(p);
        return it == standing.end() ? 0 : it->second;
    };
    constexpr size_t MB = 1024 * 1024;
    auto send = [&](const std::string& p) {
        server::InboxItem item;
        item.msg = std::make_shared<PeerMsg>(PeerMsg::EVENT, level->id);
        item.msg->data = serial::Bytes(MB, 0x41);
        item.cost = server::InboxCosts::of(item);
        if (!tables.makeRoom(tables.inboxes, p, item.cost, rank)) return;
        auto& box = tables.inboxes[p];
        box.owner = p;
        box.push(std::move(item));
    };
    auto held = [&](const std::string& p) { return tables.waitingOf(p); };
    const size_t most = PeerTables::MAX_INBOX_ALL / MB;
    for (size_t i = 0; i < most / 2; ++i) send("ua");
    for (size_t i = 0; i + 1 < most / 2; ++i) send("ub");
    // The budget is full: looked at, ua stands highest, but at its fair
    // share it takes no room from another.
    send("ua");
    const size_t a = held("ua"), b = held("ub");
    ASSERT_EQ(a, most / 2);
    standing["ua"] = 1;
    send("uc");
    EXPECT_EQ(held("uc"), 1u);
    EXPECT_EQ(held("ub"), b) << "a sender that kept its standing gave way";
    EXPECT_EQ(held("ua"), a - 1);
    tables.clear(PeerTables::Scope::Session);
}

}  // namespace
}  // namespace mptest
