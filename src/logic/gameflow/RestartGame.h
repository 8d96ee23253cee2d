#pragma once
// Starts the game again at its first level. Refused while the current level is
// loading or unloaded.

#include <functional>
#include <memory>

#include "logic/Node.h"

namespace logic::gameflow {

class RestartGame : public Node {
public:
    static constexpr const char* PATH = "logic.gameflow.RestartGame";
    using Node::Node;
    static std::shared_ptr<RestartGame> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // Empties the registry of objects carried across levels; the level
    // management installs it.
    static inline std::function<void()> onRestart;

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::gameflow
