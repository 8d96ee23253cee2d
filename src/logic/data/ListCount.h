#pragma once
// The List Count node: sends the number of items of the list it receives.

#include <memory>

#include "logic/data/ListInputNode.h"

namespace logic::data {

class ListCount : public ListInputNode {
public:
    static constexpr const char* PATH = "logic.data.ListCount";
    using ListInputNode::ListInputNode;
    static std::shared_ptr<ListCount> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;

protected:
    void typed(int32_t, bool) override {}
    void untyped() override {}
};

}  // namespace logic::data
