#pragma once
// Reports the signed-in user: "id" with the numeric id, then "name" as text.

#include <memory>

#include "logic/Node.h"

namespace logic::gameflow {

class UserInfo : public Node {
public:
    static constexpr const char* PATH = "logic.gameflow.UserInfo";
    using Node::Node;
    static std::shared_ptr<UserInfo> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::gameflow
