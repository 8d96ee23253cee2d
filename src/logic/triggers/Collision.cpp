/*
 * Carries a physics contact to the "hit" output. Listeners on the level's physics space call
 * onCollide, which works out a side code and hands the pair to the object; trigger later looks for
 * matches in the object's collision records and passes them to evaluate, where the side filter has
 * the last word. reset registers the wanted targets with the owner class and rebuilds the
 * listeners, and cleanup takes them out for good. The setters, create and reset all run syncState,
 * which keeps the two target ids and collideWithEntity in step.
 */
#include "logic/triggers/Collision.h"

#include <cmath>

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/IPhysics.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/triggers/SettingRows.h"
#include "physics/Body.h"
#include "physics/InteractionListener.h"
#include "physics/Space.h"
#include "sim/CollisionListenerRegistry.h"
#include "sim/CollisionMerger.h"
#include "sim/NapeSim.h"
#include "util/Log.h"

namespace logic::triggers {

namespace {
// The class id has to be read before the entity id: while targetClassId is still 0, syncState puts
// targetEntityId back to 0, so an entity id of 7 read first would be lost.
const Node::Setting readOrder[] = {
    {"targetClassId", [](const Node& n) { return Node::Json(static_cast<const Collision&>(n).targetClassId); },
     [](Node& n, const Node::Json& v) { static_cast<Collision&>(n).set_targetClassId(util::loose::toInt(v)); }},
    {"targetEntityId", [](const Node& n) { return Node::Json(static_cast<const Collision&>(n).targetEntityId); },
     [](Node& n, const Node::Json& v) { static_cast<Collision&>(n).set_targetEntityId(util::loose::toInt(v)); }},
    intRow<Collision, &Collision::collisionFilter>("collisionFilter"),
    flagRow<Collision, &Collision::collideWithEntity>("collideWithEntity"),
    intRow<Collision, &Collision::delay>("delay"),
};

// Null without a level, or when its simulator is not a NapeSim; callers must test the result.
std::shared_ptr<sim::NapeSim> levelSim() {
    auto level = game::World::get_instance()->currentLevel;
    return level ? std::dynamic_pointer_cast<sim::NapeSim>(level->simulator) : nullptr;
}

std::shared_ptr<core::EntityClass> classById(int32_t id) {
    auto world = game::World::get_instance();
    return world->library ? world->library->byId(id) : nullptr;
}
}  // namespace

std::shared_ptr<Collision> Collision::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Collision>(cls);
    n->name = "Collision";
    n->outputNames = {"hit"};
    n->iconName = "collide.png";
    n->behaviorType = PATH;
    n->setup(record, 0, 1);
    n->isTrigger = true;
    resetOnToggleMode[n] = true;
    n->serializable(record, readOrder);
    // The rows may have set collideWithEntity from the record, so it is derived again from the two
    // ids.
    n->syncState();
    return n;
}

int32_t Collision::set_targetClassId(int32_t id) {
    targetClassId = id;
    syncState();
    return id;
}

int32_t Collision::set_targetEntityId(int32_t id) {
    targetEntityId = id;
    syncState();
    return id;
}

void Collision::validate() {
    auto cls = entityClass.lock();
    if (cls && !cls->collides)
        errorMessage = "This object has disabled collisions, so Collision will not trigger";
    else
        errorMessage.reset();
}

// An entity target counts only together with a class. With a class id below 1 the entity id is
// dropped and the status reads "Any"; with both ids set, collideWithEntity becomes true and the
// object's name replaces the class name as status, provided the object is in the current level.
void Collision::syncState() {
    LOG("syncState - class:", targetClassId, " entity:", targetEntityId);
    if (targetEntityId > 0) sim::CollisionMerger::blacklistedEntityIds[targetEntityId] = true;
    if (targetClassId >= 1) {
        if (auto cls = classById(targetClassId)) set_status(cls->get_name().value_or(""));
    } else {
        targetEntityId = 0;
        collideWithEntity = false;
        set_status("Any");
    }
    if (targetEntityId >= 1) {
        collideWithEntity = targetClassId >= 1;
        auto level = game::World::get_instance()->currentLevel;
        if (collideWithEntity && level)
            for (const auto& [_, e] : level->entities)
                if (e && e->get_id() == targetEntityId) set_status(e->name);
    } else {
        collideWithEntity = false;
    }
}

// Registers a class and all its descendants with the owner, depth first. The false marks a class
// id; reset passes true when the id is that of a placed object.
void Collision::addCollisionTargetRecursive(const std::shared_ptr<core::EntityClass>& cls) {
    if (!cls) return;
    if (auto owner = entityClass.lock()) owner->addCollisionTarget(cls->get_id(), false);
    if (cls->children)
        for (const auto& child : *cls->children) addCollisionTargetRecursive(child);
}

