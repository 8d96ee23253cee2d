#pragma once
// A loaded level as the world's current one, with a library of two networked
// classes: a shared object and a player object. Free of the test framework,
// so that the fuzzers that play a session use it too.
//
// With `sharedValues`, each class carries one shared-value node, whose id is
// sharedValueNode(class id): every object of it then holds a number that
// peers keep equal (the node registers in the network registry, which gives
// it its network index).

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "core/EntityClass.h"
#include "display/BitmapData.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/multiplayer/SharedValue.h"
#include "model/BehaviorComponent.h"

namespace test {

// The id of the shared-value node of the class: the same on every peer.
inline std::string sharedValueNode(int32_t classId) {
    char id[24];
    std::snprintf(id, sizeof id, "00000000%08x", static_cast<unsigned>(classId));
    return id;
}

inline std::shared_ptr<game::Level> networkedLevel(int32_t levelId, int32_t crateClass, int32_t heroClass,
                                                   bool sharedValues = false) {
    auto world = game::World::get_instance();
    auto level = std::make_shared<game::Level>(levelId);
    level->_loaded = true;
    world->currentLevel = level;
    world->levels = {level};
    game::World::currentLevelId = levelId;
    world->library = std::make_shared<game::Library>();
    for (int32_t policy : {1, 2}) {
        auto cls = core::EntityClass::create(std::make_shared<display::BitmapData>(8, 8, true, 0xFF00FF00), 1);
        cls->set_id(policy == 2 ? heroClass : crateClass);
        cls->set_name(policy == 2 ? "Hero" : "Crate");
        cls->networkEnabled = true;
        cls->set_replicationPolicy(policy);
        if (sharedValues) {
            cls->behaviorComponent = std::make_shared<model::BehaviorComponent>(cls);
            logic::Node::Json record = {{"inputCount", 2}, {"outputCount", 1}, {"name", "Shared"},
                                        {"uuid", sharedValueNode(cls->get_id())}};
            auto node = logic::multiplayer::SharedValue::create(cls, &record);
            cls->behaviorComponent->nodes[node] = true;
        }
        world->library->insert(cls);
    }
    return level;
}

}  // namespace test
