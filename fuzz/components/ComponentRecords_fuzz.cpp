// Reads arbitrary JSON as the saved behaviour of an object class whose nodes
// are component kinds, in a level with a physics world and placed objects of
// two classes (one of them made at run time), then sends a signal into every
// input of every node for each object, runs a frame, resets and cleans up.
// Nothing may crash, hang or leak. The first byte is the value the signals
// carry (less 128); the rest is the behaviour.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "appstate/BuilderState.h"
#include "assets/Image.h"
#include "core/BehaviorReader.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/ParticleEmitter.h"
#include "display/BitmapData.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/Node.h"
#include "logic/components/Ad.h"
#include "logic/components/GameCenter.h"
#include "logic/components/Kinds.h"
#include "logic/components/View.h"
#include "model/BehaviorComponent.h"
#include "render/IRenderSurface.h"
#include "sim/CollisionMerger.h"
#include "sim/NapeSim.h"
#include "util/Log.h"
#include "server/NetworkRegistry.h"
#include "util/UUID.h"

namespace {

// Takes objects and draws nothing, so the level has a render surface without any display behind
// it.
struct Surface : render::IRenderSurface {
    void insert(const std::shared_ptr<core::Entity>&, int, bool) override {}
    void remove(const std::shared_ptr<core::Entity>&, int, bool) override {}
};

// Makes a class with a 16 by 16 opaque green bitmap whose image rectangle and bounds cover the
// whole bitmap, and puts it into the world's library under the given id, where lookups by id can
// reach it.
std::shared_ptr<core::EntityClass> makeClass(int32_t id, bool moves) {
    auto cls = core::EntityClass::create(std::make_shared<display::BitmapData>(16, 16, true, 0xFF00FF00), 1);
    cls->set_id(id);
    cls->set_name("C" + std::to_string(id));
    cls->set_moves(moves);
    cls->imageRect = display::Rectangle(0, 0, 16, 16);
    cls->get_image()->bounds = display::Rectangle(0, 0, 16, 16);
    game::World::get_instance()->library->insert(cls);
    return cls;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One byte for the value and at least one of JSON, so the range parsed below is never empty.
    if (size < 2) return 0;
    // The byte range 0 to 255 becomes -128 to 127: a first byte of 128 sends 0, and 0 sends -128.
    const double value = double(int(data[0]) - 128);
    nlohmann::ordered_json json;
    try {
        json = nlohmann::ordered_json::parse(reinterpret_cast<const char*>(data + 1),
                                             reinterpret_cast<const char*>(data + size));
    } catch (const std::exception&) {
        // Nothing global has been touched yet, so this return needs no clean-up.
        return 0;
    }
    util::log::Capture quiet;
    logic::components::Kinds::registerAll();
    BuilderState::mode = BuilderState::PLAY_MODE;
    BuilderState::startupComplete = true;
    auto world = game::World::get_instance();
    world->set_viewWidth(320);
    auto level = std::make_shared<game::Level>(7);
    auto sim = std::make_shared<sim::NapeSim>();
    level->simulator = sim;
    level->renderSurface = std::make_shared<Surface>();
    level->_loaded = true;
    world->currentLevel = level;
    auto actor = makeClass(1, true);
    auto other = makeClass(2, false);
    // Only the first class gets a behaviour; the object of the second still receives signals from
    // these nodes, as an object of a foreign class.
    actor->behaviorComponent = std::make_shared<model::BehaviorComponent>(actor);
    std::vector<std::shared_ptr<core::Entity>> objects;
    int32_t id = 10;
    // The objects stand at x 200, 220 and 240. The first and last keep ids 10 and 12; the middle
    // one takes a transient id in place of 11.
    for (const auto& [cls, runTime] : {std::pair{actor, false}, std::pair{actor, true}, std::pair{other, false}}) {
        auto e = core::Entity::create(cls, 20 * id, 40, cls->get_image()->clone(), level->id);
        e->set_id(runTime ? util::UUID::nextTransientId() : id);
        ++id;
        level->insert(e);
        objects.push_back(e);
    }

    // From here on no exception is caught: one that escapes the reader or a node ends the run as a
    // finding.
    core::BehaviorReader::addBehaviorsFromJSON(*actor, json, false);
    if (auto set = actor->behaviorComponent) {
        // A copy of the node list, so a signal that changes the set can't invalidate the loops
        // below, and each node stays alive through them.
        std::vector<std::shared_ptr<logic::Node>> nodes;
        for (const auto& [n, _] : set->nodes) nodes.push_back(n);
        for (const auto& e : objects)
            for (const auto& n : nodes) {
                // The size is read again on each pass, so the index stays in range even if a
                // signal changes the inputs.
                for (int32_t i = 0; i < static_cast<int32_t>(n->inputs.size()); ++i)
                    n->evaluate(e, i, value, std::string("x"));
                if (n->isTrigger) n->trigger(e, 1.0);
            }
        ++game::World::frame;
        level->think(1.0);
        logic::Node::resetAll(false);
        set->cleanup();
    }
    // Live particles and their objects hold each other until retired.
    auto emitters = level->emitters;
    // Walks a copy, since cleaning up an emitter may change the level's own list.
    for (auto& pe : emitters) pe->cleanup();
    core::ParticleEmitter::releasePool();
    // An object the behaviour took out of the level is no longer in its entities, so the placed
    // ones are also cleared through this list.
    for (auto& e : objects)
        if (e->entityClass) e->attachments.clear();
    for (auto& [key, e] : level->entities) e->attachments.clear();
    level->entities.clear();
    level->smartObjects.clear();
    level->dynamicObjects.clear();
    level->deadList.clear();
    level->zombies.clear();
    level->emitters.clear();
    sim->cleanup();
    logic::Node::cleanupAll();
    game::World::resetInstance();
    util::NetworkRegistry::resetInstance();
    sim::CollisionMerger::blacklistedEntityIds.clear();
    // Statics outlive the world and level; left as they are, they would let one input affect the
    // next, and a finding might not repeat from its input alone.
    logic::components::View::shakeX = logic::components::View::shakeY = 0;
    logic::components::Ad::resetStatics();
    logic::components::GameCenter::gcInitialized = false;
    util::UUID::resetForTests();
    return 0;
}
