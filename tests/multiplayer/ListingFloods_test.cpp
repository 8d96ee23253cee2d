// Floods of claims against the signalling list and its records: joins cost
// nothing to send, so a flood can fill the list (1,000 users) and the records
// of lapsed and refused listings (10,000) in a few seconds. Whatever it does,
// an honest newcomer whose link opens ends linked and in the level, a link
// this player must ask for is asked for, and the tables stay within their
// bounds. Also the slips of single rules that no other test caught: the order
// in which records make way, what a bare claim may push out, the rank of a
// record whose link waits, the retry line and the line of owed full states.

#include "ScriptedPeers.h"

#include <algorithm>

#include "server/PeerController.h"
#include "server/PeerTables.h"
#include "server/Work.h"
#include "util/Log.h"

namespace mptest {
namespace {

using server::PeerController;
using server::PeerMsg;
using server::PeerTables;

class Floods : public Play {
protected:
    void TearDown() override {
        util::log::setSink(nullptr);
        Play::TearDown();
    }
    static PeerTables& tables() { return PeerTables::get(); }
    bool recorded(const std::string& peer) { return tables().lapsedListings.count(peer) > 0; }
    // The link requests this player made for the peer so far.
    size_t requestsFor(const std::string& peer) {
        size_t n = 0;
        for (const auto& call : page->callsOf("rtcXirsys.connectPeer"))
            if (call.args.at(0) == peer) ++n;
        return n;
    }
    // The lines of a flood go nowhere: written, they take most of the time.
    static void quiet() {
        util::log::setSink([](const std::string&) {});
    }
    // `n` fresh joins of invented ids, half sorting below this player, half
    // above, 200 us apart (the clock moves, the frames do not run).
    void joins(int n, const std::string& tag) {
        for (int i = 0; i < n; ++i) {
            listed((i % 2 ? "u0_" : "uz_") + tag + std::to_string(i));
            if (i % 5 == 4) display::Clock::advance(1);
        }
    }
    // Fresh joins of ids that sort above this player: it asks for none of their links.
    void joinsAbove(int n, const std::string& tag) {
        for (int i = 0; i < n; ++i) listed("uz_" + tag + std::to_string(i));
    }
    size_t linkedRecords() {
        const auto& records = tables().lapsedListings;
        return static_cast<size_t>(std::count_if(records.begin(), records.end(), [](const auto& e) {
            return e.second.ranked == PeerTables::Lapse::Linked;
        }));
    }
};

// Fresh joins that fill the list and then the records.
constexpr int FILL_RECORDS = static_cast<int>(PeerTables::MAX_LAPSED + PeerController::MAX_SIGNAL_PEERS);

// A newcomer whose link this player asks for is listed, then pushed out of
// the list by 1,000 fresh joins, and its first link attempt fails, as links
// do. Its record is asked for again, with the retries of a listed one, and
// the link opens on the second request: it ends linked and in the level.
// With 11,000 joins before it, the records are full (10,000 of one rank):
// its own lapse then takes the place of the oldest of that rank, so it is
// still recorded, and asked again.
class PushedOut : public Floods, public ::testing::WithParamInterface<int> {};

TEST_P(PushedOut, ANewcomerIsAskedAgainWhenItsFirstAttemptFails) {
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    quiet();
    joins(GetParam(), "a");
    if (GetParam() >= FILL_RECORDS) ASSERT_EQ(tables().lapsedListings.size(), PeerTables::MAX_LAPSED);
    const std::string newcomer = "u0_new";  // sorts below this player: the request is ours
    listed(newcomer);
    ASSERT_EQ(requestsFor(newcomer), 1u);
    tick(100);  // the flood comes after it
    joins(static_cast<int>(PeerController::MAX_SIGNAL_PEERS), "b");
    ASSERT_FALSE(links().listedPeer(newcomer));
    EXPECT_TRUE(recorded(newcomer));
    fails(newcomer);
    bool open = false;
    for (int t = 0; t < 600 && !linked(newcomer); ++t) {
        if (!open && requestsFor(newcomer) >= 2) {
            open = true;
            opens(newcomer);
            inLevel(newcomer);  // as soon as its end of the link is open
        }
        tick(100);
    }
    util::log::setSink(nullptr);
    expectPlaying(newcomer);
    expectPlaying(LOW);
    EXPECT_LE(links().signalPeers.size(), PeerController::MAX_SIGNAL_PEERS);
    EXPECT_LE(tables().lapsedListings.size(), PeerTables::MAX_LAPSED);
}

INSTANTIATE_TEST_SUITE_P(Floods, PushedOut, ::testing::Values(0, FILL_RECORDS),
                         [](const auto& info) { return info.param ? "WithTheRecordsFull" : "WithRoomInTheRecords"; });

// Two newcomers (one whose link this player asks for, one that opens it) are
// listed, then 11,000 fresh joins push them out of the list and push their
// records out of the records. Their links then open: a link outranks a
// listing alone, and the full list may have forgotten them, so each takes
// the place of the oldest listing alone and is taken.
TEST_F(Floods, NewcomersWhoseRecordsWerePushedOutAreListedWhenTheirLinksOpen) {
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    const std::string below = "u0_new", above = "uz_new";
    listed(below);
    listed(above);
    tick(100);  // the flood comes after them
    quiet();
    joins(FILL_RECORDS + 10, "f");
    util::log::setSink(nullptr);
    for (const auto& id : {below, above}) {
        ASSERT_FALSE(links().listedPeer(id)) << id;
        ASSERT_FALSE(recorded(id)) << id;
    }
    for (const auto& id : {below, above}) {
        opens(id);
        inLevel(id);
    }
    runFor(1);
    expectPlaying(below);
    expectPlaying(above);
    EXPECT_EQ(links().signalPeers.size(), PeerController::MAX_SIGNAL_PEERS);
    EXPECT_EQ(tables().lapsedListings.size(), PeerTables::MAX_LAPSED);
}

// In a full game, 999 listed users whose links wait fill the list. A
// newcomer who joins 45 s later has its listing refused (no listing alone
// makes way for a claim), but its link is this player's to ask for, so it is
// asked for; once it opens it takes the place of the oldest of those
// listings and, places freeing every 5 s, ends linked and in the level.
TEST_F(Floods, AListingRefusedByAFullListIsAskedForWhenTheLinkIsThisPlayers) {
    game::World::get_instance()->_maxPlayers = 2;
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    quiet();
    for (int i = 0; i < static_cast<int>(PeerController::MAX_SIGNAL_PEERS) - 1; ++i) {
        listed("uz_q" + std::to_string(i));
        opens("uz_q" + std::to_string(i));
    }
    ASSERT_EQ(links().signalPeers.size(), PeerController::MAX_SIGNAL_PEERS);
    runFor(45);
    const std::string newcomer = "u0_new";
    listed(newcomer);
    ASSERT_FALSE(links().listedPeer(newcomer));
    EXPECT_EQ(requestsFor(newcomer), 1u);
    if (requestsFor(newcomer)) {
        opens(newcomer);
        inLevel(newcomer);
    }
    EXPECT_TRUE(links().listedPeer(newcomer));
    // The taken link closes every 5 s.
    for (int i = 0; i < 12 && !linked(newcomer); ++i) {
        runFor(5);
        closes(links().p2pPeers.front());
    }
    util::log::setSink(nullptr);
    expectPlaying(newcomer);
}

// 11,000 ids join and their links are reported open (a game of four: two of
// them are taken, the rest wait), so the list is full of listings whose links
// wait and 10,000 records are kept of the listings they pushed out. At most
// 1,000 of those records rank as links: a newcomer who joins 45 s later has
// its refused listing still recorded and asked for, asked again when its
// first attempt fails, and once its link opens and places free it ends linked
// and in the level.
TEST_F(Floods, LinkReportsForAFloodOfRecordsLeaveRoomForANewcomer) {
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    quiet();
    for (int i = 0; i < FILL_RECORDS; ++i) {
        auto id = "uz_l" + std::to_string(i);
        listed(id);
        opens(id);
    }
    // Full but for the record of the last link listed, which went with its listing.
    ASSERT_GE(tables().lapsedListings.size(), PeerTables::MAX_LAPSED - 1);
    EXPECT_LE(linkedRecords(), PeerController::MAX_LINKED_LAPSES);
    EXPECT_LE(tables().waitingLinks.size(), PeerTables::MAX_LAPSED + PeerController::MAX_SIGNAL_PEERS +
                                                PeerController::MAX_UNLISTED_LINKS);
    runFor(45);
    const std::string newcomer = "u0_new";
    listed(newcomer);
    EXPECT_TRUE(links().listedPeer(newcomer) || recorded(newcomer));
    ASSERT_EQ(requestsFor(newcomer), 1u);
    fails(newcomer);
    EXPECT_EQ(requestsFor(newcomer), 2u);
    opens(newcomer);
    inLevel(newcomer);
    EXPECT_TRUE(links().listedPeer(newcomer));
    // A taken link of the flood closes every 5 s.
    for (int i = 0; i < 12 && !linked(newcomer); ++i) {
        runFor(5);
        auto& taken = links().p2pPeers;
        auto flood = std::find_if(taken.begin(), taken.end(), [&](const auto& p) { return p != LOW; });
        if (flood != taken.end()) closes(std::string(*flood));
    }
    util::log::setSink(nullptr);
    expectPlaying(newcomer);
    expectPlaying(LOW);
}

// A bare claim (a join) into a list full of listings whose links wait is
// refused: none of them makes way for it.
TEST_F(Floods, ABareClaimDoesNotTakeThePlaceOfAListingWhoseLinkWaits) {
    game::World::get_instance()->_maxPlayers = 2;
    loadLevel();
    connectTo({LOW});
    quiet();
    std::vector<std::string> waiting;
    for (int i = 0; i < static_cast<int>(PeerController::MAX_SIGNAL_PEERS) - 1; ++i) {
        waiting.push_back("uz_q" + std::to_string(i));
        listed(waiting.back());
        opens(waiting.back());
    }
    listed("uz_bare");
    util::log::setSink(nullptr);
    EXPECT_FALSE(links().listedPeer("uz_bare"));
    for (const auto& id : waiting) ASSERT_TRUE(links().listedPeer(id)) << id;
}

// A listed user whose link waits is pushed out of the full list by a newer
// link: its record ranks as a link, above the 10,001 refused claims that
// come after it, which make way among themselves. When a listing in the full
// list is left alone (its link closed), the record's link takes its place.
TEST_F(Floods, ALapsedListingWhoseLinkWaitsOutranksTheRecordsOfNewerClaims) {
    game::World::get_instance()->_maxPlayers = 2;
    loadLevel();
    connectTo({LOW});
    quiet();
    const std::string stray = "uz_h";
    listed(stray);
    opens(stray);
    for (int i = 0; i < static_cast<int>(PeerController::MAX_SIGNAL_PEERS) - 2; ++i) {
        listed("uz_q" + std::to_string(i));
        opens("uz_q" + std::to_string(i));
    }
    ASSERT_EQ(links().signalPeers.size(), PeerController::MAX_SIGNAL_PEERS);
    listed("uz_push");
    opens("uz_push");  // takes the place of the oldest listing whose link waits
    ASSERT_FALSE(links().listedPeer(stray));
    ASSERT_TRUE(tables().waitingLinks.count(stray));
    joinsAbove(static_cast<int>(PeerTables::MAX_LAPSED) + 1, "c");
    util::log::setSink(nullptr);
    EXPECT_EQ(tables().lapsedListings.size(), PeerTables::MAX_LAPSED);
    ASSERT_TRUE(recorded(stray));
    EXPECT_EQ(tables().lapsedListings.at(stray).ranked, PeerTables::Lapse::Linked);
    closes("uz_q5");
    EXPECT_TRUE(links().listedPeer(stray));
}

// A failed link of ours is asked for again after a growing pause. A retry
// that was put off (a further failure came while it was due) is made only
// when its new time comes, once; one that went meanwhile (its link opened)
// is not made at its old time.
TEST_F(Floods, ARetryPutOffOrGoneIsNotMadeAtItsOldTime) {
    loadLevel();
    connectTo({LOW});
    const std::string id = "u0_retry";  // sorts below this player: the requests are ours
    listed(id);
    ASSERT_EQ(requestsFor(id), 1u);
    fails(id);  // asked again at once
    ASSERT_EQ(requestsFor(id), 2u);
    fails(id);  // asked again after 0.5 s
    tick(100);
    fails(id);  // put off: now after 1 s more
    runFor(0.9);  // past the first time
    EXPECT_EQ(requestsFor(id), 2u);
    runFor(0.3);
    EXPECT_EQ(requestsFor(id), 3u);
    runFor(3);
    EXPECT_EQ(requestsFor(id), 3u);

    const std::string went = "u0_went";
    listed(went);
    fails(went);  // asked again at once
    fails(went);  // asked again after 0.5 s
    opens(went);  // it opened meanwhile
    ASSERT_TRUE(linked(went));
    closes(went);
    fails(went);  // a new run of retries: asked again at once
    ASSERT_EQ(requestsFor(went), 3u);
    runFor(1);
    EXPECT_EQ(requestsFor(went), 3u);
}

// The full state goes to a peer once a second however often it joins. Its
// interval ends when it is over: an entry of an interval that is over does
// not end a newer one, so a peer that joins and leaves again at once still
// waits for the newer interval to be over.
TEST_F(Floods, AFullStateIntervalThatIsOverDoesNotEndTheNextOne) {
    loadLevel();
    connectTo({HIGH});
    host()->elect();  // nobody below: this player hosts
    ASSERT_TRUE(mpc->isHost());
    constexpr size_t SHARED = 10;
    for (size_t i = 0; i < SHARED; ++i)
        mpc->onSharedObjectSpawn(place(crate, 2000 + static_cast<int32_t>(i), "made", 10, 10));
    sent();
    auto spawnsTo = [&](const std::string& peer) { return countOf(sent(), PeerMsg::SPAWN, peer); };
    inLevel(HIGH);
    EXPECT_EQ(spawnsTo(HIGH), SHARED);
    // A second later, before any tick: a new interval begins while the
    // entry of the first is still in the line.
    display::Clock::advance(1000);
    leaveLevel(HIGH);
    inLevel(HIGH);
    EXPECT_EQ(spawnsTo(HIGH), SHARED);
    tick(10);  // the first interval's entry goes
    leaveLevel(HIGH);
    inLevel(HIGH);
    EXPECT_EQ(spawnsTo(HIGH), 0u);
    tick(500);
    EXPECT_EQ(spawnsTo(HIGH), 0u);
    tick(500);  // the newer interval is over: what it owes is sent
    EXPECT_EQ(spawnsTo(HIGH), SHARED);
}

// The tick in which 999 listings lapse together, with 10,000 records kept
// (each lapse takes the place of the oldest), looks at a few entries of the
// tables for each listing, not at the list or the records: a lapse that walked
// every listing would look at half a million. Each round is a fresh full list.
// (How long the tick takes is measured in bench/server.)
TEST_F(Floods, AThousandListingsLapsingTogetherTakeOneShortTick) {
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    quiet();
    joinsAbove(FILL_RECORDS, "r");
    tick(34);
    const uint64_t lapsing = PeerController::MAX_SIGNAL_PEERS - 1;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // A fresh full list, listed after the records' flood has lapsed.
        runFor(static_cast<double>(PeerController::LINK_WAIT_SECONDS) + 1, 1000);
        joinsAbove(static_cast<int>(lapsing), "l" + std::to_string(round) + "_");
        ASSERT_EQ(links().signalPeers.size(), PeerController::MAX_SIGNAL_PEERS);
        ASSERT_EQ(tables().lapsedListings.size(), PeerTables::MAX_LAPSED);
        tick(34);
        display::Clock::advance(PeerController::LINK_WAIT_SECONDS * 1000);
        const uint64_t before = server::work::looked;
        tick(34);
        const uint64_t looked = server::work::looked - before;
        ASSERT_EQ(links().signalPeers.size(), 1u);  // LOW, whose link is taken
        EXPECT_LE(looked, 12 * lapsing) << "entries looked at in the tick in which " << lapsing << " listings lapse";
        std::printf("the tick in which %llu listings lapse looked at %llu entries\n",
                    static_cast<unsigned long long>(lapsing), static_cast<unsigned long long>(looked));
    }
    util::log::setSink(nullptr);
}

}  // namespace
}  // namespace mptest
