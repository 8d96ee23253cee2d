#pragma once
// Stand-in for the behaviour-graph node base: only what object classes and
// placed objects call on their nodes. The behaviour-graph engine replaces it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace core {
class Entity;
class EntityClass;
}  // namespace core

namespace logic {

// A signal's number-like value.
using Value = double;

class Node : public std::enable_shared_from_this<Node> {
public:
    explicit Node(std::weak_ptr<core::EntityClass> entityClass = {}) : entityClass(std::move(entityClass)) {}
    virtual ~Node() = default;

    std::weak_ptr<core::EntityClass> entityClass;
    std::string behaviorType;
    std::string id;
    std::string name;
    double x = 0;
    double y = 0;
    bool isTrigger = false;
    // The node also ticks while the world is paused.
    bool runWhenPaused = false;

    virtual bool get_active() const { return true; }
    // The per-frame tick of a trigger node.
    virtual void trigger(const std::shared_ptr<core::Entity>& entity, double time);
    // A signal arrives on one input.
    virtual void evaluate(const std::shared_ptr<core::Entity>& entity, int32_t input, Value value,
                          const std::optional<std::string>& text);
    // Drops per-object state.
    virtual void resetEntity(const std::shared_ptr<core::Entity>& entity);
    // A run-time object this node refers to was despawned.
    virtual void onDespawn(const std::shared_ptr<core::Entity>& entity);
};

}  // namespace logic
