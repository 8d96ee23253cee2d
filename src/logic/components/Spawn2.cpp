/*
 * Creates objects of a chosen class for the evaluating object, subject to the class's replication
 * policy. Position inputs are kept per object in spawnPositions; the spawn input resolves the
 * class, checks the policy, builds and inserts the new object, announces it and then tells the
 * multiplayer side. The class is held weakly with its id beside it, so fixupClass() can look it up
 * again. Everything made is listed in spawned, which onDespawn() and reset() keep up to date.
 */
#include "logic/components/Spawn2.h"

#include <algorithm>

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "events/DespawnEvent.h"
#include "events/SpawnEvent.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/components/Rows.h"
#include "server/MultiplayerController.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "util/UUID.h"

namespace logic::components {

namespace {
Node::Json getSpawn2Class(const Node& n) { return static_cast<const Spawn2&>(n).get_entityClassId(); }
void setSpawn2Class(Node& n, const Node::Json& v) { static_cast<Spawn2&>(n).set_entityClassId(util::loose::toInt(v)); }
const Node::Setting spawn2Settings[] = {
    {"entityClassId", &getSpawn2Class, &setSpawn2Class}, intRow<Spawn2, &Spawn2::spawnX>("spawnX"), intRow<Spawn2, &Spawn2::spawnY>("spawnY")};

std::string spawnClassText(const std::shared_ptr<core::EntityClass>& c) { return c ? c->toString() : "null"; }
}  // namespace

std::shared_ptr<Spawn2> Spawn2::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Spawn2>(cls);
    n->name = "Spawn";
    n->iconName = "magic_wand_2.png";
    n->behaviorType = PATH;
    n->passIndices = {false, false, true};
    n->inputNames = {"x", "y", "spawn"};
    n->outputNames = {"out"};
    n->setup(record, 3, 1);
    n->serializable(record, spawn2Settings);
    resetOnToggleMode[n] = true;
    return n;
}

// An id of 0 or below is refused and the present class stays; readSettings() does the clearing
// instead. An id the library does not know is still stored, so that a later lookup can succeed
// once the class has been loaded.
int32_t Spawn2::set_entityClassId(int32_t id) {
    if (id <= 0) {
        LOG("ERROR: attempt to set entityClassId to 0");
        return id;
    }
    _entityClassId = id;
    auto library = game::World::get_instance()->library;
    auto found = library ? library->byId(id) : nullptr;
    spawnClass = found;
    if (found) {
        set_status(found->get_name().value_or(""));
    } else {
        LOG("WARN: no spawn class found (possibly from load order)");
        set_status("none");
    }
    return id;
}

// Since the setter refuses ids of 0 or below, reading a record without a class into a node that
// has class 7 would leave 7 in place. This clears the id, the pointer and the status in that case,
// and returns early when the record names a class or there is nothing to clear.
void Spawn2::readSettings(const Json& record) {
    Node::readSettings(record);
    auto it = record.is_object() ? record.find("entityClassId") : record.end();
    if (_entityClassId <= 0 || (it != record.end() && util::loose::toInt(*it) > 0)) return;
    _entityClassId = 0;
    spawnClass.reset();
    set_status("");
}

// Runs at each evaluation and costs one check while the class is alive. With no id chosen, the
// setter refuses the 0 and the pointer stays empty.
void Spawn2::fixupClass() {
    if (!spawnClass.expired()) return;
    LOG("Attempt to fixup missing EntityClass Spawner..");
    set_entityClassId(_entityClassId);
    if (!spawnClass.expired()) LOG("Spawn class fixup SUCCESS!");
}

