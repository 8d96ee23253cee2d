#pragma once
// The List Each node: sends the items of the list it receives one by one from
// "out", then 1 from "done". Without a delay (or for a list of at most one
// item) all at once, before the signal returns; with one, the first item at
// once and each further item `delay` tenths of a second after the previous,
// driven by the per-frame tick, per placed object. The list iterated is the
// received one itself: items are read as they are when sent, and a list that
// shrinks under a running iteration ends it with "done".

#include <cstdint>
#include <memory>

#include "logic/data/ListInputNode.h"
#include "logic/logic/EntityStates.h"

namespace logic::data {

class ListEach : public ListInputNode {
public:
    static constexpr const char* PATH = "logic.data.ListEach";

    // One object's running iteration.
    struct Iteration {
        int32_t iteration = 0;   // position of the item sent last
        double prevStampMS = 0;  // clock time of that item
        double delayMS = 0;      // fixed when the iteration starts
        List list;
    };

    using ListInputNode::ListInputNode;
    static std::shared_ptr<ListEach> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // Tenths of a second between two items; 0 or less sends all at once.
    double delay = 0;
    logic::EntityStates<Iteration> iterStates;
    int32_t activeIterators = 0;

    void trigger(const EntityPtr& entity, double time) override;
    void onLinkChanged(const std::shared_ptr<Link>& link, int32_t change) override;
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;
    void onDespawn(const EntityPtr& entity) override;

protected:
    void typed(int32_t type, bool linking) override;
    void untyped() override;
    void logRetype(int32_t type) override;

private:
    void sendItem(const EntityPtr& entity, const ListItem& item);
    // Ends the object's iteration; the node goes quiet with the last one.
    void finish(const EntityPtr& entity);
};

}  // namespace logic::data
