// What the peer links' events cost with full tables against the same work on
// small ones, played through the scripted page. Each benchmark reports both
// figures and their ratio, which should stay near 1 (within 2):
//   - a "peers" event listing users whose links the page reported before,
//     in a full game (999 of them against 10), per user listed;
//   - a frame in which the taken link closes and opens again in a full game
//     (1,000 listed users whose links wait and 1,000 unlisted ones, against
//     10 and 10), median of 500 frames;
//   - the tick in which listings whose links never opened lapse together
//     (999 against 9), per listing;
//   - the tick in which 999 listings lapse together with the records full
//     (10,000, each lapse taking the place of the oldest) and 1,000 links of
//     unknown users waiting, against the same 999 with those tables empty.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "PeerSession.h"
#include "display/Clock.h"
#include "game/World.h"
#include "messages/MessageClasses.h"
#include "server/MultiplayerController.h"
#include "server/NetworkDebugDraw.h"
#include "server/NetworkRegistry.h"
#include "server/PeerController.h"
#include "server/PeerTables.h"
#include "util/Log.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// A connected session of a game of `players` without a level, whose page
// reports links and signalling as the benchmark says.
class Links {
public:
    explicit Links(int players) {
        game::World::get_instance()->_maxPlayers = players;
        net = std::make_unique<bench::PeerSession>();
        game::World::get_instance()->_maxPlayers = players;
        net->connectTo({});
    }
    ~Links() {
        net.reset();
        game::World::resetInstance();
        util::NetworkRegistry::resetInstance();
        util::NetworkDebugDraw::resetInstance();
    }
    Links(const Links&) = delete;
    Links& operator=(const Links&) = delete;

    void signal(const nlohmann::json& m) { net->page->invoke("onWebsocketMsg", {m.dump()}); }
    void join(const std::string& id) { signal({{"type", "join"}, {"from", id}}); }
    void peers(const std::vector<std::string>& ids) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& id : ids) list.push_back({{"uuid", id}});
        signal({{"type", "peers"}, {"peers", list}});
    }
    void opens(const std::string& id) { net->page->invoke("onPeerConnect", {id}); }
    void closes(const std::string& id) { net->page->invoke("onPeerDisconnect", {id}); }
    // One multiplayer tick after `ms` of clock time.
    void tick(int64_t ms) {
        display::Clock::advance(ms);
        ++game::World::frame;
        net->mpc->think();
    }
    server::PeerController& pc() { return *net->mpc->peerController; }
    void settle() { net->page->clear(); }

private:
    std::unique_ptr<bench::PeerSession> net;
};

// Ids that sort above every local id: this player asks for none of their links.
std::vector<std::string> ids(const char* tag, int n) {
    std::vector<std::string> out;
    char id[32];
    for (int i = 0; i < n; ++i) {
        std::snprintf(id, sizeof id, "uz_%s%04d", tag, i);
        out.emplace_back(id);
    }
    return out;
}

void quiet() {
    util::log::setSink([](const std::string&) {});
    server::MessageClasses::registerAll();
    display::Clock::useManual(0);
}

void loud() {
    display::Clock::useSystem();
    util::log::setSink(nullptr);
}

// Runs `measure` on small and on full tables (the small ones more often, as
// each run is shorter), reports the medians as "<name>_us_<n>" and their
// ratio; `failed` when a run returned below 0.
void smallAgainstFull(benchmark::State& state, double (*measure)(int), const char* name, int small, int full,
                      const char* failed) {
    quiet();
    double few = 0, many = 0;
    for (auto _ : state) {
        std::vector<double> smalls, fulls;
        for (int i = 0; i < 50; ++i) smalls.push_back(measure(small));
        for (int i = 0; i < 5; ++i) fulls.push_back(measure(full));
        few = median(smalls);
        many = median(fulls);
    }
    if (few <= 0 || many <= 0) {
        state.SkipWithError(failed);
    } else {
        state.counters[std::string(name) + "_us_" + std::to_string(small)] = few * 1e6;
        state.counters[std::string(name) + "_us_" + std::to_string(full)] = many * 1e6;
        state.counters["ratio_" + std::to_string(full)] = many / few;
    }
    loud();
}

// Seconds per user of one "peers" event listing `n` users whose links were
// reported open before; the game is full, so each listed link waits on.
double peersEventPerUser(int n) {
    Links links(1);
    auto users = ids("p", n);
    for (const auto& id : users) links.opens(id);
    links.settle();
    auto t0 = Clock::now();
    links.peers(users);
    double took = since(t0);
    if (!links.pc().p2pPeers.empty() || links.pc().signalPeers.size() != static_cast<size_t>(n)) return -1;
    return took / n;
}

void BM_APeersEventOfWaitingUsersCostsTheSamePerUser(benchmark::State& state) {
    smallAgainstFull(state, peersEventPerUser, "per_user", 10, 999, "a user was not listed");
}
BENCHMARK(BM_APeersEventOfWaitingUsersCostsTheSamePerUser)->Iterations(1)->Unit(benchmark::kSecond);

