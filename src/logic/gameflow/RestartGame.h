#pragma once
// Starts the game again at its first level. Refused while the current level is
// loading or unloaded.

#include <memory>

#include "logic/Node.h"

namespace logic::gameflow {

class RestartGame : public Node {
public:
    static constexpr const char* PATH = "logic.gameflow.RestartGame";
    using Node::Node;
    static std::shared_ptr<RestartGame> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::gameflow
