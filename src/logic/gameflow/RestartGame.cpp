/*
 * Restarts by clearing the objects carried across levels and naming the world's first level as the
 * current level's successor.
 */
#include "logic/gameflow/RestartGame.h"

#include "game/Level.h"
#include "game/World.h"
#include "util/Log.h"

namespace logic::gameflow {

std::shared_ptr<RestartGame> RestartGame::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<RestartGame>(cls);
    n->name = "RestartGame";
    n->inputNames = {"go"};
    n->outputNames = {"out"};
    n->passIndices = {true};
    n->iconName = "control_start_blue.png";
    n->behaviorType = PATH;
    n->setup(record, 1, 1);
    return n;
}

void RestartGame::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    auto world = game::World::get_instance();
    auto current = world->currentLevel;
    // Stands before Node::evaluate(), so a refused signal neither reaches the base class nor fires
    // "out". It also keeps a second signal from restarting again during loading.
    if (!current || current->loading || !current->get_loaded()) {
        LOG("Warning: Already restarting, refusing to do it again");
        return;
    }
    LOG("Restart!");
    Node::evaluate(entity, index, value, text, list);
    // The new game starts without the objects carried across levels.
    game::Level::resetGlobals();
    // front() on an empty list would be undefined, so a world without levels gets a null
    // successor.
    current->nextLevel = world->levels.empty() ? std::shared_ptr<game::Level>() : world->levels.front();
    evaluateOutputs(entity, 0, value, text, list);
}

}  // namespace logic::gameflow
