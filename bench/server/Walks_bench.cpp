// Events whose cost must not follow the size of what else waits or is kept,
// played through the scripted page. Each benchmark reports both figures and
// their ratio, which should stay near 1 (within 2):
//   - a peer's announcement that takes the place of its waiting leave, with
//     17,000 of its votes waiting before the leave, against 10: what the
//     leave drops is its content before it, not the votes; median of 200;
//   - a ping from a new host, lower than the one believed, with 10,000
//     senders claiming to host (each holding a shared spawn), against 1;
//     median of 50 host changes;
//   - the page reporting a link of a user never listed, with every table of
//     the links full (1,000 listed users, 10,000 lapse records, 1,000 such
//     links waiting), against empty tables and against the list alone full
//     (the same path: a listing alone makes way); median of 500 reports.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "PeerSession.h"
#include "core/EntityClass.h"
#include "display/BitmapData.h"
#include "display/Clock.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "messages/MessageClasses.h"
#include "messages/PeerMsg.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgKeypress.h"
#include "messages/PeerMsgSpawn.h"
#include "serial/Serializer.h"
#include "server/MultiplayerController.h"
#include "server/PeerController.h"
#include "server/PeerTables.h"
#include "util/Codec.h"
#include "util/Log.h"

namespace {

using WalksClock = std::chrono::steady_clock;
constexpr int32_t WALKS_LEVEL = 7;

double walksSince(WalksClock::time_point t0) {
    return std::chrono::duration<double>(WalksClock::now() - t0).count();
}

double walksMedian(std::vector<double> v) {
    if (v.empty()) return -1;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// A loaded level with our player object and the crate class, in a game of
// the most players, connected to `linked` peers.
class WalksGame {
public:
    explicit WalksGame(const std::vector<std::string>& linked,
                       int players = static_cast<int>(server::MultiplayerController::MAX_PLAYERS)) {
        auto world = game::World::get_instance();
        level = std::make_shared<game::Level>(WALKS_LEVEL);
        level->_loaded = true;
        world->currentLevel = level;
        world->levels.push_back(level);
        game::World::currentLevelId = WALKS_LEVEL;
        world->library = std::make_shared<game::Library>();
        bench::networkedClass(5, "Hero", 2);
        bench::networkedClass(6, "Crate", 1);
        net = std::make_unique<bench::PeerSession>();
        world->_maxPlayers = players;
        net->mpc->addPawnSpec(nlohmann::ordered_json{
            {"entityClass", 5}, {"x", 64}, {"y", 32}, {"id", 70}, {"levelId", WALKS_LEVEL}, {"name", "me"}});
        net->mpc->onLevelLoaded();
        net->connectTo(linked);
        settle();
    }
    ~WalksGame() {
        net.reset();
        level.reset();
        bench::resetGame();
    }
    WalksGame(const WalksGame&) = delete;
    WalksGame& operator=(const WalksGame&) = delete;

    // The text of an envelope as the page hands it over.
    std::string text(int32_t type, const std::shared_ptr<serial::Serializable>& payload) {
        auto msg = std::make_shared<server::PeerMsg>(type, WALKS_LEVEL);
        if (payload) msg->data = remote.serialize(payload);
        return util::base64Encode(remote.serialize(msg));
    }
    std::string event(int32_t code) {
        return text(server::PeerMsg::EVENT, std::make_shared<server::PeerMsgEvent>(code, WALKS_LEVEL));
    }
    void send(const std::string& from, const std::string& t) { net->page->invoke("onPeerMsg", {t, from}); }
    void signal(const nlohmann::json& m) { net->page->invoke("onWebsocketMsg", {m.dump()}); }
    void join(const std::string& id) { signal({{"type", "join"}, {"from", id}}); }
    void opens(const std::string& id) { net->page->invoke("onPeerConnect", {id}); }
    void tick(int64_t ms) {
        display::Clock::advance(ms);
        ++game::World::frame;
        net->mpc->think();
    }
    void settle() { net->page->clear(); }
    server::MultiplayerController& mpc() { return *net->mpc; }

private:
    std::shared_ptr<game::Level> level;
    std::unique_ptr<bench::PeerSession> net;
    serial::Serializer remote;
};

std::vector<std::string> walksIds(const char* prefix, int n) {
    std::vector<std::string> out;
    char id[32];
    for (int i = 0; i < n; ++i) {
        std::snprintf(id, sizeof id, "%s%05d", prefix, i);
        out.emplace_back(id);
    }
    return out;
}

void walksQuiet() {
    util::log::setSink([](const std::string&) {});
    server::MessageClasses::registerAll();
    display::Clock::useManual(0);
}

void walksLoud() {
    display::Clock::useSystem();
    util::log::setSink(nullptr);
}

// Runs `measure` for the small and the large case, reports the figures as
// "<name>_us_<small>" and "<name>_us_<large>" and their ratio; `failed` when
// a run returned below 0.
void walksSmallAgainstLarge(benchmark::State& state, double (*measure)(int), const char* name, int small, int large,
                            const char* failed) {
    walksQuiet();
    double few = 0, many = 0;
    for (auto _ : state) {
        few = measure(small);
        many = measure(large);
    }
    if (few <= 0 || many <= 0) {
        state.SkipWithError(failed);
    } else {
        state.counters[std::string(name) + "_us_" + std::to_string(small)] = few * 1e6;
        state.counters[std::string(name) + "_us_" + std::to_string(large)] = many * 1e6;
        state.counters["ratio_" + std::to_string(large)] = many / few;
    }
    walksLoud();
}

// --- an announcement over a waiting leave ---

// A listed peer whose link is not open yet sends its announcement, `votes`
// votes, then in each round three keys and its leave, and enters again:
// median seconds of that last announcement, which takes the leave's place
// and drops the keys. Below 0 when what waits is not the votes and the
// announcement at the end.
double announcementOverALeave(int votes) {
    const std::string peer = "u0-peer";
    WalksGame game({});
    game.join(peer);
    const auto in = game.event(server::PeerMsgEvent::IN_LVL);
    const auto leave = game.event(server::PeerMsgEvent::LEAVE_LVL);
    const auto vote = game.text(server::PeerMsg::HOST_ELECT, nullptr);
    const auto key = game.text(server::PeerMsg::KEYBOARD, std::make_shared<server::PeerMsgKeypress>(39, 0, true));
    game.send(peer, in);
    for (int i = 0; i < votes; ++i) game.send(peer, vote);
    std::vector<double> took;
    for (int round = 0; round < 200; ++round) {
        for (int k = 0; k < 3; ++k) game.send(peer, key);
        game.send(peer, leave);
        auto t0 = WalksClock::now();
        game.send(peer, in);
        took.push_back(walksSince(t0));
    }
    if (server::PeerTables::get().waitingOf(peer) != static_cast<size_t>(votes) + 1) return -1;
    return walksMedian(took);
}

void BM_AnAnnouncementOverAWaitingLeaveDoesNotWalkTheVotes(benchmark::State& state) {
    walksSmallAgainstLarge(state, announcementOverALeave, "announcement", 10, 17000,
                           "what waited was not the votes and the announcement");
}
BENCHMARK(BM_AnAnnouncementOverAWaitingLeaveDoesNotWalkTheVotes)->Iterations(1)->Unit(benchmark::kSecond);

// --- a new host among many claimants ---

// `claimants` users never listed each hold a shared spawn (a claim to host);
// 50 peers of the level, each sorting below the one before, ping in turn:
// median seconds of a ping that changes the believed host. Below 0 when the
// claims were not all held or a ping did not change the host.
double aNewHostAmongClaimants(int claimants) {
    const auto hosts = walksIds("u0-", 50);
    WalksGame game(hosts);
    const auto in = game.event(server::PeerMsgEvent::IN_LVL);
    for (const auto& h : hosts) game.send(h, in);
    const auto crate = game.text(server::PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, -1, false, 10, 20));
    for (const auto& c : walksIds("uz_c", claimants)) game.send(c, crate);
    if (server::PeerTables::get().claimants.size() != static_cast<size_t>(claimants)) return -1;
    game.settle();
    const auto ping = game.text(server::PeerMsg::HOST_PING, nullptr);
    auto& host = *game.mpc().peerController->hostController;
    std::vector<double> took;
    for (auto h = hosts.rbegin(); h != hosts.rend(); ++h) {
        auto t0 = WalksClock::now();
        game.send(*h, ping);
        took.push_back(walksSince(t0));
        if (host.believedHost != *h) return -1;
    }
    return walksMedian(took);
}

void BM_ANewHostAmongManyClaimantsStaysFlat(benchmark::State& state) {
    walksSmallAgainstLarge(state, aNewHostAmongClaimants, "host_change", 1, 10000,
                           "a claim was not held, or a ping did not change the host");
}
BENCHMARK(BM_ANewHostAmongManyClaimantsStaysFlat)->Iterations(1)->Unit(benchmark::kSecond);

// --- a stranger's link ---

// How full the tables of the links are as the strangers' links are reported.
enum class WalksTables { Empty, ListFull, AllFull };

// The page reports 500 links of users never listed, one at a time, in a
// game whose other player is linked already. With the list full (1,000
// listed users) each takes the place of a listing alone; with all full,
// 10,000 lapse records (of 11,000 listings that lapsed) and 1,000 such links
// wait too. Median seconds of one report; below 0 when the tables were not
// as asked.
double aStrangersLink(WalksTables tables) {
    WalksGame game({"u0-link"}, 2);
    const auto& kept = server::PeerTables::get();
    auto& links = *game.mpc().peerController;
    const auto waitMs = server::PeerController::LINK_WAIT_SECONDS * 1000;
    if (tables == WalksTables::AllFull) {
        for (const auto& id : walksIds("uz_r", static_cast<int>(server::PeerTables::MAX_LAPSED +
                                                              server::PeerController::MAX_SIGNAL_PEERS)))
            game.join(id);
        game.tick(34);
        display::Clock::advance(waitMs);
        game.tick(34);
        for (const auto& id : walksIds("uz_s", static_cast<int>(server::PeerController::MAX_UNLISTED_LINKS)))
            game.opens(id);
        if (kept.lapsedListings.size() != server::PeerTables::MAX_LAPSED ||
            kept.waitingLinks.size() != server::PeerController::MAX_UNLISTED_LINKS)
            return -1;
    }
    if (tables != WalksTables::Empty) {
        for (const auto& id : walksIds("uz_l", static_cast<int>(server::PeerController::MAX_SIGNAL_PEERS)))
            game.join(id);
        if (links.signalPeers.size() != server::PeerController::MAX_SIGNAL_PEERS) return -1;
    }
    game.settle();
    std::vector<double> took;
    for (const auto& id : walksIds("uz_t", 500)) {
        auto t0 = WalksClock::now();
        game.opens(id);
        took.push_back(walksSince(t0));
    }
    return walksMedian(took);
}

void BM_AStrangersLinkWithTheTablesFullStaysFlat(benchmark::State& state) {
    walksQuiet();
    double empty = 0, list = 0, all = 0;
    for (auto _ : state) {
        empty = aStrangersLink(WalksTables::Empty);
        list = aStrangersLink(WalksTables::ListFull);
        all = aStrangersLink(WalksTables::AllFull);
    }
    if (empty <= 0 || list <= 0 || all <= 0) {
        state.SkipWithError("the tables were not as asked");
    } else {
        state.counters["stranger_link_us_empty"] = empty * 1e6;
        state.counters["stranger_link_us_list_full"] = list * 1e6;
        state.counters["stranger_link_us_all_full"] = all * 1e6;
        // Against the empty tables, and against the same path (a listing
        // alone makes way) with only the list full.
        state.counters["ratio_all_full"] = all / empty;
        state.counters["ratio_all_full_to_list_full"] = all / list;
    }
    walksLoud();
}
BENCHMARK(BM_AStrangersLinkWithTheTablesFullStaysFlat)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
