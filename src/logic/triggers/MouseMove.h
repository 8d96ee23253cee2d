#pragma once
// Fires "x" then "y" with the pointer position on every processed frame in
// which the mouse moved or was pressed, in screen or (with `gameCoords`) game
// coordinates. On another player's object it reports that player's pointer,
// eased toward the last position received.

#include <memory>

#include "logic/Node.h"

namespace logic::triggers {

class MouseMove : public Node {
public:
    static constexpr const char* PATH = "logic.triggers.MouseMove";
    using Node::Node;
    static std::shared_ptr<MouseMove> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    bool gameCoords = false;
    // Asked the current level for its pointer listeners (from the activity check).
    mutable bool initialized = false;

    bool get_active() const override;
    void trigger(const EntityPtr& entity, double time) override;
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
};

}  // namespace logic::triggers
