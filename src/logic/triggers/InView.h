#pragma once
// Fires "in" when a placed object of its class comes into the visible part of
// the level and "out" when it leaves, once per change; `buffer` widens the
// view on every side. The first report of an object is always "in".

#include <map>
#include <memory>

#include "logic/Node.h"

namespace logic::triggers {

class InView : public Node {
public:
    static constexpr const char* PATH = "logic.triggers.InView";
    // Set by the first In View node: the level computes its view only then.
    static inline bool viewInUse = false;

    using Node::Node;
    static std::shared_ptr<InView> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    int32_t buffer = 0;
    // Object id -> last reported state (true in view).
    std::map<int32_t, bool> entities;

    void trigger(const EntityPtr& entity, double time) override;
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;
};

}  // namespace logic::triggers
