#pragma once
// The Number List node: one list of numbers per placed object. Its "set"
// keeps a copy of the received list.

#include <memory>

#include "logic/data/ListBlock.h"

namespace logic::data {

class NumberList : public ListBlock {
public:
    static constexpr const char* PATH = "logic.data.NumberList";
    using ListBlock::ListBlock;
    static std::shared_ptr<NumberList> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);
};

}  // namespace logic::data
