#pragma once
// Pauses ("pause") or resumes ("play") the world. With `rwp` the node's whole
// object class keeps running its triggers while the world is paused, so it can
// resume the game.

#include <memory>

#include "logic/Node.h"

namespace logic::gameflow {

class Pause : public Node {
public:
    static constexpr const char* PATH = "logic.gameflow.Pause";
    using Node::Node;
    static std::shared_ptr<Pause> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    bool rwp = false;
    bool get_rwp() const { return rwp; }
    bool set_rwp(bool flag);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
};

}  // namespace logic::gameflow
