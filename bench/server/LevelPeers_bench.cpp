// The cost of one peer entering the level (its "in level" message through the
// page, a copy of the level's player object, its graph on the network panel,
// the state sent to it) should not grow with the peers around it or with the
// visits before it. One run measures the join in three levels and reports
// their ratios to the first:
//   - 10 peers present;
//   - 10 peers present, after 5,000 visits (join and leave) of another peer;
//   - 998 peers present, the join making the 999th, the most a game of 1,000
//     players holds.
// Each figure is the median of 200 joins (the leave after each is not timed).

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
#include "appstate/BuilderState.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgSpawn.h"
#include "server/MultiplayerController.h"
#include "server/NetworkDebugDraw.h"
#include "server/NetworkRegistry.h"
#include "util/Log.h"
#include "widgets/Component.h"

namespace {

constexpr int32_t LEVEL_ID = 7;

// A loaded level with one player object, connected to `linked` peers, of
// which the first `present` are in the level.
class Crowd {
public:
    // With `loaded` false the level is still loading: onLevelLoaded is the caller's.
    Crowd(int present, int linked, bool loaded = true) {
        auto world = game::World::get_instance();
        level = std::make_shared<game::Level>(LEVEL_ID);
        level->_loaded = true;
        world->currentLevel = level;
        world->levels.push_back(level);
        game::World::currentLevelId = LEVEL_ID;
        world->library = std::make_shared<game::Library>();
        hero = core::EntityClass::create(std::make_shared<display::BitmapData>(32, 32, true, 0xFF00FF00), 1);
        hero->set_id(5);
        hero->set_name("Hero");
        hero->networkEnabled = true;
        hero->set_replicationPolicy(2);
        world->library->insert(hero);
        net = std::make_unique<bench::PeerSession>();
        world->_maxPlayers = server::MultiplayerController::MAX_PLAYERS;
        net->mpc->addPawnSpec(nlohmann::ordered_json{
            {"entityClass", 5}, {"x", 64}, {"y", 32}, {"id", 70}, {"levelId", LEVEL_ID}, {"name", "me"}});
        if (loaded) net->mpc->onLevelLoaded();
        char id[16];
        for (int i = 0; i < linked; ++i) {
            std::snprintf(id, sizeof id, "u0_%04d", i);
            ids.emplace_back(id);
        }
        net->connectTo(ids);
        for (int i = 0; i < present; ++i) event(ids[static_cast<size_t>(i)], server::PeerMsgEvent::IN_LVL);
        settle();
    }

    ~Crowd() {
        net.reset();
        level.reset();
        hero.reset();
        bench::resetGame();
    }

    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    void event(const std::string& peer, int32_t type) {
        net->deliver(peer, server::PeerMsg::EVENT, std::make_shared<server::PeerMsgEvent>(type, LEVEL_ID));
    }

    // What the page and a frame would take away between messages.
    void settle() {
        net->page->clear();
        widgets::Component::drawAll();
    }

    // Median seconds of one join of `peer`, over `joins` visits; below 0 when
    // a join was refused.
    double joinSeconds(const std::string& peer, int joins) {
        std::vector<double> took;
        size_t before = net->mpc->levelPeers.size();
        for (int i = 0; i < joins; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            event(peer, server::PeerMsgEvent::IN_LVL);
            auto t1 = std::chrono::steady_clock::now();
            if (net->mpc->levelPeers.size() != before + 1) return -1;
            took.push_back(std::chrono::duration<double>(t1 - t0).count());
            event(peer, server::PeerMsgEvent::LEAVE_LVL);
            settle();
        }
        std::nth_element(took.begin(), took.begin() + joins / 2, took.end());
        return took[static_cast<size_t>(joins / 2)];
    }

    // The signalling channel lists the user (one that sorts above this
    // player, so that no link is asked for).
    void list(const std::string& id) {
        net->page->invoke("onWebsocketMsg", {nlohmann::json{{"type", "join"}, {"from", id}}.dump()});
    }

    // Median seconds of one leave and join of `peer`: it leaves the channel
    // and its link closes, then it is listed again, its link opens and it
    // enters the level. Below 0 when it did not get back in.
    double leaveJoinSeconds(const std::string& peer, int cycles) {
        std::vector<double> took;
        size_t before = net->mpc->levelPeers.size();
        for (int i = 0; i < cycles; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            net->page->invoke("onWebsocketMsg", {nlohmann::json{{"type", "leave"}, {"from", peer}}.dump()});
            net->page->invoke("onPeerDisconnect", {peer});
            list(peer);
            net->page->invoke("onPeerConnect", {peer});
            event(peer, server::PeerMsgEvent::IN_LVL);
            auto t1 = std::chrono::steady_clock::now();
            if (net->mpc->levelPeers.size() != before) return -1;
            took.push_back(std::chrono::duration<double>(t1 - t0).count());
            settle();
        }
        std::nth_element(took.begin(), took.begin() + cycles / 2, took.end());
        return took[static_cast<size_t>(cycles / 2)];
    }

    // A spawn message of a player object from the peer.
    void spawn(const std::string& peer, int32_t id) {
        net->deliver(peer, server::PeerMsg::SPAWN,
                     std::make_shared<server::PeerMsgSpawn>(5, id, true, 10, 20, 0, 0, 0, 0, 0));
    }

    // One processed frame as the world runs it: the level, then the
    // multiplayer tick (the first one of a loaded level after onLevelLoaded).
    // Its seconds.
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

    server::MultiplayerController& mpc() { return *net->mpc; }

