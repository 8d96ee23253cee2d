#pragma once
// Text Sanitize: checks that every byte of the text is a line break or a
// printable ASCII character (10, 13, 32 to 127) and sends the text unchanged
// out of "good" or "bad"; each bad byte is logged.

#include <memory>

#include "logic/Node.h"

namespace logic::data {

class TextSanitize : public Node {
public:
    static constexpr const char* PATH = "logic.data.TextSanitize";

    using Node::Node;
    static std::shared_ptr<TextSanitize> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    static bool isASCII(int code) { return code == 10 || code == 13 || (code >= 32 && code <= 127); }

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::data
