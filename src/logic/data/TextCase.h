#pragma once
// Text Case: changes the case of the text it receives (ASCII letters only;
// other bytes stay as they are) and sends it on with the signal's value.

#include <cstdint>
#include <memory>
#include <string>

#include "logic/Node.h"

namespace logic::data {

class TextCase : public Node {
public:
    static constexpr const char* PATH = "logic.data.TextCase";
    static constexpr int32_t UPPER = 0, LOWER = 1, FIRST = 2;

    using Node::Node;
    static std::shared_ptr<TextCase> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // UPPER, LOWER or FIRST (upper-case first letter); another value changes nothing.
    int32_t mode = UPPER;
    std::string apply(std::string text) const;

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::data
