#pragma once
// Routes a signal to "local" on this player's own player object and to
// "remote" on any other object.

#include <memory>
#include <string>

#include "logic/Node.h"

namespace logic::multiplayer {

class PlayerCheck : public Node {
public:
    static constexpr const char* PATH = "logic.multiplayer.PlayerCheck";
    using Node::Node;
    static std::shared_ptr<PlayerCheck> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    void validate() override;
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::multiplayer
