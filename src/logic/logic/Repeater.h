#pragma once
// The Repeater node: a signal on "in" leaves "out" a number of times, then
// "done" once, all inside the incoming signal. The number is the node's
// setting; "count" replaces it for one placed object.

#include <cstdint>
#include <map>
#include <memory>

#include "logic/Node.h"

namespace logic::logic {

class Repeater : public Node {
public:
    static constexpr const char* PATH = "logic.logic.Repeater";

    using Node::Node;
    static std::shared_ptr<Repeater> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    int32_t repeatCount = 0;
    std::map<std::weak_ptr<core::Entity>, int32_t, std::owner_less<std::weak_ptr<core::Entity>>> states;

    void evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text,
                  const List& list = nullptr) override;
    void onDespawn(const EntityPtr& entity) override;
    void reset(bool editing) override;
};

}  // namespace logic::logic