// Median seconds of a frame in which the taken link closes and opens again,
// in a game of two with `waiting` listed users whose links wait and as many
// unlisted ones.
double reopenFrame(int waiting) {
    Links links(2);
    auto listed = ids("l", waiting), strangers = ids("s", waiting);
    for (const auto& id : listed) {
        links.join(id);
        links.opens(id);
    }
    for (const auto& id : strangers) links.opens(id);
    links.settle();
    std::vector<double> took;
    for (int i = 0; i < 500; ++i) {
        std::string taken = links.pc().p2pPeers.front();
        auto t0 = Clock::now();
        links.closes(taken);
        links.opens(taken);
        links.tick(34);
        took.push_back(since(t0));
        links.settle();
        if (links.pc().p2pPeers.size() != 1 || links.pc().p2pPeers.front() == taken) return -1;
    }
    return median(took);
}

void BM_ALinkReopeningEveryFrameStaysFlat(benchmark::State& state) {
    quiet();
    double few = 0, many = 0;
    for (auto _ : state) {
        few = reopenFrame(10);
        many = reopenFrame(static_cast<int>(server::PeerController::MAX_SIGNAL_PEERS) - 1);
    }
    if (few <= 0 || many <= 0) {
        state.SkipWithError("the waiting link was not taken");
    } else {
        state.counters["frame_us_10"] = few * 1e6;
        state.counters["frame_us_1000"] = many * 1e6;
        state.counters["ratio_1000"] = many / few;
    }
    loud();
}
BENCHMARK(BM_ALinkReopeningEveryFrameStaysFlat)->Iterations(1)->Unit(benchmark::kSecond);

// Seconds per listing of the tick in which `n` listings whose links never
// opened lapse together.
double lapseTickPerListing(int n) {
    Links links(2);
    for (const auto& id : ids("q", n)) links.join(id);
    links.tick(34);
    links.settle();
    display::Clock::advance(server::PeerController::LINK_WAIT_SECONDS * 1000);
    auto t0 = Clock::now();
    links.tick(34);
    double took = since(t0);
    if (!links.pc().signalPeers.empty()) return -1;
    return took / n;
}

void BM_ListingsLapsingTogetherCostTheSamePerListing(benchmark::State& state) {
    smallAgainstFull(state, lapseTickPerListing, "per_listing", 9, 999, "a listing did not lapse");
}
BENCHMARK(BM_ListingsLapsingTogetherCostTheSamePerListing)->Iterations(1)->Unit(benchmark::kSecond);

// Seconds of the tick in which 999 listings whose links never opened lapse
// together; with `full`, 10,000 records are kept already (of 11,000 listings
// that lapsed or were pushed out before) and 1,000 links of users never
// listed wait.
double lapseTickWithRecords(bool full) {
    Links links(2);
    const auto waitMs = server::PeerController::LINK_WAIT_SECONDS * 1000;
    if (full) {
        for (const auto& id : ids("r", static_cast<int>(server::PeerTables::MAX_LAPSED +
                                                    server::PeerController::MAX_SIGNAL_PEERS)))
            links.join(id);
        links.tick(34);
        display::Clock::advance(waitMs);
        links.tick(34);
        for (const auto& id : ids("s", static_cast<int>(server::PeerController::MAX_UNLISTED_LINKS))) links.opens(id);
    }
    for (const auto& id : ids("q", static_cast<int>(server::PeerController::MAX_SIGNAL_PEERS) - 1)) links.join(id);
    links.tick(34);
    links.settle();
    display::Clock::advance(waitMs);
    auto t0 = Clock::now();
    links.tick(34);
    double took = since(t0);
    const auto& tables = server::PeerTables::get();
    if (!links.pc().signalPeers.empty()) return -1;
    if (full && (tables.lapsedListings.size() != server::PeerTables::MAX_LAPSED ||
                 tables.waitingLinks.size() != server::PeerController::MAX_UNLISTED_LINKS))
        return -1;
    return took;
}

void BM_ListingsLapsingWithTheRecordsFullStayFlat(benchmark::State& state) {
    quiet();
    double few = 0, many = 0;
    for (auto _ : state) {
        std::vector<double> smalls, fulls;
        for (int i = 0; i < 9; ++i) smalls.push_back(lapseTickWithRecords(false));
        for (int i = 0; i < 3; ++i) fulls.push_back(lapseTickWithRecords(true));
        few = median(smalls);
        many = median(fulls);
    }
    if (few <= 0 || many <= 0) {
        state.SkipWithError("a listing did not lapse, or the records were not full");
    } else {
        state.counters["tick_ms_empty_records"] = few * 1e3;
        state.counters["tick_ms_full_records"] = many * 1e3;
        state.counters["ratio_full"] = many / few;
    }
    loud();
}
BENCHMARK(BM_ListingsLapsingWithTheRecordsFullStayFlat)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
