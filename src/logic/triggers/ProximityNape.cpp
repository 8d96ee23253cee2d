/*
 * Asks the space of the level's NapeSim for bodies around an entity and reports the position of
 * those that belong to a target. trigger runs the query, picks a match and hands it over in
 * targetObject. evaluate checks that pick, stores the frame under the entity's id and sends the
 * outputs. Without a NapeSim that has a space, the check ends with nothing reported.
 */
#include "logic/triggers/ProximityNape.h"

#include <climits>
#include <cmath>

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/IPhysics.h"
#include "game/Level.h"
#include "game/World.h"
#include "physics/Body.h"
#include "physics/Space.h"
#include "sim/CollisionMerger.h"
#include "sim/NapeSim.h"
#include "appstate/Grid.h"
#include "util/Log.h"

namespace logic::triggers {

namespace {
using P = ProximityNape;
constexpr std::array<Node::Setting, 2> extraRows = {flagRow<P, &P::contains>("contains"),
                                                    intRow<P, &P::shape>("shape")};
// Ten rows in each table, the eight shared ones and then the two above. Nodes keep a span over the
// reading table, so it must stay at namespace scope.
constexpr auto napeWriteRows = ProximityBase::rows(false, extraRows);
constexpr auto napeReadRows = ProximityBase::rows(true, extraRows);
}  // namespace

std::shared_ptr<ProximityNape> ProximityNape::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<ProximityNape>(cls);
    n->build(PATH, record, napeWriteRows, napeReadRows);
    return n;
}

int32_t ProximityNape::set_targetEntityId(int32_t id) {
    // An id of 0 means no target object, so there is nothing to enter for it.
    if (id > 0) sim::CollisionMerger::blacklistedEntityIds[id] = true;
    return ProximityBase::set_targetEntityId(id);
}

bool ProximityNape::validateTarget(const EntityPtr& entity) const {
    // The query is centred on the entity and may return its own body, so the entity itself is
    // refused as a target.
    return targetObject && targetObject != entity && targetObject->physics;
}

bool ProximityNape::matchesFound(const core::Entity& entity) const {
    if (!entity.entityClass) return false;
    return (targetEntityId > 0 && entity.get_id() == targetEntityId) || ofTargetClass(entity);
}

void ProximityNape::trigger(const EntityPtr& entity, double) {
    targetObject.reset();
    if (!entity) return;
    auto mark = triggered.find(entity->get_id());
    auto lastReport = mark == triggered.end() ? std::nullopt : std::optional<int32_t>(mark->second);
    // An object reported once is passed over untimed; from here on the check
    // is one timed step, closed on every way out, so that the performance
    // overlay counts a check that finds nothing too.
    if (once && lastReport) return;
    startProfile();
    if (holdsOff(lastReport)) return endProfile();
    bodyList.clear();
    auto o = entity->get_fastOrigin();
    auto level = game::World::get_instance()->currentLevel;
    auto sim = level ? std::dynamic_pointer_cast<sim::NapeSim>(level->simulator) : nullptr;
    if (!sim || !sim->space) return endProfile();
    double t = threshold;
    if (shape == BOX_PROXIMITY) {
        // With the origin at (100, 50) and a threshold of 32, the box starts at (68, 18) and is 64
        // on a side. It reaches about 45 toward its corners, where the circle stays at 32.
        sampleAABB = physics::AABB(o.x - t, o.y - t, 2 * t, 2 * t);
        sim->space->bodiesInAABB(sampleAABB, contains, true, bodyList);
    } else if (shape == CIRCLE_PROXIMITY) {
        sim->space->bodiesInCircle(physics::Vec2{o.x, o.y}, t, contains, bodyList);
    } else {
        LOG("ERROR - unknown proximity shape found:", shape);
    }
    double best = INT_MAX;
    // A signal sent from the loop may run trigger again, which clears bodyList, so the loop walks
    // its own copy.
    auto bodies = bodyList;
    for (const auto& body : bodies) {
        auto found = body ? sim::NapeSim::entityOf(*body) : nullptr;
        if (!found || !matchesFound(*found)) continue;
        // With a target object set, the first match ends the search whatever the mode flags say.
        if (firstObject || targetEntityId > 0) {
            targetObject = found;
            evaluate(entity, 0, 1.0, std::nullopt, nullptr);
            return endProfile();
        }
        if (nearestOnly) {
            auto f = found->get_fastOrigin();
            // This distance only ranks the matches; the query has already settled who is near
            // enough.
            double d = std::sqrt((o.x - f.x) * (o.x - f.x) + (o.y - f.y) * (o.y - f.y));
            if (d < best) {
                targetObject = found;
                best = d;
            }
        } else if (allObjects) {
            targetObject = found;
            evaluate(entity, 0, 1.0, std::nullopt, nullptr);
        }
    }
    if (nearestOnly && targetObject) evaluate(entity, 0, 1.0, std::nullopt, nullptr);
    endProfile();
}

void ProximityNape::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    if (!validateTarget(entity)) return;
    Node::evaluate(entity, index, value, text, list);
    // Stamped after the target is accepted, so a refused one leaves no mark, and before the
    // outputs, so that with once or a delay a signal looping back is held off.
    triggered[entity->get_id()] = game::World::frame;
    auto target = targetObject;
    auto pos = target->physics->get_pos();
    evaluateOutputs(entity, 0, std::trunc(pos.x) + 0.0, std::nullopt, nullptr);
    // The signal from "x" may have changed the target.
    if (validateTarget(entity) && targetObject->physics) {
        // Read again so that y follows the target as it is now. If the signal from x left no valid
        // target, y is not sent.
        pos = targetObject->physics->get_pos();
        evaluateOutputs(entity, 1, std::trunc(pos.y) + 0.0, std::nullopt, nullptr);
    }
}

// Clearing the marks is enough, since the bodies are queried anew by each check that gets that
// far.
void ProximityNape::reset(bool) { triggered.clear(); }

void ProximityNape::resetEntity(const EntityPtr& entity) {
    if (entity) triggered.erase(entity->get_id());
}

void ProximityNape::cleanup(Json* removedNodes, Json* removedLinks) {
    Node::cleanup(removedNodes, removedLinks);
    Grid::set_proximitySize(0);
}

}  // namespace logic::triggers