void Spawn2::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    fixupClass();
    if (!entity) {
        endProfile();
        return;
    }
    if (index == 0 || index == 1) {
        auto it = spawnPositions.find(entity);
        // The first position signal starts from the settings, so with spawnX 10 and spawnY 20 an
        // arriving x of 50 stores (50, 20).
        if (it == spawnPositions.end())
            it = spawnPositions.emplace(entity, math::Vector2D{double(spawnX), double(spawnY)}).first;
        (index == 0 ? it->second.x : it->second.y) = value.value_or(0.0);
        endProfile();
        return;
    }
    if (index != 2) {
        endProfile();
        return;
    }
    // The locked pointer keeps the class alive until the end of the call, through the insert and
    // the event.
    auto cls = spawnClass.lock();
    if (!cls) {
        LOG("no entity class to spawn");
        endProfile();
        return;
    }
    auto world = game::World::get_instance();
    auto mp = world->multiplayer;
    bool connected = mp && mp->peerController;
    double v = value.value_or(0.0);
    // Policy 1 needs a connection and creates the object on the host; another peer sends a request
    // and its output stays silent. Policy 2 needs the evaluating object to be a pawn that belongs
    // to this machine. Other values spawn without a condition.
    switch (cls->get_replicationPolicy()) {
        case 1:
            if (!connected) {
                endProfile();
                return;
            }
            if (!mp->isHost()) {
                LOG("Skip spawing shared objects on peer");
                mp->requestSpawnFromHost(cls->get_id(), spawnX, spawnY, util::toInt32Checked(v));
                endProfile();
                return;
            }
            break;
        case 2:
            if (!entity->get_isPawn()) {
                LOG("ERROR: pawn class", spawnClassText(cls), " cannot be spawned by non-pawn entity:",
                    entity->toString());
                endProfile();
                return;
            }
            if (!entity->isMine) {
                LOG("NOTICE: pawn class", spawnClassText(cls), " won't be spawned by non-local pawn:",
                    entity->toString());
                endProfile();
                return;
            }
            break;
        default: break;
    }
    math::Vector2D at{double(spawnX), double(spawnY)};
    if (auto it = spawnPositions.find(entity); it != spawnPositions.end()) at = it->second;
    int32_t x = util::toInt32Checked(at.x), y = util::toInt32Checked(at.y);
    auto level = world->get_level();
    // With no level nothing is made, so past the check below level is known to be set.
    auto made = level ? cls->createEntity(x, y, true) : nullptr;
    if (!made) {
        endProfile();
        return;
    }
    made->set_id(util::UUID::nextTransientId());
    // Id, start value and node reference are in place before the insert, so code that runs during
    // the insert or the spawn event finds them.
    made->startValue = v;
    if (made->nodeRefs) made->nodeRefs->push_back(shared_from_this());
    level->insert(made);
    events::SpawnEvent event(made);
    cls->dispatchEvent(event);
    spawned.push_back(made);
    // Read again because the insert and the event have run other code since the first read.
    mp = world->multiplayer;
    if (mp && cls->networkEnabled && mp->peerController) {
        if (made->get_isPawn()) {
            // A new pawn takes its ownership from the object that spawned it; under policy 2 that
            // is always a local one.
            made->isMine = entity->isMine;
            mp->dynamicPawnSpawn(made, x, y, 0);
        } else {
            if (mp->isHost()) {
                LOG("Spawning shared object from host");
                mp->onSharedObjectSpawn(made, 0);
            }
            made->updateNetworking();
        }
    }
    evaluateOutputs(entity, 0, value, text, list);
}

void Spawn2::onDespawn(const EntityPtr& entity) {
    auto it = std::find(spawned.begin(), spawned.end(), entity);
    if (it != spawned.end()) spawned.erase(it);
}

// Takes one spawned object out of its level, announces the despawn and cleans it up. It does not
// touch the spawned list itself; onDespawn() and reset() do that.
void Spawn2::resetEntity(const EntityPtr& entity) {
    if (!entity || !entity->entityClass) return;
    if (std::find(spawned.begin(), spawned.end(), entity) == spawned.end()) {
        LOG("Ignore spawn reset for non-spawned entity");
        return;
    }
    auto cls = entity->entityClass;
    if (auto level = game::World::get_instance()->get_level()) level->removeEntity(entity);
    events::DespawnEvent event(entity);
    cls->dispatchEvent(event);
    entity->cleanup();
}

void Spawn2::reset(bool) {
    LOG("spawn reset");
    // A copy is walked because onDespawn() erases from spawned, which would upset the loop if a
    // removal led there.
    auto list = spawned;
    std::vector<EntityPtr> kept;
    for (const auto& e : list) {
        // In play, an object of a persistent class is the level's to keep,
        // not the node's to take back: a "global" one follows its player into
        // every level (the reset runs at each level's load, after it came
        // along), a "local" one is back with its level. Taking it out here
        // would lose it at its owner, with nothing told to the others. It
        // stays listed while it lives, for the editor's reset.
        if (!e->get_canReset()) {
            // If A can be reset, B cannot but has a global entry, and C has neither, A is taken
            // back, B stays listed and C is merely forgotten.
            if (game::Level::globalEntry(e)) kept.push_back(e);
            continue;
        }
        LOG("RESET SPAWNED:", e->toString());
        resetEntity(e);
    }
    spawned = std::move(kept);
    // The next position signal then starts from the settings again.
    spawnPositions.clear();
}

}  // namespace logic::components
