// Claims against links: a join, a leave or a listing costs nothing to send,
// an open link does. Whatever a flood of claims does, an honest peer whose
// link opens ends linked and in the level, and what it sent over its link
// while the link waited counts once it is taken.

#include "ScriptedPeers.h"

#include <algorithm>
#include <functional>

#include "display/Stage.h"
#include "messages/PeerMsgState.h"
#include "server/PeerController.h"
#include "server/PeerTables.h"

namespace mptest {
namespace {

using server::PeerController;
using server::PeerMsg;

class Links : public Play {
protected:
    // The ids of a flood, half sorting below this player, half above.
    static std::vector<std::string> invented(const std::string& tag, int n) {
        std::vector<std::string> ids;
        for (int i = 0; i < n; ++i) ids.push_back((i % 2 ? "u0_" : "uz_") + tag + std::to_string(i));
        return ids;
    }
};

// One user of the channel resends the joins of 999 invented ids every
// second, so the list is full nearly all the time; newcomers who join at
// 45 s and 75.5 s, whichever end opens their link, end linked and in the
// level. (The flood's lines go nowhere: written, they take most of the time.)
TEST_F(Links, JoinsResentEverySecondDoNotShutOutNewcomers) {
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    const auto flood = invented("f", 999);
    struct Newcomer {
        std::string id;
        int64_t joinsMs;
    } newcomers[] = {{"u0_new", 45000}, {"uz_new", 75500}};
    page->onCall("rtcXirsys.connectPeer", [&](const bridge::Args& args) {
        auto id = args.at(0).get<std::string>();
        if (id == "u0_new") opens(id);  // the flood's never open
    });
    std::vector<std::string> joins;
    for (const auto& id : flood) joins.push_back(nlohmann::json{{"type", "join"}, {"from", id}}.dump());
    util::log::setSink([](const std::string&) {});
    for (int64_t t = 0; t < 80000; t += 100) {
        if (t % 1000 == 0)
            for (const auto& text : joins) page->invoke("onWebsocketMsg", {text});
        for (const auto& n : newcomers)
            if (t == n.joinsMs) {
                listed(n.id);
                if (n.id > localUser()) opens(n.id);  // it opens the link
                inLevel(n.id);  // as soon as its end of the link is open
            }
        tick(100);
    }
    util::log::setSink(nullptr);
    page->onCall("rtcXirsys.connectPeer", nullptr);
    for (const auto& n : newcomers) expectPlaying(n.id);
    expectPlaying(LOW);
}

// 1,100 links of ids the channel never listed are reported open; an honest
// newcomer's link, reported before its join, is taken once its user is
// listed, also after 30 s.
TEST_F(Links, LinksOfNeverListedIdsDoNotShutOutAnEarlyLink) {
    loadLevel();
    connectTo({LOW});
    for (const auto& id : invented("w", 1100)) opens(id);
    EXPECT_LE(server::PeerTables::get().waitingLinks.size(), PeerController::MAX_UNLISTED_LINKS);
    const std::string honest = "uz_early";
    opens(honest);
    runFor(static_cast<double>(PeerController::LINK_WAIT_SECONDS), 500);
    page->clear();
    listed(honest);
    inLevel(honest);
    expectPlaying(honest);
    EXPECT_EQ(page->callsOf("rtcXirsys.connectPeer").size(), 0u);
}

// An honest user whose link opens after its listing lapsed is listed again
// and taken: after 1,000 later lapses of invented ids, and when the list is
// full as its link opens.
TEST_F(Links, ALapsedListingOutlivesLaterLapsesAndAFullList) {
    struct Row {
        const char* what;
        std::function<void()> meanwhile;
    } rows[] = {
        {"1,000 later lapses",
         [&] {
             for (int round = 0; round < 2; ++round) {
                 for (const auto& id : invented("l" + std::to_string(round), 500)) listed(id);
                 runFor(static_cast<double>(PeerController::LINK_WAIT_SECONDS) + 2, 500);
             }
         }},
        {"a full list",
         [&] {
             for (const auto& id : invented("x", static_cast<int>(PeerController::MAX_SIGNAL_PEERS))) listed(id);
             ASSERT_EQ(links().signalPeers.size(), PeerController::MAX_SIGNAL_PEERS);
         }},
    };
    const std::string slow = "uz_slow";
    loadLevel();
    connectTo({LOW});
    for (const auto& r : rows) {
        listed(slow);
        runFor(static_cast<double>(PeerController::LINK_WAIT_SECONDS) + 2, 500);
        ASSERT_FALSE(links().listedPeer(slow)) << r.what;
        r.meanwhile();
        opens(slow);
        inLevel(slow);
        expectPlaying(slow);
        closes(slow);
        left(slow);
    }
}

// A "leave" anyone may send, naming a newcomer whose link waits (for a
// place in a full game, or for its user to be listed), leaves the link: it
// is taken when it may be. A leave naming a user without a link still takes
// it off the list.
TEST_F(Links, AForgedLeaveDoesNotDropALinkThatWaits) {
    game::World::get_instance()->_maxPlayers = 2;
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    const std::string full = "uz_full", early = "uz_early";
    listed(full);
    opens(full);
    opens(early);
    ASSERT_FALSE(linked(full));
    left(full);
    left(early);
    closes(LOW);
    inLevel(full);
    expectPlaying(full);
    closes(full);
    listed(early);
    inLevel(early);
    expectPlaying(early);
    // The intended use: a user without a link leaves the list.
    listed("uz_quiet");
    left("uz_quiet");
    EXPECT_FALSE(links().listedPeer("uz_quiet"));
}

// A link that closes before signalling reports its user left is the order
// honest players meet: the user is known here, so neither report is an
// error. A leave naming a user never seen here still is.
TEST_F(Links, ALinkClosedBeforeItsUserLeavesIsNoError) {
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    util::log::Capture cap;
    closes(LOW);
    left(LOW);
    EXPECT_FALSE(linked(LOW));
    EXPECT_FALSE(links().listedPeer(LOW));
    EXPECT_FALSE(cap.contains("ERROR")) << "a link closed before its user's leave logged as an error";
    left("uz_stranger");
    EXPECT_TRUE(cap.contains("ERROR: leaving user not found"));
}

// A listed user's link, asked for here, may close before the page reports it
// open: its program ended while the link was being made. The close is no
// error; one of a user neither linked nor listed here still is.
TEST_F(Links, ALinkThatClosesBeforeItOpensIsNoError) {
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    const std::string slow = "uz_slow";
    listed(slow);
    ASSERT_FALSE(linked(slow));
    util::log::Capture cap;
    closes(slow);
    left(slow);
    EXPECT_FALSE(cap.contains("ERROR")) << "a link closed before it opened logged as an error";
    closes("uz_stranger");
    EXPECT_TRUE(cap.contains("ERROR: leaving user not found"));
}

// A leave is a claim anyone may send. One naming a user whose link is taken
// costs it neither its link nor its listing: only the link's own close does.
// One naming a listed user whose link is not reported yet takes it off the
// list, but what it sent waits on, and its link, when it opens, lists it
// again and counts what it sent.
TEST_F(Links, ALeaveCostsNoLinkItsListingAndALinkListsItsUserAgain) {
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    left(LOW);
    EXPECT_TRUE(linked(LOW));
    EXPECT_TRUE(links().listedPeer(LOW));
    EXPECT_TRUE(inTheLevel(LOW));

    const std::string late = "uz_late";  // sorts above this player: it opens the link
    listed(late);
    spawn(late, 5, -1, true);  // before the page reports its link
    left(late);
    EXPECT_FALSE(links().listedPeer(late));
    spawn(late, 5, -2, true);  // still before its link: waits too
    opens(late);
    EXPECT_TRUE(links().listedPeer(late));
    EXPECT_TRUE(copyOf(late, -1));
    EXPECT_TRUE(copyOf(late, -2));
    inLevel(late);
    expectPlaying(late);
}

// A listed user's page reports its link late: its announcement and its
// first spawn come 25 s into its listing, the listing times out at 30 s and
// the link opens a moment later. What it sent waits out its own time, as a
// leave's or a full list's lapse keeps it: its user is listed again, plays,
// and its object is made.
TEST_F(Links, AListingThatTimesOutKeepsWhatItsUserSent) {
    game::World::get_instance()->_maxPlayers = 4;
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    const std::string slow = "uz_slow";  // sorts above this player: it opens the link
    listed(slow);
    runFor(static_cast<double>(PeerController::LINK_WAIT_SECONDS) - 5);
    inLevel(slow);
    spawn(slow, 5, -1, true);
    runFor(5.5);
    ASSERT_FALSE(links().listedPeer(slow));
    opens(slow);
    EXPECT_TRUE(links().listedPeer(slow));
    expectPlaying(slow);
    EXPECT_TRUE(copyOf(slow, -1));
}

// A link this player asked for takes longer than the list waits for, and
// fails after its user was taken off the list by that wait, or by a leave
// anyone may send: the request was this player's to make, so it is made
// again, with retries of its own; given up after them, it is not again.
TEST_F(Links, ALinkThatFailsAfterItsListingWentIsAskedForAgain) {
    loadLevel();
    connectTo({LOW});
    const std::string slow = "u0_slow", named = "u0_named";  // both sort below this player
    listed(slow);
    runFor(static_cast<double>(PeerController::LINK_WAIT_SECONDS) + 2, 500);
    listed(named);
    left(named);
    for (const auto& id : {slow, named}) {
        ASSERT_FALSE(links().listedPeer(id)) << id;
        auto before = page->callsOf("rtcXirsys.connectPeer").size();
        page->invoke("onPeerConnectFailed", {id});
        EXPECT_TRUE(links().listedPeer(id)) << id;
        ASSERT_EQ(page->callsOf("rtcXirsys.connectPeer").size(), before + 1) << id;
        EXPECT_EQ(page->callsOf("rtcXirsys.connectPeer").back().args[0], id);
        opens(id);
        inLevel(id);
        expectPlaying(id);
    }
    // Given up after its retries, a failing link is not asked for again.
    const std::string dead = "u0_dead";
    listed(dead);
    for (int i = 0; i <= PeerController::MAX_LINK_RETRIES; ++i) {
        page->invoke("onPeerConnectFailed", {dead});
        runFor(5, 100);
    }
    ASSERT_FALSE(links().listedPeer(dead));
    auto before = page->callsOf("rtcXirsys.connectPeer").size();
    page->invoke("onPeerConnectFailed", {dead});
    EXPECT_EQ(page->callsOf("rtcXirsys.connectPeer").size(), before);
}

// A link that fails just before the list's wait is over is asked for again
// after a pause: the listing waits for that request anew, so the retry finds
// its user still listed and is made. So is one whose user a leave names
// while its retry is due.
TEST_F(Links, ARetryDueIsMadeWhateverHappensToItsListing) {
    loadLevel();
    connectTo({LOW});
    // Both sort below this player: the requests are ours.
    for (const std::string id : {"u0_retry", "u0_named"}) {
        listed(id);
        runFor(static_cast<double>(PeerController::LINK_WAIT_SECONDS) - 1, 500);
        page->invoke("onPeerConnectFailed", {id});  // asked again at once
        page->invoke("onPeerConnectFailed", {id});  // asked again after a pause
        if (id == "u0_named") left(id);
        auto before = page->callsOf("rtcXirsys.connectPeer").size();
        runFor(3, 100);
        EXPECT_TRUE(links().listedPeer(id)) << id;
        EXPECT_EQ(page->callsOf("rtcXirsys.connectPeer").size(), before + 1) << id;
        opens(id);
        inLevel(id);
        expectPlaying(id);
    }
}

// After this player enters its level again, a peer answers its announcement
// with its full state before announcing itself: its player object stands
// for the announcement, so the object is made.
TEST_F(Links, AFullStateBeforeItsSendersAnnouncementIsMade) {
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    ASSERT_TRUE(copyOf(LOW, 70));
    mpc->leaveLevel(level->id);
    mpc->resetLevelData();
    mpc->notifyInLevel(level->id);
    mpc->onLevelLoaded();
    ASSERT_FALSE(inTheLevel(LOW));
    spawn(LOW, 5, -3, true);
    EXPECT_TRUE(inTheLevel(LOW));
    EXPECT_TRUE(copyOf(LOW, -3));
}

// 999 listed ids whose links the page reports open fill the list while the
// game is full; a newcomer joins at 45 s and its link opens. Each time a
// place frees it is taken by the link that waited longest, but a link that
// waited 30 s goes to the back: the newcomer gets a place in the end.
TEST_F(Links, LinksThatWaitForEverDoNotTakeEveryPlaceBeforeANewcomer) {
    game::World::get_instance()->_maxPlayers = 2;
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    for (const auto& id : invented("q", 999)) {
        listed(id);
        opens(id);
    }
    ASSERT_EQ(links().signalPeers.size(), PeerController::MAX_SIGNAL_PEERS);
    runFor(45);
    const std::string newcomer = "uz_new";
    listed(newcomer);
    opens(newcomer);
    // The taken link closes every 5 s.
    for (int i = 0; i < 20 && !linked(newcomer); ++i) {
        runFor(5);
        closes(links().p2pPeers.front());
    }
    inLevel(newcomer);
    expectPlaying(newcomer);
}

// A user whose link waits for a place stays listed past the wait for an
// unanswered listing, keeps what it sent, and is taken when a place frees.
TEST_F(Links, AUserWhoseLinkWaitsStaysListed) {
    game::World::get_instance()->_maxPlayers = 2;
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    const std::string waits = "uz_waits";
    listed(waits);
    opens(waits);
    inLevel(waits);
    util::log::Capture cap;
    runFor(static_cast<double>(PeerController::LINK_WAIT_SECONDS) + 10, 500);
    EXPECT_FALSE(cap.contains("user uz_waits leaves the signalling list"));
    EXPECT_TRUE(links().listedPeer(waits));
    closes(LOW);
    expectPlaying(waits);
}

// Links that wait for a place are taken oldest first, not in id order.
TEST_F(Links, WaitingLinksAreTakenOldestFirst) {
    game::World::get_instance()->_maxPlayers = 2;
    loadLevel();
    connectTo({LOW});
    const std::string first = "uz_first", second = "uy_second";  // the second sorts lower
    for (const auto& id : {first, second}) {
        listed(id);
        opens(id);
        tick(1000);
    }
    closes(LOW);
    EXPECT_TRUE(linked(first));
    EXPECT_FALSE(linked(second));
}

// While no level is loaded the multiplayer tick does not run: a listing
// whose link never opens lapses all the same, by the frame loop's timers.
TEST_F(Links, ListingsLapseWithoutALevel) {
    connectTo({LOW});
    auto world = game::World::get_instance();
    world->currentLevel.reset();
    auto stage = display::Stage::create(768, 320);
    listed("uy");
    ASSERT_TRUE(links().listedPeer("uy"));
    for (int s = 0; s <= PeerController::LINK_WAIT_SECONDS + 1; ++s) {
        display::Clock::advance(1000);
        stage->enterFrame(display::Clock::getTimer());
    }
    EXPECT_FALSE(links().listedPeer("uy"));
    world->currentLevel = level;
}

// A join naming this player's own id lists it; a link reported for it is
// not taken, and what comes under its name makes no copy of our own player
// object.
TEST_F(Links, TheOwnIdMayBeListedButIsNoPeer) {
    loadLevel();
    connectTo({LOW});
    const auto me = localUser();
    listed(me);
    EXPECT_TRUE(links().listedPeer(me));
    opens(me);
    inLevel(me);
    EXPECT_FALSE(linked(me));
    EXPECT_FALSE(inTheLevel(me));
    EXPECT_FALSE(copyOf(me, 70));
    EXPECT_EQ(links().p2pPeers, (std::vector<std::string>{LOW}));
}

// This player is the newcomer; the host has taken the link on its side and
// answers at once with its full state (its level entry, three player
// objects made at run time, its ping and ten crates) while the link waits
// here. Once the link is taken all of it is made, in the order sent, and
// later states apply.
class WaitingHost : public Links {
protected:
    // Before the full state the host streams its pings and object states for
    // `streamedSeconds`; the link waits for its user to be listed, or, when
    // `listedFirst`, for a place.
    void fullStateOverAWaitingLink(bool listedFirst, int streamedSeconds) {
        game::World::get_instance()->_maxPlayers = 2;
        loadLevel();
        connectTo({LOW});
        inLevel(LOW);
        const std::string host = "uz_host";
        if (listedFirst) listed(host);
        else closes(LOW);
        opens(host);
        ASSERT_FALSE(linked(host));
        for (int i = 0; i < streamedSeconds * 20; ++i) {
            if (i % 40 == 0) deliver(host, PeerMsg::HOST_PING, nullptr);
            state(host, i + 1, {80});
        }
        inLevel(host);
        for (int32_t i = 1; i <= 3; ++i) spawn(host, 5, -i, true);
        deliver(host, PeerMsg::HOST_PING, nullptr);
        for (int32_t i = 11; i <= 20; ++i) spawn(host, 6, -i, false);
        util::log::Capture cap;
        if (listedFirst) closes(LOW);
        else listed(host);
        ASSERT_TRUE(linked(host));
        EXPECT_TRUE(inTheLevel(host));
        for (int32_t i = 1; i <= 3; ++i) EXPECT_TRUE(copyOf(host, -i)) << i;
        EXPECT_EQ(madeInLevel(crate), 10u);
        state(host, 5000, {-1, -11, -20, 80});
        EXPECT_FALSE(cap.contains("got state for unknown entity"));
    }
};

TEST_F(WaitingHost, ItsLinkReportedBeforeItsUserIsListed) { fullStateOverAWaitingLink(false, 0); }

TEST_F(WaitingHost, ItsLinkListedButWaitingForAPlaceWhileStatesStreamIn) { fullStateOverAWaitingLink(true, 5); }

}  // namespace
}  // namespace mptest
