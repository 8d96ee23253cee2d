#pragma once
// Clipboard: puts the text it receives (or the value's text form, or "empty")
// on the system clipboard as plain text, and sends that text on.

#include <memory>

#include "logic/Node.h"

namespace logic::data {

class ClipboardCopy : public Node {
public:
    static constexpr const char* PATH = "logic.data.ClipboardCopy";

    using Node::Node;
    static std::shared_ptr<ClipboardCopy> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::data