    std::vector<std::string> ids;

private:
    std::shared_ptr<game::Level> level;
    std::shared_ptr<core::EntityClass> hero;
    std::unique_ptr<bench::PeerSession> net;
};

void BM_LevelPeerJoinStaysFlat(benchmark::State& state) {
    util::log::setSink([](const std::string&) {});
    server::MessageClasses::registerAll();
    display::Clock::useManual(0);
    constexpr int JOINS = 200;
    double few = 0, churned = 0, crowded = 0;
    for (auto _ : state) {
        {
            Crowd crowd(10, 11);
            few = crowd.joinSeconds(crowd.ids.back(), JOINS);
        }
        {
            Crowd crowd(10, 11);
            crowd.joinSeconds(crowd.ids.back(), 5000);
            churned = crowd.joinSeconds(crowd.ids.back(), JOINS);
        }
        {
            Crowd crowd(server::MultiplayerController::MAX_PLAYERS - 2, server::MultiplayerController::MAX_PLAYERS - 1);
            crowded = crowd.joinSeconds(crowd.ids.back(), JOINS);
        }
    }
    if (few <= 0 || churned <= 0 || crowded <= 0) {
        state.SkipWithError("a join was refused");
        return;
    }
    state.counters["join_us_10"] = few * 1e6;
    state.counters["join_us_10_after_5000"] = churned * 1e6;
    state.counters["join_us_999"] = crowded * 1e6;
    state.counters["ratio_after_5000"] = churned / few;
    state.counters["ratio_999"] = crowded / few;
    display::Clock::useSystem();
    util::log::setSink(nullptr);
}
BENCHMARK(BM_LevelPeerJoinStaysFlat)->Iterations(1)->Unit(benchmark::kSecond);

// A peer leaving and joining again costs about the same with a short
// signalling list (10 users) as with a full one (1,000, most of them ids that
// never link): each event logs a few ids of the lists, not all of them.
// Median of 200 cycles each; the ratio is full against short.
void BM_LeaveAndJoinWithAFullListStaysFlat(benchmark::State& state) {
    util::log::setSink([](const std::string&) {});
    server::MessageClasses::registerAll();
    display::Clock::useManual(0);
    constexpr int CYCLES = 200;
    double few = 0, full = 0;
    for (auto _ : state) {
        {
            Crowd crowd(10, 10);
            few = crowd.leaveJoinSeconds(crowd.ids.back(), CYCLES);
        }
        {
            Crowd crowd(10, 10);
            char id[16];
            for (int i = 0; i < 990; ++i) {
                std::snprintf(id, sizeof id, "uz_%04d", i);
                crowd.list(id);
            }
            full = crowd.leaveJoinSeconds(crowd.ids.back(), CYCLES);
        }
    }
    if (few <= 0 || full <= 0) {
        state.SkipWithError("the peer did not get back in");
        return;
    }
    state.counters["cycle_us_10_listed"] = few * 1e6;
    state.counters["cycle_us_1000_listed"] = full * 1e6;
    state.counters["ratio_1000"] = full / few;
    display::Clock::useSystem();
    util::log::setSink(nullptr);
}
BENCHMARK(BM_LeaveAndJoinWithAFullListStaysFlat)->Iterations(1)->Unit(benchmark::kSecond);

// Peers that send spawns while the level loads (five of them, a thousand
// player objects each, of which the game queues what its bound lets it): the
// frame in which the level has loaded, and each after it, makes a few of
// them, so that the worst frame costs not much more than an ordinary one of
// the filled level. Reports the worst frame until all are made, the median
// of 50 ordinary frames after, their ratio, the median frame while they are
// made (and its ratio), and the frames it took.
void BM_QueuedSpawnsDoNotStallTheLoadedLevel(benchmark::State& state) {
    util::log::setSink([](const std::string&) {});
    server::MessageClasses::registerAll();
    display::Clock::useManual(0);
    BuilderState::startupComplete = true;
    BuilderState::mode = BuilderState::PLAY_MODE;
    double worst = 0, ordinary = 0, typical = 0;
    int frames = 0;
    size_t made = 0;
    for (auto _ : state) {
        Crowd crowd(5, 5, false);
        for (const auto& peer : crowd.ids)
            for (int32_t i = 1; i <= 1000; ++i) crowd.spawn(peer, -i);
        worst = crowd.frame(true);
        frames = 1;
        std::vector<double> making{worst};
        while (!server::PeerTables::get().inboxes.empty() && frames < 100000) {
            making.push_back(crowd.frame());
            worst = std::max(worst, making.back());
            ++frames;
        }
        std::nth_element(making.begin(), making.begin() + making.size() / 2, making.end());
        typical = making[making.size() / 2];
        std::vector<double> plain;
        for (int i = 0; i < 50; ++i) plain.push_back(crowd.frame());
        std::nth_element(plain.begin(), plain.begin() + 25, plain.end());
        ordinary = plain[25];
        for (const auto& [peer, map] : crowd.mpc().netIdMap) made += map.size();
    }
    state.counters["worst_frame_ms"] = worst * 1e3;
    state.counters["ordinary_frame_ms"] = ordinary * 1e3;
    state.counters["making_frame_ms"] = typical * 1e3;
    state.counters["ratio_worst"] = worst / ordinary;
    state.counters["ratio_making"] = typical / ordinary;
    state.counters["frames"] = frames;
    state.counters["objects_made"] = static_cast<double>(made);
    BuilderState::startupComplete = false;
    display::Clock::useSystem();
    util::log::setSink(nullptr);
}
BENCHMARK(BM_QueuedSpawnsDoNotStallTheLoadedLevel)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
