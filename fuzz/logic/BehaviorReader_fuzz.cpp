// Reads arbitrary JSON as a saved behaviour into an object class, as a reply
// from the back end, a library entry or a paste would be read, with every node
// kind the program registers. Then writes every bundle's contents, places an
// object of the class in a level, runs a few frames of it (its triggers) and
// sends a signal into every input of every node, on the object and on none,
// and cleans up. Nothing may crash, hang or leak.
//
// Input: either a JSON document (a saved behaviour as stored in content/behaviors)
// or one mode byte followed by one. Mode bit 0 appends (fresh ids), bit 1 makes
// the class one of the interface layer, bit 2 hands the text to the class's
// canvas as pasted or imported text (its size and depth checks included).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Builder.h"
#include "appstate/Config.h"
#include "assets/Image.h"
#include "core/BehaviorReader.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/BitmapData.h"
#include "display/NetEngine.h"
#include "display/Sprite.h"
#include "game/Level.h"
#include "game/World.h"
#include "logic/Node.h"
#include "logic/NodeGroup.h"
#include "logic/NodeGroupLibrary.h"
#include "logic/hud/Kinds.h"
#include "logic/hud/Label.h"
#include "logic/logic/Kinds.h"
#include "logic/properties/PropertyKinds.h"
#include "logic/triggers/Kinds.h"
#include "model/BehaviorComponent.h"
#include "messages/MessageClasses.h"
#include "logic/Workbench.h"
#include "util/Json.h"
#include "util/Log.h"
#include "util/TagRegistry.h"

namespace {

void registerKinds() {
    static bool done = [] {
        util::Config::loadText("<config><servicesURL>refused://services</servicesURL></config>");
        server::MessageClasses::registerAll();
        logic::properties::PropertyKinds::registerAll();
        logic::triggers::Kinds::registerAll();
        logic::logic::Kinds::registerAll();
        logic::hud::Kinds::registerAll();
        return true;
    }();
    (void)done;
}

std::vector<std::shared_ptr<logic::Node>> nodesOf(const core::EntityClass& cls) {
    std::vector<std::shared_ptr<logic::Node>> nodes;
    if (cls.behaviorComponent)
        for (const auto& [n, _] : cls.behaviorComponent->nodes) nodes.push_back(n);
    return nodes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool moded = data[0] < 8;
    const uint8_t mode = moded ? data[0] : 0;
    const bool append = mode & 1;
    const bool interfaceLayer = mode & 2;
    const bool pasted = mode & 4;
    const char* begin = reinterpret_cast<const char*>(data + (moded ? 1 : 0));
    const std::string_view text(begin, reinterpret_cast<const char*>(data + size) - begin);
    nlohmann::ordered_json json;
    if (!pasted) {
        auto parsed = util::parseJsonLimited(text);
        if (!parsed) return 0;
        json = std::move(*parsed);
    }
    registerKinds();
    util::log::Capture quiet;
    Builder::mode = Builder::PLAY_MODE;

    auto world = game::World::get_instance();
    auto level = std::make_shared<game::Level>(7);
    level->_loaded = true;
    // HUD nodes build their components on the level's interface layer.
    level->uiLayer = std::make_shared<display::Sprite>();
    world->currentLevel = level;
    world->levels.push_back(level);

    auto cls = core::EntityClass::create(std::make_shared<display::BitmapData>(32, 32, true, 0xFF00FF00),
                                         interfaceLayer ? 2 : 1);
    cls->set_id(1);
    cls->set_name(std::string("Fuzzed"));
    if (pasted) cls->workbench->pasteCallback(std::string(text));
    else core::BehaviorReader::addBehaviorsFromJSON(*cls, json, append);
    auto nodes = nodesOf(*cls);
    for (const auto& n : nodes)
        if (auto g = std::dynamic_pointer_cast<logic::NodeGroup>(n)) g->toJSON();

    auto object = core::Entity::create(cls, 64, 64, cls->get_image() ? cls->get_image()->clone() : nullptr, level->id);
    object->set_id(1);
    for (int frame = 1; frame <= 3; ++frame) {
        logic::Node::startFrame();  // as the level's frame does
        world->curTimeSecs = frame / 30.0;
        ++game::World::frame;
        object->think(world->curTimeSecs);
    }
    // Nodes a frame created or removed are not in the snapshot; those are reached on the next input.
    for (const auto& n : nodes)
        for (int32_t i = 0; i < static_cast<int32_t>(n->inputs.size()); ++i) {
            n->evaluate(object, i, 1.0, std::string("x"));
            n->evaluate(nullptr, i, 0.0, std::nullopt);
        }

    // Requests go to a refused address: one poll fails them, so their clients let go.
    for (int i = 0; i < 2; ++i) display::NetEngine::instance().poll();
    object->cleanup();
    if (cls->behaviorComponent) cls->behaviorComponent->cleanup();
    logic::Node::cleanupAll();
    logic::hud::Label::bmLabelCache.clear();
    logic::NodeGroup::resetStatics();
    logic::NodeGroupLibrary::resetStatics();
    ui::Workbench::resetStatics();
    game::World::resetInstance();
    game::World::frame = 0;
    util::TagRegistry::resetInstance();
    Builder::resetStatics();
    return 0;
}
