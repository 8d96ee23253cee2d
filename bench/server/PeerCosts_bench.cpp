// What a peer's objects, values and clicks cost this player should not grow
// with how many there are. Each benchmark does the same work twice in one
// run, once with small tables and once with large ones, and reports the
// medians and their ratio, large against small:
//   - a spawn refused at the cap of live objects (1,000 of the peer's), against
//     one refused with ten (for an id it uses already), and a spawn request
//     with 800 objects made at the peer's requests against one with ten;
//   - a remote despawn of an object with values in three shared-value nodes,
//     with 3,000 nodes registered against ten;
//   - the multiplayer tick of a frame with a click waiting from each of 998
//     peers, against one with a single click waiting, the same 999 peers in
//     the level.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "PeerSession.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/BitmapData.h"
#include "display/Clock.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/triggers/MouseClick.h"
#include "messages/MessageClasses.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgMouseClick.h"
#include "messages/PeerMsgSharedVal.h"
#include "messages/PeerMsgSpawn.h"
#include "messages/PeerMsgSpawnReq.h"
#include "server/HostController.h"
#include "server/MultiplayerController.h"
#include "server/NetworkDebugDraw.h"
#include "server/NetworkRegistry.h"
#include "util/Log.h"
#include "widgets/Component.h"

namespace {

constexpr int32_t LEVEL_ID = 7;
constexpr int32_t HERO = 5;
constexpr int32_t CRATE = 6;

// Seconds of each call, and their median.
template <class Fn>
double median(int times, Fn&& fn) {
    std::vector<double> took;
    for (int i = 0; i < times; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        fn(i);
        auto t1 = std::chrono::steady_clock::now();
        took.push_back(std::chrono::duration<double>(t1 - t0).count());
    }
    std::nth_element(took.begin(), took.begin() + times / 2, took.end());
    return took[static_cast<size_t>(times / 2)];
}

// A loaded level with a placed player object of this player's, linked to
// `peers` peers that are all in it (each with its copy of that object).
class Game {
public:
    explicit Game(const std::vector<std::string>& peerIds) : ids(peerIds) {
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
        net->mpc->addPawnSpec(nlohmann::ordered_json{
            {"entityClass", HERO}, {"x", 64}, {"y", 32}, {"id", 70}, {"levelId", LEVEL_ID}, {"name", "me"}});
        net->mpc->onLevelLoaded();
        net->connectTo(ids);
        for (const auto& p : ids) event(p, server::PeerMsgEvent::IN_LVL, LEVEL_ID);
        settle();
    }

    ~Game() {
        net.reset();
        level.reset();
        hero.reset();
        crate.reset();
        bench::resetGame();
    }

    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Peer ids that sort below this player's (which asks for no link) or above it.
    static std::vector<std::string> peers(int n, const char* prefix = "u0_") {
        std::vector<std::string> out;
        char id[16];
        for (int i = 0; i < n; ++i) {
            std::snprintf(id, sizeof id, "%s%04d", prefix, i);
            out.emplace_back(id);
        }
        return out;
    }

    void event(const std::string& peer, int32_t type, int32_t value) {
        net->deliver(peer, server::PeerMsg::EVENT, std::make_shared<server::PeerMsgEvent>(type, value));
    }
    // Where the nth object made goes: a grid of cells, not one cell, whose
    // list of objects would grow with each.
    static int32_t xOf(int n) { return 20 + 40 * (n % 40); }
    static int32_t yOf(int n) { return 20 + 40 * (n / 40); }
    // A run-time player object of the peer's; `n` places it.
    void spawn(const std::string& peer, int32_t id, int n = 0) {
        net->deliver(peer, server::PeerMsg::SPAWN,
                     std::make_shared<server::PeerMsgSpawn>(HERO, id, true, xOf(n), yOf(n), 0, 0, 0, 0, 0));
    }
    void ask(const std::string& peer, int n) {
        net->deliver(peer, server::PeerMsg::SPAWN_REQ,
                     std::make_shared<server::PeerMsgSpawnReq>(CRATE, xOf(n), yOf(n), 0));
    }
    void value(const std::string& peer, int32_t id, int32_t index, int32_t v) {
        net->deliver(peer, server::PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(id, index, v));
    }
    // A click anywhere, which waits; or one naming no object of the sender's,
    // which is dropped at once.
    void click(const std::string& peer, bool waits) {
        net->deliver(peer, server::PeerMsg::MOUSE_CLICK,
                     std::make_shared<server::PeerMsgMouseClick>(0, waits, waits ? 0 : 12345));
    }

    // What the page and a frame would take away between messages.
    void settle() {
        net->page->clear();
        widgets::Component::drawAll();
    }

