#pragma once
// Looks, every frame and for each placed object of its class, for objects of a
// target class (or one target object) closer than `threshold` and sends the
// found object's position from "x" and "y": the first found, the closest, or
// every one. With `once` it reports at most once per object until a reset;
// otherwise at most every `delay` processed frames.

#include <map>
#include <memory>
#include <vector>

#include "logic/triggers/ProximityBase.h"

namespace events {
class DespawnEvent;
class SpawnEvent;
}  // namespace events

namespace logic::triggers {

class Proximity : public ProximityBase {
public:
    static constexpr const char* PATH = "logic.triggers.Proximity";

    using ProximityBase::ProximityBase;
    static std::shared_ptr<Proximity> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    std::vector<EntityPtr> targetEntityList;
    bool targetsGathered = false;
    // Held weakly: an object destroyed in play is not kept alive by its mark.
    std::map<std::weak_ptr<core::Entity>, int32_t, std::owner_less<std::weak_ptr<core::Entity>>> triggered;

    void spawnHandler(events::SpawnEvent& event);
    void despawnHandler(events::DespawnEvent& event);

    void trigger(const EntityPtr& entity, double time) override;
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void cleanup(Json* removedNodes = nullptr, Json* removedLinks = nullptr) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;

private:
    void gather();
    void listenToTargets(bool add);
    bool leaving = false;
};

}  // namespace logic::triggers
