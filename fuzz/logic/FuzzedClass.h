#pragma once
// What the behaviour fuzzers share: every node kind the program registers, an
// object class in a level of the world to read behaviours into, a few frames
// of an object of it, and the clean-up that leaves no state for the next input.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Builder.h"
#include "appstate/Config.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/BitmapData.h"
#include "display/NetEngine.h"
#include "display/Event.h"
#include "display/EventDispatcher.h"
#include "display/Sprite.h"
#include "display/Timer.h"
#include "game/Level.h"
#include "game/World.h"
#include "logic/Node.h"
#include "logic/NodeGroup.h"
#include "logic/NodeGroupLibrary.h"
#include "logic/Workbench.h"
#include "logic/hud/Kinds.h"
#include "logic/hud/Label.h"
#include "logic/logic/Global.h"
#include "logic/logic/Kinds.h"
#include "logic/properties/PropertyKinds.h"
#include "logic/triggers/Kinds.h"
#include "messages/MessageClasses.h"
#include "model/BehaviorComponent.h"
#include "util/TagRegistry.h"
#include "widgets/Component.h"

namespace fuzzgraph {

inline void registerKinds() {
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

// A level in the world and an empty class of the game or interface layer.
inline std::shared_ptr<core::EntityClass> classInLevel(bool interfaceLayer) {
    registerKinds();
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
    return cls;
}

inline std::vector<std::shared_ptr<logic::Node>> nodesOf(const core::EntityClass& cls) {
    std::vector<std::shared_ptr<logic::Node>> nodes;
    if (cls.behaviorComponent)
        for (const auto& [n, _] : cls.behaviorComponent->nodes) nodes.push_back(n);
    return nodes;
}

// Writes every bundle's contents, places an object of the class, runs three
// frames of it and sends a signal into every input of every node, on the
// object and on none; then cleans everything up.
inline void runAndCleanUp(const std::shared_ptr<core::EntityClass>& cls) {
    auto world = game::World::get_instance();
    auto level = world->currentLevel;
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
    // Nodes cleaned up are let go: nothing program-wide still holds one.
    if (!logic::Node::resetOnToggleMode.empty()) __builtin_trap();
    logic::Node::cleanupAll();
    logic::hud::Label::bmLabelCache.clear();
    logic::NodeGroup::resetStatics();
    logic::NodeGroupLibrary::resetStatics();
    ui::Workbench::resetStatics();
    game::World::resetInstance();
    game::World::frame = 0;
    util::TagRegistry::resetInstance();
    // Global tags stay for a run by design: each input is a run of its own.
    logic::logic::Global::resetForTests();
    Builder::resetStatics();
    // What a frame would let go of, and none runs here: the widgets waiting to
    // be drawn, timers nobody is left to hear, and the frame listeners' list
    // (pruned as a frame is sent out).
    widgets::Component::resetQueue();
    display::Timer::stopAll();
    display::EventDispatcher::broadcast(display::Event(display::Event::EXIT_FRAME));
}

}  // namespace fuzzgraph
