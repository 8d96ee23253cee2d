#pragma once
// The Cursor node: "on" shows the system pointer over the window, "off" hides
// it; each signal leaves unchanged by the output of its input's index. The
// state is program-wide (util::UI::cursorVisible): the last signal of any
// Cursor node wins. Every reset (editor shown, mode switch, level loaded)
// shows the pointer again.

#include <memory>

#include "logic/Node.h"

namespace logic::hud {

class Cursor : public Node {
public:
    using Node::Node;
    static constexpr const char* PATH = "logic.hud.Cursor";
    static std::shared_ptr<Cursor> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
};

}  // namespace logic::hud
