#pragma once
// A loaded level as the world's current one, with a library of two networked
// classes: a shared object and a player object. Free of the test framework,
// so that the fuzzers that play a session use it too.

#include <cstdint>
#include <memory>

#include "core/EntityClass.h"
#include "display/BitmapData.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"

namespace test {

inline std::shared_ptr<game::Level> networkedLevel(int32_t levelId, int32_t crateClass, int32_t heroClass) {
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
        world->library->insert(cls);
    }
    return level;
}

}  // namespace test
