// What came while this player loaded the level is made a few spawns a frame
// once it has, the senders taking turns: a frame's cost should follow the
// spawns it makes, not the number of senders waiting. Each benchmark does the
// same work with 10 senders and with many in one run, and reports the
// medians and their ratio, many against 10:
//   - a frame of the backlog after the load, with 499 senders' backlogs, and
//     with 10 senders' among 489 whose shared object waits for a host;
//   - the frame in which the level has loaded, with 999 senders' spawns
//     queued, the most a game of 1,000 players holds; and the load's copies
//     of placed player objects, 999 of them, for 999 peers against 9.
// Each frame makes as many player objects with many senders as with 10, and
// has as many peers in the level: what the level and the network panel do
// for each peer, every frame, is the same on both sides of a ratio. The
// copies are timed as the load alone, as many on both sides.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "PeerSession.h"
#include "appstate/BuilderState.h"
#include "core/EntityClass.h"
#include "display/Clock.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "messages/MessageClasses.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgSpawn.h"
#include "server/MultiplayerController.h"
#include "server/PeerTables.h"
#include "util/Log.h"
#include "widgets/Component.h"

namespace {

constexpr int32_t LEVEL_ID = 7;
constexpr int32_t HERO = 5;
constexpr int32_t CRATE = 6;
constexpr size_t PER_FRAME = server::MultiplayerController::SPAWNS_PER_FRAME;

// A level still loading, linked to `peers` peers that are all in it. The
// first `senders` of them have each sent `spawns` player objects meanwhile;
// the next `claimants` have each sent a shared object, which waits for its
// sender to show that it hosts (no host is known); the rest sent nothing.
// The level places `placed` player objects of this player's, of which each
// peer gets a copy as the load ends.
class Loading {
public:
    Loading(int peers, int senders, int spawns, int claimants = 0, int placed = 0) {
        auto world = game::World::get_instance();
        level = std::make_shared<game::Level>(LEVEL_ID);
        level->_loaded = true;
        world->currentLevel = level;
        world->levels.push_back(level);
        game::World::currentLevelId = LEVEL_ID;
        world->library = std::make_shared<game::Library>();
        hero = bench::networkedClass(HERO, "Hero", 2);
        crate = bench::networkedClass(CRATE, "Crate", 1);
        net = std::make_unique<bench::PeerSession>();
        world->_maxPlayers = server::MultiplayerController::MAX_PLAYERS;
        for (int i = 0; i < placed; ++i)
            net->mpc->addPawnSpec(nlohmann::ordered_json{{"entityClass", HERO},
                                                         {"x", 20 + 40 * (i % 40)},
                                                         {"y", 20 + 40 * (i / 40)},
                                                         {"id", 1000 + i},
                                                         {"levelId", LEVEL_ID},
                                                         {"name", "me"}});
        char id[16];
        for (int i = 0; i < peers; ++i) {
            std::snprintf(id, sizeof id, "u0_%04d", i);
            ids.emplace_back(id);
        }
        net->connectTo(ids);
        for (const auto& p : ids)
            net->deliver(p, server::PeerMsg::EVENT,
                         std::make_shared<server::PeerMsgEvent>(server::PeerMsgEvent::IN_LVL, LEVEL_ID));
        // In turns, as the senders' messages come.
        for (int32_t i = 1; i <= spawns; ++i)
            for (int p = 0; p < senders; ++p)
                net->deliver(ids[static_cast<size_t>(p)], server::PeerMsg::SPAWN,
                             std::make_shared<server::PeerMsgSpawn>(HERO, -i, true, 20 + 40 * (i % 40),
                                                                    20 + 40 * (i / 40), 0, 0, 0, 0, 0));
        for (int c = senders; c < senders + claimants; ++c)
            net->deliver(ids[static_cast<size_t>(c)], server::PeerMsg::SPAWN,
                         std::make_shared<server::PeerMsgSpawn>(CRATE, -1, false, 20, 20, 0, 0, 0, 0, 0));
        settle();
    }

    ~Loading() {
        net.reset();
        level.reset();
        hero.reset();
        crate.reset();
        bench::resetGame();
    }

    Loading(const Loading&) = delete;
    Loading& operator=(const Loading&) = delete;

    // Seconds of the load's own work, as the level has loaded.
    double load() {
        auto t0 = std::chrono::steady_clock::now();
        net->mpc->onLevelLoaded();
        auto t1 = std::chrono::steady_clock::now();
        settle();
        return std::chrono::duration<double>(t1 - t0).count();
    }

    // One processed frame as the world runs it, the level loading at its
    // start when `loads`: the level, then the multiplayer tick. Its seconds.
    double frame(bool loads = false) {
        display::Clock::advance(34);
        ++game::World::frame;
        auto t0 = std::chrono::steady_clock::now();
        if (loads) net->mpc->onLevelLoaded();
        level->think(static_cast<double>(display::Clock::getTimer()) / 1000);
        net->mpc->think();
        auto t1 = std::chrono::steady_clock::now();
        settle();
        return std::chrono::duration<double>(t1 - t0).count();
    }

    // Objects made here for the senders.
    size_t made() const {
        size_t n = 0;
        for (const auto& [peer, map] : net->mpc->netIdMap) n += map.size();
        return n;
    }
    size_t levelPeers() const { return net->mpc->levelPeers.size(); }

