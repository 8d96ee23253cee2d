#pragma once
// Holds the place of a device-shake trigger: it loads, shows and saves like any
// trigger but reads no device and never fires.

#include <memory>

#include "logic/Node.h"

namespace logic::triggers {

class Shake : public Node {
public:
    static constexpr const char* PATH = "logic.triggers.Shake";
    using Node::Node;
    static std::shared_ptr<Shake> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    void trigger(const EntityPtr& entity, double time) override;
    void evaluate(const EntityPtr&, int32_t, Value, const Text&, const List& = nullptr) override {}
    void reset(bool editing) override;
};

}  // namespace logic::triggers
