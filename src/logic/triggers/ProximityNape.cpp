#include "logic/triggers/ProximityNape.h"

#include <climits>
#include <cmath>

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/IPhysics.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/triggers/SettingRows.h"
#include "physics/Body.h"
#include "physics/Space.h"
#include "sim/CollisionMerger.h"
#include "sim/NapeSim.h"
#include "ui/Grid.h"
#include "util/Log.h"

namespace logic::triggers {

namespace {
using P = ProximityNape;
const Node::Setting classRow = {
    "targetClassId", [](const Node& n) { return Node::Json(static_cast<const P&>(n).targetClassId); },
    [](Node& n, const Node::Json& v) { static_cast<P&>(n).set_targetClassId(util::loose::toInt(v)); }};
const Node::Setting entityRow = {
    "targetEntityId", [](const Node& n) { return Node::Json(static_cast<const P&>(n).targetEntityId); },
    [](Node& n, const Node::Json& v) { static_cast<P&>(n).set_targetEntityId(util::loose::toInt(v)); }};

// Written in this order.
const Node::Setting settings[] = {
    entityRow,
    intRow<P, &P::threshold>("threshold"),
    flagRow<P, &P::once>("once"),
    classRow,
    flagRow<P, &P::nearestOnly>("nearestOnly"),
    intRow<P, &P::delay>("delay"),
    flagRow<P, &P::firstObject>("firstObject"),
    flagRow<P, &P::allObjects>("allObjects"),
    flagRow<P, &P::contains>("contains"),
    intRow<P, &P::shape>("shape"),
};
// Read with the class before the object: setting the class clears the object.
const Node::Setting readOrder[] = {
    classRow,
    entityRow,
    intRow<P, &P::threshold>("threshold"),
    flagRow<P, &P::once>("once"),
    flagRow<P, &P::nearestOnly>("nearestOnly"),
    intRow<P, &P::delay>("delay"),
    flagRow<P, &P::firstObject>("firstObject"),
    flagRow<P, &P::allObjects>("allObjects"),
    flagRow<P, &P::contains>("contains"),
    intRow<P, &P::shape>("shape"),
};

std::shared_ptr<core::EntityClass> classById(int32_t id) {
    auto world = game::World::get_instance();
    return world->library ? world->library->byId(id) : nullptr;
}
}  // namespace

std::shared_ptr<ProximityNape> ProximityNape::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<ProximityNape>(cls);
    n->name = "Proximity";
    n->outputNames = {"x", "y"};
    n->iconName = "proximity.png";
    n->behaviorType = PATH;
    n->setup(record, 0, 2);
    n->isTrigger = true;
    n->serializable(nullptr, settings);
    applyRecord(*n, record, readOrder);
    resetOnToggleMode[n] = true;
    n->updateStatus();
    if (!n->firstObject && !n->nearestOnly && !n->allObjects) {
        LOG("Missing Prox state - default to firstObject");
        n->firstObject = true;
    }
    return n;
}

int32_t ProximityNape::set_targetClassId(int32_t id) {
    targetEntityId = 0;
    targetClassId = id;
    updateStatus();
    return id;
}

int32_t ProximityNape::set_targetEntityId(int32_t id) {
    targetEntityId = id;
    // The target keeps a body of its own, which the query can find.
    if (id > 0) sim::CollisionMerger::blacklistedEntityIds[id] = true;
    updateStatus();
    return id;
}

void ProximityNape::updateStatus() {
    if (auto cls = classById(targetClassId)) status = cls->get_name().value_or("");
}

bool ProximityNape::validateTarget(const EntityPtr& entity) const {
    return targetObject && targetObject != entity && targetObject->physics;
}

void ProximityNape::trigger(const EntityPtr& entity, double) {
    targetObject.reset();
    if (!entity) return;
    auto mark = triggered.find(entity->get_id());
    if (once && mark != triggered.end()) return;
    if (!once && mark != triggered.end() && delay > 0 && game::World::frame - mark->second < delay) return;
    bodyList.clear();
    auto o = entity->get_fastOrigin();
    auto level = game::World::get_instance()->currentLevel;
    auto sim = level ? std::dynamic_pointer_cast<sim::NapeSim>(level->simulator) : nullptr;
    if (!sim || !sim->space) return;
    double t = threshold;
    if (shape == BOX_PROXIMITY) {
        sampleAABB = physics::AABB(o.x - t, o.y - t, 2 * t, 2 * t);
        sim->space->bodiesInAABB(sampleAABB, contains, true, bodyList);
    } else if (shape == CIRCLE_PROXIMITY) {
        sim->space->bodiesInCircle(physics::Vec2{o.x, o.y}, t, contains, bodyList);
    } else {
        LOG("ERROR - unknown proximity shape found:", shape);
    }
    double best = INT_MAX;
    auto bodies = bodyList;
    for (const auto& body : bodies) {
        auto found = body ? sim::NapeSim::entityOf(*body) : nullptr;
        if (!found || !found->entityClass) continue;
        bool match = targetEntityId > 0 ? found->get_id() == targetEntityId
                                        : targetClassId > 0 && (found->entityClass->get_id() == targetClassId ||
                                                                found->entityClass->inheritsFrom(targetClassId));
        if (!match) continue;
        if (firstObject || targetEntityId > 0) {
            targetObject = found;
            evaluate(entity, 0, 1.0, std::nullopt, nullptr);
            return;
        }
        if (nearestOnly) {
            auto f = found->get_fastOrigin();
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
}

void ProximityNape::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    if (!validateTarget(entity)) return;
    Node::evaluate(entity, index, value, text, list);
    triggered[entity->get_id()] = game::World::frame;
    auto target = targetObject;
    auto pos = target->physics->get_pos();
    evaluateOutputs(entity, 0, std::trunc(pos.x) + 0.0, std::nullopt, nullptr);
    // The signal from "x" may have changed the target.
    if (validateTarget(entity) && targetObject->physics) {
        pos = targetObject->physics->get_pos();
        evaluateOutputs(entity, 1, std::trunc(pos.y) + 0.0, std::nullopt, nullptr);
    }
}

void ProximityNape::reset(bool) { triggered.clear(); }

void ProximityNape::resetEntity(const EntityPtr& entity) {
    if (entity) triggered.erase(entity->get_id());
}

void ProximityNape::cleanup(Json* removedNodes, Json* removedLinks) {
    Node::cleanup(removedNodes, removedLinks);
    Grid::set_proximitySize(0);
}

}  // namespace logic::triggers