void Collision::removeListeners() {
    auto sim = levelSim();
    if (sim && sim->space)
        for (const auto& l : collisionListeners) sim->space->removeListener(l);
    collisionListeners.clear();
}

void Collision::listen(const physics::CbType& a, const physics::CbType& b) {
    auto sim = levelSim();
    if (!sim || !sim->space) return;
    // The node owns the listener and the listener owns this callback, so a strong pointer here
    // would form a cycle and keep the node alive.
    std::weak_ptr<Collision> weak = std::static_pointer_cast<Collision>(shared_from_this());
    // Sensor contacts come too, so that sensors report their side by position.
    auto listener = physics::InteractionListener::create(
        physics::CbEvent::BEGIN, physics::InteractionType::ANY, a, b, [weak](const physics::InteractionCallback& cb) {
            if (auto me = weak.lock()) me->onCollide(cb);
        });
    sim->space->addListener(listener);
    collisionListeners.push_back(listener);
}

// Pairs the owner class and each of its descendants with the one target type. An owner with two
// childless children gets three listeners.
void Collision::addListenersForChildren(const std::shared_ptr<core::EntityClass>& cls,
                                        const std::shared_ptr<core::EntityClass>& target) {
    if (!cls || !target) return;
    if (cls->children)
        for (const auto& child : *cls->children) addListenersForChildren(child, target);
    listen(cls->collisionType, target->collisionType);
}

void Collision::reset(bool editing) {
    syncState();
    auto owner = entityClass.lock();
    // Targets and listeners are set up for play only, and not in the reset that cleanup causes.
    if (!editing && owner && !leaving) {
        if (collideWithEntity) {
            owner->addCollisionTarget(targetEntityId, true);
        } else if (targetClassId != 0) {
            auto target = classById(targetClassId);
            if (!target)
                LOG("ERROR!! unable to find entity class for collision target:'", targetClassId, "'");
            else
                addCollisionTargetRecursive(target->findRoot());
        } else {
            owner->addCollisionTarget(0, false);
        }
        auto level = game::World::get_instance()->currentLevel;
        if (level) {
            // Old listeners go first; otherwise a second reset would leave two listeners for the
            // same pair.
            removeListeners();
            physics::CbType second = sim::NapeSim::collisionAny;
            bool done = false;
            if (collideWithEntity) {
                auto registry = sim::CollisionListenerRegistry::get_instance();
                // A chosen object has its own callback type, shared through the registry. When the
                // type is new, an object already in the level must be given it here, or the
                // listener would have nothing to match.
                if (auto type = registry->collisionTypeForEntityId(targetEntityId)) {
                    second = *type;
                } else {
                    second = registry->register_(targetEntityId);
                    for (const auto& [_, e] : level->entities)
                        if (e && e->get_id() == targetEntityId && e->physics) e->physics->addCbType(second);
                }
            } else if (targetClassId > 0) {
                if (auto target = classById(targetClassId)) {
                    addListenersForChildren(owner, target);
                    // Class pairs are installed, so the single listener below, built from the
                    // owner's type and second, is not needed.
                    done = true;
                } else {
                    LOG("ERROR!! unable to find entity class for Nape collision:'", targetClassId, "'");
                }
            }
            if (!done) listen(owner->collisionType, second);
        }
    }
    // Frames noted in an earlier run must not hold back the first hits of the next one.
    states.clear();
    Node::reset(editing);
}

void Collision::cleanup(Json* removedNodes, Json* removedLinks) {
    // The base clean-up resets the node, which must not listen again.
    leaving = true;
    removeListeners();
    Node::cleanup(removedNodes, removedLinks);
}

