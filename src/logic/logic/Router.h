#pragma once
// The Router node: between two and eight outputs ("routes"). A signal into
// "in" leaves through the object's current route; "select" chooses the route:
// from the signal's number, the next one, or one drawn at random.

#include <cstdint>
#include <memory>

#include "logic/logic/EntityStates.h"
#include "logic/logic/LogicNode.h"

namespace logic::logic {

class Router : public LogicNode {
public:
    static constexpr const char* PATH = "logic.logic.Router";
    static constexpr int32_t MODE_NONE = 0;
    static constexpr int32_t MODE_AUTO = 1;
    static constexpr int32_t MODE_RAND = 2;
    static constexpr int32_t MIN_ROUTES = 2;
    static constexpr int32_t MAX_ROUTES = 8;

    using LogicNode::LogicNode;
    static std::shared_ptr<Router> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // Saved and loaded with the node; routing does not use it.
    bool loop = true;
    int32_t mode = MODE_NONE;
    // Each object's route, from 0.
    EntityStates<int32_t> states;

    int32_t get_routes() const { return _routes; }
    // Takes away trailing outputs with their links, or adds outputs; kept to
    // 2..8 (logged).
    int32_t set_routes(int32_t n);

    void evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text,
                  const List& list = nullptr) override;
    void onDespawn(const EntityPtr& entity) override;
    void reset(bool editing) override;

private:
    int32_t _routes = 2;
};

}  // namespace logic::logic
