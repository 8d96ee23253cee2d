/*
 * Creates objects of a chosen class at one position shared by the whole node. The position starts
 * from the spawnX and spawnY settings, is moved by the second and third inputs and returns to the
 * settings on reset(). Class lookup and the spawned list are inherited from Spawn2, while
 * evaluation and both resets are its own.
 */
#include "logic/components/Spawn.h"

#include <algorithm>

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "events/DespawnEvent.h"
#include "events/SpawnEvent.h"
#include "game/Level.h"
#include "game/World.h"
#include "logic/components/Rows.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "util/UUID.h"

namespace logic::components {

namespace {
Node::Json getSpawnClass(const Node& n) { return static_cast<const Spawn&>(n).get_entityClassId(); }
void setSpawnClass(Node& n, const Node::Json& v) { static_cast<Spawn&>(n).set_entityClassId(util::loose::toInt(v)); }
// The coordinate rows name Spawn2 because the fields are declared there, and a pointer to them has
// that class in its type.
const Node::Setting spawnSettings[] = {{"entityClassId", &getSpawnClass, &setSpawnClass},
                                  intRow<Spawn2, &Spawn2::spawnX>("spawnX"),
                                  intRow<Spawn2, &Spawn2::spawnY>("spawnY")};
}  // namespace

std::shared_ptr<Spawn> Spawn::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Spawn>(cls);
    n->name = "Spawn";
    n->iconName = "magic_wand_2.png";
    n->behaviorType = PATH;
    n->passIndices = {true, false, false};
    n->inputNames = {"spawn", "x", "y"};
    n->outputNames = {"out"};
    n->setup(record, 3, 1);
    n->serializable(record, spawnSettings);
    // Has to follow serializable(), or it would copy the default coordinates instead of the loaded
    // ones.
    n->spawnPosition = {double(n->spawnX), double(n->spawnY)};
    resetOnToggleMode[n] = true;
    return n;
}

void Spawn::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    fixupClass();
    // Handled before the object check, so a position signal counts even without an object. A null
    // value sets 0.
    if (index == 1 || index == 2) {
        (index == 1 ? spawnPosition.x : spawnPosition.y) = value.value_or(0.0);
        endProfile();
        return;
    }
    if (index != 0 || !entity) {
        endProfile();
        return;
    }
    auto cls = spawnClass.lock();
    if (!cls) {
        LOG("no entity class to spawn");
        endProfile();
        return;
    }
    auto level = game::World::get_instance()->get_level();
    auto made = level ? cls->createEntity(util::toInt32Checked(spawnPosition.x),
                                                 util::toInt32Checked(spawnPosition.y), false)
                      : nullptr;
    if (!made) {
        endProfile();
        return;
    }
    // The id is set before the insert, so the level and the event's listeners see the final one.
    made->set_id(util::UUID::nextTransientId());
    level->insert(made);
    events::SpawnEvent event(made);
    cls->dispatchEvent(event);
    spawned.push_back(made);
    LOG("...new spawn created ");
    evaluateOutputs(entity, 0, value, text, list);
}

// Ignores objects this node did not spawn. The entry stays in the list; reset() is what removes
// it.
void Spawn::resetEntity(const EntityPtr& entity) {
    if (!entity || std::find(spawned.begin(), spawned.end(), entity) == spawned.end()) return;
    auto level = game::World::get_instance()->get_level();
    if (level && entity->entityClass) level->removeEntity(entity);
    if (auto cls = entity->entityClass) {
        events::DespawnEvent event(entity);
        cls->dispatchEvent(event);
        entity->reset(false);
    }
}

void Spawn::reset(bool) {
    while (!spawned.empty()) {
        // Called before the pop, since resetEntity() does nothing for an object that is no longer
        // listed.
        resetEntity(spawned.back());
        spawned.pop_back();
    }
    spawnPosition = {double(spawnX), double(spawnY)};
}

}  // namespace logic::components
