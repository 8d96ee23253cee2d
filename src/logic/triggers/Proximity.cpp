/*
 * Measures the distance from an entity to the candidates in targetEntityList and reports the
 * position of those near enough. gather fills the list from the level on the first check after a
 * reset, and spawn and despawn listeners on the target classes keep it current. trigger leaves its
 * pick in targetObject for evaluate, which stamps the entity in triggered; holdsOff reads that
 * stamp on the next check.
 */
#include "logic/triggers/Proximity.h"

#include <cmath>

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/IPhysics.h"
#include "events/DespawnEvent.h"
#include "events/SpawnEvent.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "appstate/Grid.h"
#include "util/Log.h"

namespace logic::triggers {

namespace {
constexpr auto writeRows = ProximityBase::rows<0>(false);
constexpr auto readRows = ProximityBase::rows<0>(true);
}  // namespace

std::shared_ptr<Proximity> Proximity::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Proximity>(cls);
    n->build(PATH, record, writeRows, readRows);
    return n;
}

void Proximity::gather() {
    auto level = game::World::get_instance()->currentLevel;
    if (level) {
        for (const auto& [_, e] : level->entities) {
            if (e && matches(*e)) targetEntityList.push_back(e);
        }
    }
    // Raised even when there was no level to scan, so the scan is not repeated until reset lowers
    // the flag.
    targetsGathered = true;
}

void Proximity::trigger(const EntityPtr& entity, double) {
    if (!entity) return;
    // The whole check is one timed step, closed on every way out: a check
    // that finds nothing is the cost the performance overlay is read for.
    startProfile();
    // Emptied first because the nearest mode tests it after the loop; an old pick left here would
    // be reported again.
    targetObject.reset();
    auto mark = triggered.find(entity);
    if (holdsOff(mark == triggered.end() ? std::nullopt : std::optional<int32_t>(mark->second))) return endProfile();
    if (!targetsGathered) gather();
    double best = 999999;
    // Half a grid cell is taken off the distance. With a cell of 32 and a threshold of 32, a
    // candidate 47 away counts as 31 and passes, while one 48 away counts as 32 and fails.
    double half = std::trunc(Grid::get_size() / 2.0);
    auto a = entity->get_fastOrigin();
    // By index with a live length: a signal may spawn objects onto the list.
    for (size_t i = 0; i < targetEntityList.size(); ++i) {
        // This copy keeps the candidate alive, and valid if the list grows or shrinks during
        // evaluate.
        auto candidate = targetEntityList[i];
        if (!candidate) continue;
        auto b = candidate->get_fastOrigin();
        double d = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)) - half;
        // Written as a negation so that a distance that is not a number is skipped as well.
        if (!(d < threshold)) continue;
        if (firstObject) {
            targetObject = candidate;
            evaluate(entity, 0, 1.0, std::nullopt, nullptr);
            return endProfile();
        }
        if (nearestOnly) {
            if (d < best) {
                targetObject = candidate;
                best = d;
            }
        } else if (allObjects) {
            targetObject = candidate;
            evaluate(entity, 0, 1.0, std::nullopt, nullptr);
        }
    }
    // The nearest can be named only after the whole list is seen: distances 20, 5 and 12 report
    // the second. On a tie the earlier candidate stays.
    if (nearestOnly && !firstObject && targetObject) evaluate(entity, 0, 1.0, std::nullopt, nullptr);
    endProfile();
}

void Proximity::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    triggered[entity] = game::World::frame;
    // A local copy, because a signal sent below may run trigger again and replace targetObject.
    auto target = targetObject;
    if (!target || target == entity) return endProfile();
    if (!target->physics) {
        LOG("Proximity target has no physics!");
        return;
    }
    Node::evaluate(entity, index, value, text, list);
    auto pos = target->physics->get_pos();
    evaluateOutputs(entity, 0, std::trunc(pos.x) + 0.0, std::nullopt, nullptr);
    evaluateOutputs(entity, 1, std::trunc(pos.y) + 0.0, std::nullopt, nullptr);
}

void Proximity::listenToTargets(bool add) {
    auto world = game::World::get_instance();
    if (!world->library || !world->library->byId(targetClassId) || targetEntityId > 0) return;
    auto me = std::static_pointer_cast<Proximity>(shared_from_this());
    for (const auto& cls : world->library->get_allFG()) {
        if (!cls || (cls->get_id() != targetClassId && !cls->inheritsFrom(targetClassId))) continue;
        // Removing before adding keeps repeated resets from stacking registrations, which would
        // put a spawned entity on the list more than once.
        cls->removeEventListener(events::SpawnEvent::SPAWNED, me, &Proximity::spawnHandler);
        cls->removeEventListener(events::DespawnEvent::DESPAWNED, me, &Proximity::despawnHandler);
        if (!add) continue;
        cls->addEventListener(events::SpawnEvent::SPAWNED, me, &Proximity::spawnHandler);
        cls->addEventListener(events::DespawnEvent::DESPAWNED, me, &Proximity::despawnHandler);
    }
}

void Proximity::reset(bool) {
    // gather appends without looking for duplicates, so the list is emptied whenever the flag is
    // lowered.
    targetEntityList.clear();
    triggered.clear();
    targetsGathered = false;
    // Once cleanup has raised leaving, a later reset takes listeners off and adds none.
    listenToTargets(!leaving);
}

void Proximity::resetEntity(const EntityPtr& entity) { triggered.erase(entity); }

void Proximity::spawnHandler(events::SpawnEvent& event) {
    if (event.entity) targetEntityList.push_back(event.entity);
}

void Proximity::despawnHandler(events::DespawnEvent& event) {
    std::erase(targetEntityList, event.entity);
}

void Proximity::cleanup(Json* removedNodes, Json* removedLinks) {
    // Stop listening to the target classes, so a removed node is not kept alive.
    leaving = true;
    listenToTargets(false);
    Node::cleanup(removedNodes, removedLinks);
    Grid::set_proximitySize(0);
}

}  // namespace logic::triggers
