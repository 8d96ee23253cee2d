#pragma once
// Looks, every frame and for each placed object of its class, for objects of a
// target class (or one target object) closer than `threshold` and sends the
// found object's position from "x" and "y": the first found, the closest, or
// every one. With `once` it reports at most once per object until a reset;
// otherwise at most every `delay` processed frames.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "logic/Node.h"

namespace events {
class DespawnEvent;
class SpawnEvent;
}  // namespace events

namespace logic::triggers {

class Proximity : public Node {
public:
    static constexpr const char* PATH = "logic.triggers.Proximity";

    using Node::Node;
    static std::shared_ptr<Proximity> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    int32_t targetEntityId = 0;
    int32_t threshold = 32;
    bool once = true;
    int32_t targetClassId = 0;
    bool nearestOnly = false;
    int32_t delay = 0;
    bool firstObject = true;
    bool allObjects = false;

    std::vector<EntityPtr> targetEntityList;
    bool targetsGathered = false;
    std::map<EntityPtr, int32_t> triggered;
    EntityPtr targetObject;
    std::string status;

    int32_t get_targetClassId() const { return targetClassId; }
    int32_t set_targetClassId(int32_t id);
    int32_t get_targetEntityId() const { return targetEntityId; }
    int32_t set_targetEntityId(int32_t id);
    void updateStatus();
    void spawnHandler(events::SpawnEvent& event);
    void despawnHandler(events::DespawnEvent& event);

    bool get_active() const override { return true; }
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