    // Objects made here for the peer at run time, in its id map.
    size_t mappedOf(const std::string& peer) const {
        auto m = net->mpc->netIdMap.find(peer);
        return m == net->mpc->netIdMap.end() ? 0 : m->second.size();
    }
    // Objects of the class made here at run time.
    size_t madeOf(const std::shared_ptr<core::EntityClass>& cls) const {
        return static_cast<size_t>(std::count_if(level->entities.begin(), level->entities.end(), [&](const auto& e) {
            return e.second->entityClass == cls && e.second->get_id() < 0;
        }));
    }

    server::MultiplayerController& mpc() { return *net->mpc; }

    std::vector<std::string> ids;
    std::shared_ptr<game::Level> level;
    std::shared_ptr<core::EntityClass> hero, crate;

private:
    std::unique_ptr<bench::PeerSession> net;
};

void begin() {
    util::log::setSink([](const std::string&) {});
    server::MessageClasses::registerAll();
    display::Clock::useManual(0);
}

void end() {
    display::Clock::useSystem();
    util::log::setSink(nullptr);
}

// A peer at the cap of live objects here has each further spawn refused; the
// refusal costs as one refused for a reused id while the peer has ten. And a
// spawn request costs the same with 800 objects made at the peer's requests
// as with ten. Medians of 200 messages (requests: 100, from 800 and from 10).
void BM_ASpawnAtTheObjectCapCostsAsWithFewObjects(benchmark::State& state) {
    begin();
    constexpr int MESSAGES = 200, REQUESTS = 100;
    const auto cap = static_cast<int32_t>(server::MultiplayerController::MAX_PEER_OBJECTS);
    double few = 0, full = 0, asked10 = 0, asked800 = 0;
    std::string error;
    for (auto _ : state) {
        {
            Game game(Game::peers(1));
            const auto& peer = game.ids[0];
            for (int32_t i = 1; i <= 10; ++i) game.spawn(peer, -i, i);
            few = median(MESSAGES, [&](int) { game.spawn(peer, -1); });
            for (int32_t i = 11; i <= cap; ++i) game.spawn(peer, -i, i);
            const size_t made = game.mappedOf(peer);
            full = median(MESSAGES, [&](int i) { game.spawn(peer, -5000 - i); });
            if (game.mappedOf(peer) != made) error = "a spawn at the cap was made";
        }
        {
            // Above this player's id: it hosts, nobody below it asks for the post.
            Game game(Game::peers(1, "uz_"));
            game.mpc().peerController->hostController->elect();
            if (!game.mpc().isHost()) error = "this player does not host";
            const auto& peer = game.ids[0];
            int asked = 0;
            auto askMany = [&](int n) {
                for (int i = 0; i < n; ++i) {
                    // Within the peer's rate of requests.
                    if (i % 50 == 0) display::Clock::advance(1000);
                    game.ask(peer, asked++);
                }
            };
            auto timed = [&] {
                return median(REQUESTS, [&](int i) {
                    if (i % 50 == 0) display::Clock::advance(1000);
                    game.ask(peer, asked++);
                });
            };
            askMany(10);
            asked10 = timed();
            askMany(800 - 10 - REQUESTS);
            asked800 = timed();
            if (game.madeOf(game.crate) != 800 + REQUESTS) error = "a request was refused";
        }
    }
    if (!error.empty() || few <= 0) {
        state.SkipWithError(error.empty() ? "nothing timed" : error.c_str());
        end();
        return;
    }
    state.counters["refused_us_10"] = few * 1e6;
    state.counters["refused_us_at_cap"] = full * 1e6;
    state.counters["ratio_refused"] = full / few;
    state.counters["request_us_10"] = asked10 * 1e6;
    state.counters["request_us_800"] = asked800 * 1e6;
    state.counters["ratio_request"] = asked800 / asked10;
    end();
}
BENCHMARK(BM_ASpawnAtTheObjectCapCostsAsWithFewObjects)->Iterations(1)->Unit(benchmark::kSecond);

// A remote despawn of an object with three shared values costs the same with
// 3,000 shared-value nodes registered as with ten, each node holding a value
// of each of 20 placed crates as well. Median of 200 despawns.
void BM_ARemoteDespawnWithManySharedValueNodesStaysFlat(benchmark::State& state) {
    begin();
    constexpr int OBJECTS = 200, CRATES = 20;
    std::string error;
    auto despawnSeconds = [&](int nodes) {
        Game game(Game::peers(1));
        const auto& peer = game.ids[0];
        auto registry = util::NetworkRegistry::get_instance();
        char id[20];
        for (int n = 0; n < nodes; ++n) {
            std::snprintf(id, sizeof id, "%016x", n);
            registry->registerNode(id, nullptr);
        }
        // Placed crates of the level, each with a value in every node.
        std::vector<std::shared_ptr<core::Entity>> placed;
        for (int32_t c = 0; c < CRATES; ++c) {
            auto o = core::Entity::create(game.crate, 10, 10, game.crate->get_image()->clone(), LEVEL_ID);
            o->set_id(1000 + c);
            registry->registerEntity(o);
            placed.push_back(o);
            for (const auto& uuid : registry->uuids) registry->updateNodeValue(1000 + c, uuid, c);
        }
        for (int32_t i = 1; i <= OBJECTS; ++i) {
            game.spawn(peer, -i, i);
            for (int32_t k = 0; k < 3; ++k) game.value(peer, -i, (i * 7 + k * 3) % nodes, i);
        }
        auto values = [&] {
            size_t n = 0;
            for (const auto& [uuid, info] : registry->nodes) n += info.values.size();
            return n;
        };
        const size_t background = static_cast<size_t>(CRATES) * static_cast<size_t>(nodes);
        if (values() != background + 3u * OBJECTS) error = "a value was not taken";
        double took = median(OBJECTS, [&](int i) { game.event(peer, server::PeerMsgEvent::DESPAWN, -(i + 1)); });
        if (values() != background || game.mappedOf(peer) != 1) error = "a despawn left a value or an object";
        return took;
    };
    double few = 0, many = 0;
    for (auto _ : state) {
        // The reference before and after: the lower stands, should the
        // machine be busy for one of them.
        few = despawnSeconds(10);
        many = despawnSeconds(3000);
        few = std::min(few, despawnSeconds(10));
    }
    if (!error.empty() || few <= 0) {
        state.SkipWithError(error.empty() ? "nothing timed" : error.c_str());
        end();
        return;
    }
    state.counters["despawn_us_10_nodes"] = few * 1e6;
    state.counters["despawn_us_3000_nodes"] = many * 1e6;
    state.counters["ratio_3000"] = many / few;
    end();
}
BENCHMARK(BM_ARemoteDespawnWithManySharedValueNodesStaysFlat)->Iterations(1)->Unit(benchmark::kSecond);

// The multiplayer tick of a frame costs the same with a click waiting from
// each of 998 peers as with one click waiting, the same 999 peers in the
// level. Before each frame every peer clicks (not timed): those meant to wait
// anywhere, so none is stale, the others on no object of theirs, which is
// dropped at once. Median of 50 frames each.
void BM_AFrameWithManyWaitingClicksStaysFlat(benchmark::State& state) {
    begin();
    constexpr int FRAMES = 50;
    std::string error;
    double few = 0, many = 0;
    for (auto _ : state) {
        Game game(Game::peers(static_cast<int>(server::MultiplayerController::MAX_PLAYERS) - 1));
        if (game.mpc().levelPeers.size() != game.ids.size()) error = "a peer is not in the level";
        // The tick alone is timed: the clicks and the frame count come before it.
        auto tick = [&](size_t clicking) {
            std::vector<double> took;
            for (int f = 0; f < FRAMES; ++f) {
                for (size_t p = 0; p < game.ids.size(); ++p) game.click(game.ids[p], p < clicking);
                display::Clock::advance(34);
                ++game::World::frame;
                // The frames that let clicks go stale check nothing.
                if (clicking && logic::triggers::MouseClick::netClickEvents != static_cast<int32_t>(clicking))
                    error = "a click is not waiting";
                auto t0 = std::chrono::steady_clock::now();
                game.mpc().think();
                auto t1 = std::chrono::steady_clock::now();
                took.push_back(std::chrono::duration<double>(t1 - t0).count());
                game.settle();
            }
            std::nth_element(took.begin(), took.begin() + FRAMES / 2, took.end());
            return took[FRAMES / 2];
        };
        // The clicks of the frames before go stale first; the reference
        // before and after, the lower standing.
        for (int f = 0; f < 5; ++f) tick(0);
        few = tick(1);
        many = tick(game.ids.size() - 1);
        for (int f = 0; f < 5; ++f) tick(0);
        few = std::min(few, tick(1));
    }
    if (!error.empty() || few <= 0) {
        state.SkipWithError(error.empty() ? "nothing timed" : error.c_str());
        end();
        return;
    }
    state.counters["tick_us_1_click"] = few * 1e6;
    state.counters["tick_us_998_clicks"] = many * 1e6;
    state.counters["ratio_998"] = many / few;
    end();
}
BENCHMARK(BM_AFrameWithManyWaitingClicksStaysFlat)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
