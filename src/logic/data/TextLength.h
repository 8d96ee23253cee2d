#pragma once
// Text Length: sends the length in bytes of the text it receives (0 for none).

#include <memory>

#include "logic/Node.h"

namespace logic::data {

class TextLength : public Node {
public:
    static constexpr const char* PATH = "logic.data.TextLength";

    using Node::Node;
    static std::shared_ptr<TextLength> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::data
