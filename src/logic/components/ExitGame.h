#pragma once
// The Exit node: ends the application with code 0 (exit listeners may still
// cancel it). It neither lights up in the live view nor takes part in timing.

#include <memory>

#include "logic/Node.h"

namespace logic::components {

class ExitGame : public Node {
public:
    static constexpr const char* PATH = "logic.components.ExitGame";

    using Node::Node;
    static std::shared_ptr<ExitGame> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::components
