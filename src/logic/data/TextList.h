#pragma once
// The Text List node: one list of texts per placed object. Its "set" keeps
// the received list itself, shared with the sender.

#include <memory>

#include "logic/data/ListBlock.h"

namespace logic::data {

class TextList : public ListBlock {
public:
    static constexpr const char* PATH = "logic.data.TextList";
    using ListBlock::ListBlock;
    static std::shared_ptr<TextList> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);
};

}  // namespace logic::data
