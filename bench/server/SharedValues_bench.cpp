// The cost of a peer's shared value should not depend on whether it names an
// object here: a value for an unknown id is refused with one line, whatever
// the number of networked objects. One run sends a peer's values through the
// page with 2,000 objects registered and reports:
//   - the median seconds of a value for the sender's own object (the reference);
//   - the same for a value naming no object;
//   - their ratio, unknown to known.
// Each median is over 200 messages.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
#include "messages/MessageClasses.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgSharedVal.h"
#include "server/MultiplayerController.h"
#include "server/NetworkDebugDraw.h"
#include "server/NetworkRegistry.h"
#include "util/Log.h"
#include "widgets/Component.h"

namespace {

constexpr int32_t LEVEL_ID = 7;
constexpr const char* PEER = "u0";
constexpr const char* NODE_ID = "00000000000000a1";

// A loaded level with one player object and `objects` networked crates,
// linked to one peer that is in the level.
class Registered {
public:
    explicit Registered(int objects) {
        auto world = game::World::get_instance();
        level = std::make_shared<game::Level>(LEVEL_ID);
        level->_loaded = true;
        world->currentLevel = level;
        world->levels.push_back(level);
        game::World::currentLevelId = LEVEL_ID;
        world->library = std::make_shared<game::Library>();
        hero = bench::networkedClass(5, "Hero", 2);
        crate = bench::networkedClass(6, "Crate", 1);
        net = std::make_unique<bench::PeerSession>();
        world->_maxPlayers = 4;
        net->mpc->addPawnSpec(nlohmann::ordered_json{
            {"entityClass", 5}, {"x", 64}, {"y", 32}, {"id", 70}, {"levelId", LEVEL_ID}, {"name", "me"}});
        net->mpc->onLevelLoaded();
        net->connectTo({PEER});
        net->deliver(PEER, server::PeerMsg::EVENT,
                     std::make_shared<server::PeerMsgEvent>(server::PeerMsgEvent::IN_LVL, LEVEL_ID));
        auto registry = util::NetworkRegistry::get_instance();
        registry->registerNode(NODE_ID, nullptr);
        for (int i = 0; i < objects; ++i) {
            auto o = core::Entity::create(crate, 10, 10, crate->get_image()->clone(), LEVEL_ID);
            o->set_id(1000 + i);
            registry->registerEntity(o);
            crates.push_back(o);
        }
        net->page->clear();
        widgets::Component::drawAll();
    }

    ~Registered() {
        net.reset();
        crates.clear();
        level.reset();
        hero.reset();
        crate.reset();
        bench::resetGame();
    }

    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;

    // Median seconds of one shared value from the peer for its object `entity`.
    double valueSeconds(int32_t entity, int messages) {
        std::vector<double> took;
        for (int i = 0; i < messages; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            net->deliver(PEER, server::PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(entity, 0, i));
            auto t1 = std::chrono::steady_clock::now();
            took.push_back(std::chrono::duration<double>(t1 - t0).count());
        }
        std::nth_element(took.begin(), took.begin() + messages / 2, took.end());
        return took[static_cast<size_t>(messages / 2)];
    }

    // Whether the last value for the peer's player object was taken.
    bool taken(int32_t value) const {
        auto registry = util::NetworkRegistry::get_instance();
        const auto& values = registry->nodes.at(NODE_ID).values;
        return std::any_of(values.begin(), values.end(), [&](const auto& v) { return v.second == value; });
    }

private:
    std::shared_ptr<game::Level> level;
    std::shared_ptr<core::EntityClass> hero, crate;
    std::vector<std::shared_ptr<core::Entity>> crates;
    std::unique_ptr<bench::PeerSession> net;
};

void BM_UnknownSharedValueCostsAsAKnownOne(benchmark::State& state) {
    util::log::setSink([](const std::string&) {});
    server::MessageClasses::registerAll();
    display::Clock::useManual(0);
    constexpr int MESSAGES = 200;
    double known = 0, unknown = 0;
    bool ok = true;
    for (auto _ : state) {
        Registered setup(2000);
        known = setup.valueSeconds(70, MESSAGES);  // the peer's copy of its player object
        ok = setup.taken(MESSAGES - 1);
        unknown = setup.valueSeconds(99999, MESSAGES);
    }
    if (!ok || known <= 0) {
        state.SkipWithError("the known object's value was not taken");
        return;
    }
    state.counters["known_us"] = known * 1e6;
    state.counters["unknown_us"] = unknown * 1e6;
    state.counters["ratio_unknown"] = unknown / known;
    display::Clock::useSystem();
    util::log::setSink(nullptr);
}
BENCHMARK(BM_UnknownSharedValueCostsAsAKnownOne)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
