#pragma once
// The List Modify node: per placed object a list and a position; each signal
// into "value" inserts an item at the position, replaces the item there or
// removes it, and sends the list on. Without `copy` the received list itself
// is changed, so every holder of it (the Number List it came from) sees the
// change; with `copy` the node works on a copy taken when the list arrives.

#include <cstdint>
#include <memory>

#include "logic/data/ListInputNode.h"
#include "logic/logic/EntityStates.h"

namespace logic::data {

class ListModify : public ListInputNode {
public:
    static constexpr const char* PATH = "logic.data.ListModify";
    enum Mode : int32_t { INSERT = 1, REMOVE = 2, REPLACE = 3 };
    // Replace grows a list up to this many items; a position beyond is refused.
    static constexpr int32_t MAX_ITEMS = 1 << 20;

    struct Record {
        int32_t index = 0;  // counted from 0
        List list;
    };

    using ListInputNode::ListInputNode;
    static std::shared_ptr<ListModify> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    bool copy = false;
    logic::EntityStates<Record> states;

    int32_t get_mode() const { return _mode; }
    int32_t set_mode(int32_t mode);
    void setStatus();
    void syncState() override { setStatus(); }

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;
    void onDespawn(const EntityPtr& entity) override;

protected:
    void typed(int32_t type, bool linking) override;
    void untyped() override;

private:
    int32_t _mode = INSERT;
};

}  // namespace logic::data
