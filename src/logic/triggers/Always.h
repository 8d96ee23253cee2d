#pragma once
// Fires "out" for every placed object of its class on every processed frame.

#include <memory>

#include "logic/Node.h"

namespace logic::triggers {

class Always : public Node {
public:
    static constexpr const char* PATH = "logic.triggers.Always";
    using Node::Node;
    static std::shared_ptr<Always> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    void trigger(const EntityPtr& entity, double time) override;
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
};

}  // namespace logic::triggers
