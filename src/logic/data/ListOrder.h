#pragma once
// The List Order node: sorts, reverses or shuffles the list it receives and
// sends it on at once. Without `copy` it reorders the received list itself.
// Sorting compares items as whole numbers, or (text lists with `numSort`) as
// the numbers the texts begin with, where a text with none is neither smaller
// nor larger than anything; the sort is stable either way.

#include <cstdint>
#include <memory>

#include "logic/data/ListInputNode.h"

namespace logic::data {

class ListOrder : public ListInputNode {
public:
    static constexpr const char* PATH = "logic.data.ListOrder";
    enum Mode : int32_t { SORT = 1, REVERSE = 2, SHUFFLE = 3 };

    using ListInputNode::ListInputNode;
    static std::shared_ptr<ListOrder> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    bool copy = false;
    bool numSort = false;

    int32_t get_mode() const { return _mode; }
    int32_t set_mode(int32_t mode);
    void setStatus();
    void syncState() override { setStatus(); }

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;

protected:
    void typed(int32_t type, bool linking) override;
    void untyped() override;

private:
    int32_t _mode = SORT;
};

}  // namespace logic::data
