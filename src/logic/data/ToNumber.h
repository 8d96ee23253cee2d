#pragma once
// To Number: reads the number at the start of the text it receives (decimal,
// hexadecimal, inf and nan as the C library reads them; not-a-number and
// unreadable texts give 0). A signal with only a value passes it on.

#include <memory>

#include "logic/Node.h"

namespace logic::data {

class ToNumber : public Node {
public:
    static constexpr const char* PATH = "logic.data.ToNumber";

    using Node::Node;
    static std::shared_ptr<ToNumber> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    static double read(const std::string& text);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::data
