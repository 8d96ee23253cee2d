/*
 * Holds the setup, target choice and waiting rule that the proximity triggers build on. build
 * fills the node from its record, and the target setters keep the class and object ids consistent
 * and refresh the status. The static accessors at the end send loaded values through those same
 * setters, so loading has the same side effects as a direct call.
 */
#include "logic/triggers/ProximityBase.h"

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "game/Library.h"
#include "game/World.h"
#include "util/Log.h"
#include "util/LooseJson.h"

namespace logic::triggers {

void ProximityBase::build(const char* path, const Json* record, std::span<const Setting> write,
                          std::span<const Setting> read) {
    name = "Proximity";
    outputNames = {"x", "y"};
    iconName = "proximity.png";
    behaviorType = path;
    setup(record, 0, 2);
    isTrigger = true;
    // A span does not own its rows, so the caller's array must outlive the node.
    readOrder = read;
    serializable(record, write);
    resetOnToggleMode[shared_from_this()] = true;
    updateStatus();
    // Mode flags missing from a record read as false; with none set, a target class would never be
    // reported.
    if (!firstObject && !nearestOnly && !allObjects) {
        LOG("Missing Prox state - default to firstObject");
        firstObject = true;
    }
}

void ProximityBase::readSettings(const Json& record) { applyRecord(*this, &record, readOrder); }

int32_t ProximityBase::set_targetClassId(int32_t id) {
    // This is why the class is read first: class 3 then object 7 keeps both, while the other order
    // would end with object 0.
    targetEntityId = 0;
    targetClassId = id;
    updateStatus();
    return id;
}

int32_t ProximityBase::set_targetEntityId(int32_t id) {
    targetEntityId = id;
    updateStatus();
    return id;
}

std::optional<std::string> ProximityBase::targetClassName() const {
    auto world = game::World::get_instance();
    auto cls = world->library ? world->library->byId(targetClassId) : nullptr;
    if (!cls) return std::nullopt;
    return cls->get_name().value_or("");
}

void ProximityBase::updateStatus() {
    // A class the library does not have leaves the status as it is.
    if (auto name = targetClassName()) set_status(*name);
}

void ProximityBase::syncState() { set_status(targetClassName().value_or("")); }

bool ProximityBase::matches(const core::Entity& entity) const {
    if (!entity.entityClass) return false;
    if (targetEntityId > 0) return entity.get_id() == targetEntityId;
    return ofTargetClass(entity);
}

bool ProximityBase::ofTargetClass(const core::Entity& entity) const {
    return entity.entityClass && targetClassId > 0 &&
           (entity.entityClass->get_id() == targetClassId || entity.entityClass->inheritsFrom(targetClassId));
}

bool ProximityBase::holdsOff(std::optional<int32_t> lastReport) const {
    if (!lastReport) return false;
    if (once) return true;
    // With a delay of 10 and a report in frame 100, frames 101 to 109 wait and frame 110 may
    // report. A delay of 0 never waits.
    return delay > 0 && game::World::frame - *lastReport < delay;
}

Node::Json ProximityBase::getClass(const Node& n) { return static_cast<const ProximityBase&>(n).targetClassId; }
void ProximityBase::setClass(Node& n, const Json& v) {
    static_cast<ProximityBase&>(n).set_targetClassId(util::loose::toInt(v));
}
Node::Json ProximityBase::getEntity(const Node& n) { return static_cast<const ProximityBase&>(n).targetEntityId; }
// The setter is virtual, so ProximityNape's override also runs when a record is loaded.
void ProximityBase::setEntity(Node& n, const Json& v) {
    static_cast<ProximityBase&>(n).set_targetEntityId(util::loose::toInt(v));
}

}  // namespace logic::triggers
