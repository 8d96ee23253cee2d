// The game-wide budgets of what peers make this player hold: an honest game
// loses nothing, and when a flood fills a budget only the senders above their
// share give way, by their newest items.

#include "ScriptedPeers.h"

#include <cstdio>

#include "messages/PeerMsgSpawn.h"
#include "server/PeerController.h"
#include "server/PeerTables.h"

namespace mptest {
namespace {

using server::PeerMsg;
using server::PeerMsgSpawn;
using server::PeerTables;
using Budget = PeerTables::Budget;

class Budgets : public Play {
protected:
    // The level as it loads, with the shared crate but no player object of
    // ours: a peer's objects here are then only those it spawned.
    void loadBareLevel() {
        box = place(crate, 80, "box", 200, 40);
        box->physics = std::make_shared<FakeBody>();
        box->updateNetworking();
        mpc->onLevelLoaded();
    }
    // Spawns ids -1 to -n of the class.
    void spawnMany(const std::string& from, int32_t classId, bool pawn, int32_t n, int32_t first = 1) {
        for (int32_t i = first; i < first + n; ++i) deliverText(from, spawnText(classId, -i, pawn));
    }
    void makeBacklog() {
        for (int frames = 0; !PeerTables::get().inboxes.empty() && frames < 100000; ++frames) tick(16);
    }
    // The running totals agree with what the inboxes hold.
    static void expectBooksAgree() {
        auto& tables = PeerTables::get();
        EXPECT_EQ(tables.used(Budget::Inbox), tables.recount(Budget::Inbox));
        EXPECT_LE(tables.used(Budget::Inbox), PeerTables::bound(Budget::Inbox));
    }
    static size_t inboxOf(const std::string& peer) { return PeerTables::get().usedBy(Budget::Inbox, peer); }
    // Delivers the text from the sender until its inbox takes no more.
    size_t fillInbox(const std::string& from, const std::string& text) {
        size_t taken = 0;
        for (; taken < 100000; ++taken) {
            const size_t before = waiting(from);
            deliverText(from, text);
            if (waiting(from) == before) break;
        }
        return taken;
    }
    // The budget of all is full: less than one more sender's bound is left.
    static void expectFull() {
        EXPECT_GT(PeerTables::get().inboxBytes(), PeerTables::MAX_INBOX_ALL - PeerTables::MAX_INBOX);
    }
};

// Players that each spawn up to a thousand objects while this player loads
// the level: every one of them waits to be made once it has loaded.
struct HonestLoad {
    const char* name;
    std::vector<int32_t> spawns;  // of each player
    friend void PrintTo(const HonestLoad& row, std::ostream* os) { *os << row.name; }
};

class HonestLoads : public Budgets, public ::testing::WithParamInterface<HonestLoad> {};

TEST_P(HonestLoads, LoseNothing) {
    const auto& row = GetParam();
    game::World::get_instance()->_maxPlayers = 10;
    auto ids = idsOf("u0_", static_cast<int>(row.spawns.size()));
    connectTo(ids);
    for (const auto& id : ids) inLevel(id);
    for (size_t p = 0; p < ids.size(); ++p) spawnMany(ids[p], 5, true, row.spawns[p]);
    for (size_t p = 0; p < ids.size(); ++p) EXPECT_EQ(spawnsWaiting(ids[p]), static_cast<size_t>(row.spawns[p])) << ids[p];
    expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(Budgets, HonestLoads,
                         ::testing::Values(HonestLoad{"FivePlayersOf850", {850, 850, 850, 850, 850}},
                                           HonestLoad{"FourOfAThousandAndOne", {1000, 1000, 1000, 1000, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Links that each fill their inbox with shared spawns before any host is
// known, more than the budget of all; then the host's full state of 100
// crates, before its first ping; then each link spawns one more, twice
// round: all of the host's crates are made at its ping.
struct HeldAgainst {
    const char* name;
    int links;        // the others, besides the host
    bool inTheLevel;  // whether they are
    friend void PrintTo(const HeldAgainst& row, std::ostream* os) { *os << row.name; }
};

class HostsHeldState : public Budgets, public ::testing::WithParamInterface<HeldAgainst> {};

TEST_P(HostsHeldState, IsKeptAgainstOthersHoldings) {
    const auto& row = GetParam();
    game::World::get_instance()->_maxPlayers = row.links + 2;
    loadBareLevel();
    auto ids = idsOf("uz_", row.links);
    auto all = ids;
    all.push_back(LOW);
    connectTo(all);
    inLevel(LOW);
    const auto crate = spawnText(6, -1, false);
    for (const auto& id : ids) {
        if (row.inTheLevel) inLevel(id);
        fillInbox(id, crate);
    }
    expectFull();
    spawnMany(LOW, 6, false, 100);
    for (int32_t round = 1; round <= 2; ++round)
        for (const auto& id : ids) spawnMany(id, 6, false, 1, 100000 + round);
    expectFull();
    expectBooksAgree();
    ping(LOW);
    EXPECT_EQ(mapped(LOW), 100u);
    expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(
    Budgets, HostsHeldState,
    ::testing::Values(
        HeldAgainst{"LinksOutsideTheLevel", static_cast<int>(PeerTables::MAX_INBOX_ALL / PeerTables::MAX_INBOX) + 2,
                    false},
        HeldAgainst{"LinksInTheLevel", static_cast<int>(PeerTables::MAX_INBOX_ALL / PeerTables::MAX_INBOX) + 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The host's player object and crates, queued while this player loads among
// the spawns of links that fill the budget, some of which come after the
// host's: all of the host's are made.
TEST_F(Budgets, TheHostsQueuedSpawnsAreKeptDuringALoad) {
    const int links = static_cast<int>(PeerTables::MAX_INBOX_ALL / PeerTables::MAX_INBOX) + 2;
    game::World::get_instance()->_maxPlayers = links + 2;
    auto ids = idsOf("uz_", links);
    auto all = ids;
    all.push_back(LOW);
    connectTo(all);
    inLevel(LOW);
    const auto hero = spawnText(5, -1, true);
    for (const auto& id : ids) {
        inLevel(id);
        fillInbox(id, hero);
    }
    expectFull();
    spawnMany(LOW, 5, true, 1);         // its player object, -1
    spawnMany(LOW, 6, false, 100, 2);  // crates -2 to -101
    for (const auto& id : ids) spawnMany(id, 5, true, 2, 99);
    expectFull();
    loadBareLevel();
    ping(LOW);
    makeBacklog();
    EXPECT_TRUE(copyOf(LOW, -1));
    // The load outlasts the host's one ping: this player takes the duty
    // meanwhile, and the crates made by then go with it, under their names.
    size_t crates = 0;
    for (int32_t id = -2; id >= -101; --id) {
        auto own = util::NetworkRegistry::get_instance()->entities.find(id);
        if (copyOf(LOW, id) || (own != util::NetworkRegistry::get_instance()->entities.end() && !own->second->peerId))
            ++crates;
    }
    EXPECT_EQ(crates, 100u);
    expectBooksAgree();
}

// A message that waits for its link, of about `chars` characters of text,
// its payload made of `fill`.
std::string heldText(serial::Serializer& remote, size_t chars, uint8_t fill = 0x41) {
    auto msg = std::make_shared<PeerMsg>(PeerMsg::EVENT, game::World::currentLevelId);
    msg->data = serial::Bytes(chars * 3 / 4 - 16, fill);
    return util::base64Encode(remote.serialize(msg));
}

// 998 listed ids without a link each hold 40,000 characters, more than the
// budget of all; the host, whose
// link the page reports after its first messages, sends 42 (its "in level",
// 40 crates, its ping) before that: all of them count once the link opens,
// and the crates are made.
TEST_F(Budgets, TheHostsHeldMessagesAreKeptAgainstManyListedIds) {
    game::World::get_instance()->_maxPlayers = 2;
    loadBareLevel();
    packageRtcReply(goodReply());
    mpc->connect();
    auto ids = idsOf("uz_", 998);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& id : ids) list.push_back({{"uuid", id}});
    list.push_back({{"uuid", LOW}});
    list.push_back({{"uuid", localUser()}});
    signal({{"type", "peers"}, {"peers", list}});
    const auto filler = heldText(remote(), 40000);
    for (const auto& id : ids) deliverText(id, filler);
    expectFull();
    inLevel(LOW);
    spawnMany(LOW, 6, false, 40);
    ping(LOW);
    ASSERT_EQ(mpc->peerController->pendingMessages.at(LOW).messages.size(), 42u);
    page->invoke("onPeerConnect", {LOW});  // the connection completes
    EXPECT_EQ(mpc->levelPeers, (std::vector<std::string>{LOW}));
    EXPECT_EQ(mapped(LOW), 40u);
    expectBooksAgree();
}

// The budget of all is full of what 998 listed ids without a link hold;
// then 3,000 ids that have no link send a ping each. Only a taken link's
// ping passes a full budget: these are held within it, or refused.
TEST_F(Budgets, PingsOfIdsWithoutALinkStayWithinTheBudget) {
    game::World::get_instance()->_maxPlayers = 2;
    loadBareLevel();
    packageRtcReply(goodReply());
    mpc->connect();
    auto ids = idsOf("uz_", 998);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& id : ids) list.push_back({{"uuid", id}});
    signal({{"type", "peers"}, {"peers", list}});
    const auto filler = heldText(remote(), 40000);
    for (const auto& id : ids) deliverText(id, filler);
    expectFull();
    util::log::setSink([](const std::string&) {});
    for (const auto& id : idsOf("u0_p", 3000)) ping(id);
    util::log::setSink(nullptr);
    expectBooksAgree();
}

// While this player loads, ten links in the level hold what they queued at
// their shares, and the host, known by its ping, holds up to its own bound
// above its share. It falls silent: it keeps no rank above the others', and
// a link's next word makes it give way, the sender furthest above its share.
TEST_F(Budgets, ASilentHostGivesWayAsAnyOther) {
    const int links = static_cast<int>(PeerTables::MAX_INBOX_ALL / PeerTables::MAX_INBOX) + 2;
    game::World::get_instance()->_maxPlayers = links + 2;
    auto ids = idsOf("uz_", links);
    auto all = ids;
    all.push_back(LOW);
    connectTo(all);
    inLevel(LOW);
    const auto hero = spawnText(5, -1, true);
    for (const auto& id : ids) {
        inLevel(id);
        fillInbox(id, hero);
    }
    expectFull();
    ping(LOW);
    fillInbox(LOW, hero);
    ASSERT_GT(inboxOf(LOW), PeerTables::MAX_INBOX_ALL / static_cast<size_t>(links + 1));
    const size_t held = waiting(LOW);
    runFor(server::HostController::PING_DELAY_SECONDS * 4, 500);
    ASSERT_TRUE(host()->believedHostSilent());
    deliverText(ids.front(), hero);
    EXPECT_LT(waiting(LOW), held);
    expectBooksAgree();
}

// A listed user whose link is not reported yet holds many words, its
// announcement last; 998 other listed ids flood the budget, and its words
// give way, the newest first, but not its announcement: once its link
// opens it is in the level at once.
TEST_F(Budgets, AClaimsAnnouncementOutlivesTheCutOfItsWords) {
    game::World::get_instance()->_maxPlayers = 2;
    loadBareLevel();
    packageRtcReply(goodReply());
    mpc->connect();
    const std::string slow = "u0_slow";
    auto ids = idsOf("uz_", 998);
    nlohmann::json list = nlohmann::json::array({{{"uuid", slow}}});
    for (const auto& id : ids) list.push_back({{"uuid", id}});
    signal({{"type", "peers"}, {"peers", list}});
    const auto filler = heldText(remote(), 40000);
    for (int i = 0; i < 20; ++i) deliverText(slow, filler);
    inLevel(slow);
    for (const auto& id : ids)
        for (int i = 0; i < 2; ++i) deliverText(id, filler);
    expectFull();
    ASSERT_LT(waiting(slow), 21u) << "its words gave way";
    page->invoke("onPeerConnect", {slow});
    EXPECT_EQ(mpc->levelPeers, (std::vector<std::string>{slow}));
    expectBooksAgree();
}

// Listed ids flood the held text to its bound, two messages each. A sender
// then brings a first message: the senders using most give way, each by its
// newest message only. Its second message would put it above every other
// sender, its own share and the new message counted together: that one is
// refused, and nobody else gives way for it.
TEST_F(Budgets, AFullTextBudgetTakesOnlyTheExcessOfTheSenderFurthestAboveItsShare) {
    game::World::get_instance()->_maxPlayers = 2;
    loadBareLevel();
    connectTo({LOW});
    auto& tables = PeerTables::get();
    const auto first = heldText(remote(), 100000, 0x41), second = heldText(remote(), 100000, 0x42);
    // What the messages cost, as the first flooder's inbox shows.
    signal({{"type", "join"}, {"from", "uy_0000"}});
    deliverText("uy_0000", first);
    const size_t one = inboxOf("uy_0000");
    deliverText("uy_0000", second);
    const size_t pair = inboxOf("uy_0000");
    const size_t secondCost = pair - one;
    const int flooders = static_cast<int>(PeerTables::MAX_INBOX_ALL / pair) + 1;
    auto ids = idsOf("uy_", flooders);
    for (const auto& id : ids) {
        if (id == "uy_0000") continue;
        signal({{"type", "join"}, {"from", id}});
        deliverText(id, first);
        deliverText(id, second);
    }
    auto& held = mpc->peerController->pendingMessages;
    auto messagesOf = [&](const std::string& id) {
        auto it = held.find(id);
        return it == held.end() ? 0u : it->second.messages.size();
    };
    // The last flooder's second message found everyone at its own share.
    EXPECT_EQ(messagesOf(ids.back()), 1u);
    auto heldOfFlooders = [&] {
        size_t n = 0;
        for (const auto& id : ids) {
            n += messagesOf(id);
            // What stays of a sender is what it sent first.
            if (messagesOf(id)) EXPECT_EQ((*held.at(id).messages.front().msg->data)[0], 0x41) << id;
        }
        return n;
    };
    const size_t flooded = heldOfFlooders();
    EXPECT_EQ(flooded, 2u * ids.size() - 1);

    const std::string newcomer = "uy_new";
    signal({{"type", "join"}, {"from", newcomer}});
    const auto big = heldText(remote(), 150000);
    deliverText(newcomer, big);
    ASSERT_EQ(messagesOf(newcomer), 1u);
    const size_t gaveWay = flooded - heldOfFlooders();
    EXPECT_GE(gaveWay, 1u);
    EXPECT_LE(gaveWay * secondCost, inboxOf(newcomer) + secondCost);
    for (const auto& id : ids) EXPECT_GE(messagesOf(id), 1u) << id;

    util::log::Capture cap;
    deliverText(newcomer, first);
    EXPECT_EQ(messagesOf(newcomer), 1u);
    EXPECT_EQ(heldOfFlooders(), flooded - gaveWay);
    EXPECT_TRUE(cap.contains("the inboxes of all peers are at their bound, this one from uy_new is dropped"));
    expectBooksAgree();
    EXPECT_GT(tables.used(Budget::Inbox), PeerTables::MAX_INBOX_ALL - pair);
}

// Links outside the level fill the budget with shared spawns; the host, in
// the level, then sends a thousand crates before its ping: the links give
// way, and the host's crates are all made.
TEST_F(Budgets, LinksOutsideTheLevelGiveWayToTheHostsHeldSpawns) {
    const int links = static_cast<int>(PeerTables::MAX_INBOX_ALL / PeerTables::MAX_INBOX) + 1;
    game::World::get_instance()->_maxPlayers = links + 2;
    loadBareLevel();
    auto ids = idsOf("uz_", links);
    auto all = ids;
    all.push_back(LOW);
    connectTo(all);
    inLevel(LOW);
    const auto crateText = spawnText(6, -1, false);
    for (const auto& id : ids) fillInbox(id, crateText);
    expectFull();
    spawnMany(LOW, 6, false, 1000);
    EXPECT_EQ(spawnsWaiting(LOW), 1000u);
    expectBooksAgree();
    ping(LOW);
    EXPECT_EQ(mapped(LOW), 1000u);
}

}  // namespace
}  // namespace mptest

namespace mptest {
namespace {

// A peer over a taken link, not announced in the level yet (so it ranks
// below the senders in it), holds a few claims to host when eight floods in
// the level fill the budget to its bound: it is below its fair share, so
// the floods give way and it loses none of them.
TEST_F(Budgets, APeerBelowItsFairShareLosesNothingToFloodsThatRankAboveIt) {
    auto floods = idsOf("u0q", 8);
    game::World::get_instance()->_maxPlayers = static_cast<int>(floods.size()) + 2;
    const std::string honest = "u0b";
    auto all = floods;
    all.push_back(honest);
    loadLevel();
    connectTo(all);
    for (int32_t i = 1; i <= 20; ++i) spawn(honest, 6, -i, false);
    ASSERT_EQ(spawnsWaiting(honest), 20u);
    const auto text = spawnText(6, -1, false);
    for (const auto& f : floods) {
        inLevel(f);
        fillInbox(f, text);
    }
    expectFull();
    EXPECT_EQ(spawnsWaiting(honest), 20u) << "a sender below its share gave way to floods above theirs";
    expectBooksAgree();
}

}  // namespace
}  // namespace mptest

namespace mptest {
namespace {

// A player whose link the page has not reported yet (listed, its words held
// as anybody's claim) holds a few words when links in the level fill the
// budget, each above its share: the links give way to each other, and the
// player keeps its words. Claims keep an eighth of the bound between them:
// one that holds more than its half of that gives way first, down to it.
TEST_F(Budgets, APlayerWhoseLinkIsNotReportedKeepsItsFewWordsAgainstFloodsAboveTheirShares) {
    auto floods = idsOf("u0q", 8);
    game::World::get_instance()->_maxPlayers = static_cast<int>(floods.size()) + 2;
    loadLevel();
    connectTo(floods);
    const std::string player = "u0b", claim = "u0!big";
    for (const auto& id : {player, claim}) signal({{"type", "join"}, {"from", id}});
    inLevel(player);
    for (int32_t i = 1; i <= 3; ++i) spawn(player, 5, -i, true);
    const size_t few = waiting(player);
    ASSERT_EQ(few, 4u);
    const auto big = heldText(remote(), 40000);
    const size_t part = PeerTables::MAX_INBOX_ALL / PeerTables::CLAIMS_PART / 2;
    while (inboxOf(claim) <= part) deliverText(claim, big);
    const auto text = spawnText(6, -1, false);
    for (const auto& f : floods) {
        inLevel(f);
        fillInbox(f, text);
    }
    expectFull();
    EXPECT_EQ(waiting(player), few) << "a claim within its part gave way to floods above their shares";
    EXPECT_LE(inboxOf(claim), part) << "a claim above its part kept it against links";
    EXPECT_GT(inboxOf(claim), part / 2);
    expectBooksAgree();
    page->invoke("onPeerConnect", {player});
    EXPECT_TRUE(copyOf(player, -3));
}

}  // namespace
}  // namespace mptest

namespace mptest {
namespace {

// Three senders hold a word each over links, and a player and a larger
// sender, neither with a link, hold words as claims: the larger within its
// half of what claims keep, though above a fifth of it. Links in the level
// then fill the budget above their shares: only the two without a link
// split the claims' part, so neither gives way. The three links are open
// before they send, or are reported after, waiting for a place.
struct FewOverLinks {
    const char* name;
    bool linkedFirst;  // else listed and held first, then reported
    friend void PrintTo(const FewOverLinks& row, std::ostream* os) { *os << row.name; }
};

class ClaimsPart : public Budgets, public ::testing::WithParamInterface<FewOverLinks> {};

TEST_P(ClaimsPart, IsSplitOnlyAmongSendersWithoutALink) {
    const auto& row = GetParam();
    auto floods = idsOf("u0q", 8), few = idsOf("u0s", 3);
    // Reported later, the three find every place taken and wait.
    game::World::get_instance()->_maxPlayers = static_cast<int>(floods.size() + (row.linkedFirst ? few.size() : 0)) + 1;
    loadLevel();
    auto links = floods;
    if (row.linkedFirst) links.insert(links.end(), few.begin(), few.end());
    connectTo(links);
    const std::string player = "u0b", claim = "u0!big";
    for (const auto& id : {player, claim}) signal({{"type", "join"}, {"from", id}});
    if (!row.linkedFirst)
        for (const auto& id : few) signal({{"type", "join"}, {"from", id}});
    inLevel(player);
    for (int32_t i = 1; i <= 3; ++i) spawn(player, 5, -i, true);
    for (const auto& id : few) spawn(id, row.linkedFirst ? 6 : 5, -1, !row.linkedFirst);
    if (!row.linkedFirst)
        for (const auto& id : few) {
            page->invoke("onPeerConnect", {id});
            ASSERT_TRUE(PeerTables::get().waitingLinks.count(id)) << id;
        }
    for (const auto& id : few) ASSERT_GT(waiting(id), 0u) << id;
    const size_t words = waiting(player);
    const auto big = heldText(remote(), 40000);
    const size_t half = PeerTables::MAX_INBOX_ALL / PeerTables::CLAIMS_PART / 2;
    while (inboxOf(claim) + 45000 <= half * 3 / 4) deliverText(claim, big);
    ASSERT_GT(inboxOf(claim), PeerTables::MAX_INBOX_ALL / PeerTables::CLAIMS_PART / 5);
    const size_t held = inboxOf(claim);
    const auto text = spawnText(6, -1, false);
    for (const auto& f : floods) {
        inLevel(f);
        fillInbox(f, text);
    }
    expectFull();
    EXPECT_EQ(inboxOf(claim), held) << "a claim within its half of the claims' part gave way to floods above their shares";
    EXPECT_EQ(waiting(player), words);
    for (const auto& id : few) EXPECT_GT(waiting(id), 0u) << id;
    expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(Budgets, ClaimsPart,
                         ::testing::Values(FewOverLinks{"LinksOpenBeforeTheirWords", true},
                                           FewOverLinks{"LinksReportedAfterTheirWords", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mptest
