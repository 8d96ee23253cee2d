#pragma once
// The Destroyer node: takes the evaluating object out of the game (a particle
// back to its emitter, an attached object off its carrier, any other object
// out of the current level), then passes the signal on for the object just
// removed. A second signal for an object already gone removes nothing.

#include <memory>

#include "logic/Node.h"

namespace logic::components {

class Destroyer : public Node {
public:
    static constexpr const char* PATH = "logic.components.Destroyer";

    using Node::Node;
    static std::shared_ptr<Destroyer> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::components
