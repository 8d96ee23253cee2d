#pragma once
// Fires "out" once for each placed object, then stays silent for it until the
// object's mark is cleared by a reset: objects that start over with the level
// (or every object, with resetOnLevelStart) fire again after a level load.

#include <map>
#include <memory>

#include "logic/Node.h"

namespace logic::triggers {

class Once : public Node {
public:
    static constexpr const char* PATH = "logic.triggers.Once";
    using Node::Node;
    static std::shared_ptr<Once> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // Objects that fired since their last reset. Keyed by the object itself,
    // so a new object never inherits an old one's mark; held weakly, since the
    // object's class owns this node and a strong key would keep both alive.
    std::map<std::weak_ptr<core::Entity>, bool, std::owner_less<std::weak_ptr<core::Entity>>> entities;
    bool resetOnLevelStart = false;

    void trigger(const EntityPtr& entity, double time) override;
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void onDespawn(const EntityPtr& entity) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;
};

}  // namespace logic::triggers