void Collision::onCollide(const physics::InteractionCallback& cb) {
    auto self = cb.int1 ? sim::NapeSim::entityOf(*cb.int1) : nullptr;
    auto other = cb.int2 ? sim::NapeSim::entityOf(*cb.int2) : nullptr;
    if (!self || !other || !self->entityClass || !other->entityClass) {
        LOG("Error - onCollide called on cleaned object, reject");
        return;
    }
    if (!(self->entityClass->collisionFilter > 20 && other->entityClass->collisionFilter > 20)) {
        if (cb.arbiters.empty()) {
            LOG("[WARNING] in collision callback: empty arbiter list!");
            return;
        }
        // The first arbiter alone decides the side. The larger part of its normal picks the axis,
        // a tie counting as horizontal: (0.6, -0.8) gives 1, (-1, 0) gives 4.
        const auto& arb = cb.arbiters.front();
        if (arb.isCollisionArbiter()) {
            double nx = arb.normal.x, ny = arb.normal.y;
            if (std::fabs(nx) >= std::fabs(ny))
                ordinal = nx < 0 ? 4 : 2;
            else
                ordinal = ny < 0 ? 1 : 3;
        } else {
            // Without a collision arbiter there is no normal to use, so the direction from self to
            // other replaces it, with the signs read the other way round. An offset of (30, 10)
            // scales to about (0.95, 0.32) and gives 4. Objects at the same position skip the
            // division and end up with 2.
            auto pos = [](const std::shared_ptr<core::Entity>& e) {
                if (e->physics) return e->physics->get_fastPos();
                return e->get_origin();
            };
            auto p = pos(self);
            auto q = pos(other);
            double dx = q.x - p.x, dy = q.y - p.y;
            double len = std::sqrt(dx * dx + dy * dy);
            if (len > 0) {
                dx /= len;
                dy /= len;
            }
            if (std::fabs(dx) >= std::fabs(dy))
                ordinal = dx > 0 ? 4 : 2;
            else
                ordinal = dy > 0 ? 1 : 3;
        }
    }
    self->collide(other, ordinal);
}

void Collision::trigger(const EntityPtr& entity, double) {
    if (!entity || !entity->hasCollisions) return;
    int32_t frame = game::World::frame;
    // With a delay of 10 and a check noted at frame 100, frame 109 is skipped and frame 110
    // passes. The frame is stored before targets are compared, so a check that finds no match also
    // starts the wait.
    if (delay > 0) {
        auto it = states.find(entity->get_id());
        if (it != states.end() && frame - it->second < delay) return;
        states[entity->get_id()] = frame;
    }
    // Without a recorded side the value stays empty, which evaluate reads as code 0.
    auto sideOf = [&](int32_t id) -> Value {
        auto it = entity->collisionOrdinals.find(id);
        return it == entity->collisionOrdinals.end() ? Value() : Value(static_cast<double>(it->second));
    };
    // The whole check is one timed step, closed whatever the side filter decides.
    startProfile();
    if (targetClassId < 1 && targetEntityId < 1) {
        // Copies: a signal may change the object's records.
        auto contacts = entity->classCollisions;
        for (const auto& [_, other] : contacts)
            if (other) evaluate(entity, other->get_id(), sideOf(other->get_id()), std::nullopt, nullptr);
    } else if (collideWithEntity) {
        targetId = targetEntityId;
        if (entity->collidedWith(targetId)) evaluate(entity, targetId, sideOf(targetId), std::nullopt, nullptr);
    } else {
        // A class target yields at most one evaluate call per check, for the object that
        // collidedWithClass returns, while the "any" case above makes one for each recorded
        // contact.
        auto other = entity->collidedWithClass(targetClassId);
        cachedEntity = other;
        if (other) {
            targetId = other->get_id();
            LOG("collision triggered vs:", targetId);
            evaluate(entity, targetId, sideOf(targetId), std::nullopt, nullptr);
        }
    }
    endProfile();
}

void Collision::evaluate(const EntityPtr& entity, int32_t otherId, Value sideCode, const Text& text, const List& list) {
    Node::evaluate(entity, otherId, sideCode, text, list);
    // ALL is 15 and skips the side test; 14 or less means that at least one side is switched off.
    if (collisionFilter <= 14) {
        // A side filter needs both objects; a call without one (a link from another
        // node, a cleaned-up object) cannot pass it.
        if (!entity) return;
        auto it = entity->entityCollisions.find(otherId);
        auto other = it == entity->entityCollisions.end() ? nullptr : it->second;
        if (!other) return;
        int32_t code = sideCode ? static_cast<int32_t>(*sideCode) : 0;
        auto a = entity->get_fastOrigin();
        auto b = other->get_fastOrigin();
        // The code picks only the axis; the side comes from the two origins and tells where the
        // other object lies. With code 4, entity at x 100 and other at x 60, side is LEFT (4): a
        // filter of 5 (TOP and LEFT) lets it pass, a filter of 3 stops it. Equal x counts as
        // RIGHT, equal y as BOTTOM.
        int32_t side;
        if (code == 2 || code == 4)
            side = a.x > b.x ? LEFT : RIGHT;
        else
            side = a.y <= b.y ? BOTTOM : TOP;
        if ((collisionFilter & side) == 0) return;
    }
    // The other object's id and the side code are not passed on; linked nodes receive the entity
    // and 1.0 from output 0.
    evaluateOutputs(entity, 0, 1.0, std::nullopt, nullptr);
}

}  // namespace logic::triggers
