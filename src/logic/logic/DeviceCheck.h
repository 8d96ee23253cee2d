#pragma once
// The device check node: branches a behaviour on the kind of device. This is
// the desktop build, so every signal leaves through "desktop" unchanged.

#include <memory>

#include "logic/Node.h"

namespace logic::logic {

class DeviceCheck : public Node {
public:
    static constexpr const char* PATH = "logic.logic.DeviceCheck";
    static constexpr int32_t BROWSER = 0, MOBILE = 1, DESKTOP = 2;

    using Node::Node;
    static std::shared_ptr<DeviceCheck> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    void evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::logic