    std::vector<std::string> ids;

private:
    void settle() {
        net->page->clear();
        widgets::Component::drawAll();
    }

    std::shared_ptr<game::Level> level;
    std::shared_ptr<core::EntityClass> hero, crate;
    std::unique_ptr<bench::PeerSession> net;
};

double median(std::vector<double> took) {
    std::nth_element(took.begin(), took.begin() + static_cast<long>(took.size() / 2), took.end());
    return took[took.size() / 2];
}

void begin() {
    util::log::setSink([](const std::string&) {});
    server::MessageClasses::registerAll();
    display::Clock::useManual(0);
    BuilderState::startupComplete = true;
    BuilderState::mode = BuilderState::PLAY_MODE;
}

void end() {
    BuilderState::startupComplete = false;
    display::Clock::useSystem();
    util::log::setSink(nullptr);
}

// Median of 50 frames of the backlog after the load frame, each making its
// spawns, 499 peers in the level: 499 senders' backlogs (4 spawns each)
// against 10 senders' (110 each), the others having sent nothing; and the
// 10 senders' again, the other 489 each with a shared object waiting for it
// to host.
void BM_ABacklogFrameCostsAsWithTenSenders(benchmark::State& state) {
    begin();
    constexpr int FRAMES = 50;
    std::string error;
    constexpr int PEERS = 499;
    auto backlogFrame = [&](int senders, int spawns, int claimants) {
        Loading game(PEERS, senders, spawns, claimants);
        game.frame(true);
        std::vector<double> took;
        for (int f = 0; f < FRAMES; ++f) {
            const size_t before = game.made();
            took.push_back(game.frame());
            if (game.made() != before + PER_FRAME) error = "a frame did not make its spawns";
        }
        return median(took);
    };
    double few = 0, many = 0, waiting = 0;
    for (auto _ : state) {
        // The reference before and after: the lower stands, should the
        // machine be busy for one of them.
        few = backlogFrame(10, 110, 0);
        many = backlogFrame(499, 4, 0);
        waiting = backlogFrame(10, 110, 489);
        few = std::min(few, backlogFrame(10, 110, 0));
    }
    if (!error.empty() || few <= 0) {
        state.SkipWithError(error.empty() ? "nothing timed" : error.c_str());
        end();
        return;
    }
    state.counters["frame_us_10_senders"] = few * 1e6;
    state.counters["frame_us_499_senders"] = many * 1e6;
    state.counters["frame_us_10_among_489_waiting"] = waiting * 1e6;
    state.counters["ratio_499"] = many / few;
    state.counters["ratio_489_waiting"] = waiting / few;
    end();
}
BENCHMARK(BM_ABacklogFrameCostsAsWithTenSenders)->Iterations(1)->Unit(benchmark::kSecond);

// Median of 7 loads of the frame in which the level has loaded, 999 peers in
// the level: each of them with 2 spawns queued, against 10 of them with 10
// each, the others having sent nothing. Both make as many in the frame. And
// the load's own work where it makes 999 copies of placed player objects:
// for 999 peers of one placed object, against 9 peers of 111.
void BM_TheLoadFrameCostsAsWithTenSenders(benchmark::State& state) {
    begin();
    constexpr int LOADS = 7;
    const int crowd = server::MultiplayerController::MAX_PLAYERS - 1;
    std::string error;
    size_t madeFew = 0, madeMany = 0;
    auto loadFrame = [&](int senders, int spawns, size_t& made) {
        std::vector<double> took;
        for (int l = 0; l < LOADS; ++l) {
            Loading game(crowd, senders, spawns);
            if (game.levelPeers() != static_cast<size_t>(crowd)) error = "a peer is not in the level";
            took.push_back(game.frame(true));
            made = game.made();
        }
        return median(took);
    };
    auto copying = [&](int peers, int placed) {
        std::vector<double> took;
        for (int l = 0; l < LOADS; ++l) {
            Loading game(peers, 0, 0, 0, placed);
            took.push_back(game.load());
            if (game.made() != static_cast<size_t>(crowd)) error = "the load did not make every copy";
        }
        return median(took);
    };
    double few = 0, many = 0, copiesFew = 0, copiesMany = 0;
    for (auto _ : state) {
        few = loadFrame(10, 10, madeFew);
        many = loadFrame(crowd, 2, madeMany);
        few = std::min(few, loadFrame(10, 10, madeFew));
        copiesFew = copying(9, 111);
        copiesMany = copying(crowd, 1);
        copiesFew = std::min(copiesFew, copying(9, 111));
    }
    if (error.empty() && (madeFew == 0 || madeFew != madeMany)) error = "the load frames made unlike work";
    if (!error.empty() || few <= 0 || copiesFew <= 0) {
        state.SkipWithError(error.empty() ? "nothing timed" : error.c_str());
        end();
        return;
    }
    state.counters["load_frame_us_10_senders"] = few * 1e6;
    state.counters["load_frame_us_999_senders"] = many * 1e6;
    state.counters["spawns_made"] = static_cast<double>(madeFew);
    state.counters["ratio_999"] = many / few;
    state.counters["copies_us_9_peers"] = copiesFew * 1e6;
    state.counters["copies_us_999_peers"] = copiesMany * 1e6;
    state.counters["ratio_copies_999"] = copiesMany / copiesFew;
    end();
}
BENCHMARK(BM_TheLoadFrameCostsAsWithTenSenders)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
