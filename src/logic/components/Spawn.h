#pragma once
// The older Spawn node, kept so behaviours saved with it still load and run:
// one spawn position for every object of the class ("x" and "y" move it for
// all), the new object's own position (not its centre) on it, no multiplayer
// rules. A reset takes the objects out of the level and puts them back to
// their start state; they stay in its list.

#include <memory>

#include "logic/components/Spawn2.h"

namespace logic::components {

class Spawn : public Spawn2 {
public:
    static constexpr const char* PATH = "logic.components.Spawn";

    using Spawn2::Spawn2;
    static std::shared_ptr<Spawn> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    math::Vector2D spawnPosition;

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void onDespawn(const EntityPtr&) override {}
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;
};

}  // namespace logic::components
