#pragma once
// What the logic and data node kinds share beyond the node base: the status
// caption shown under a node, the live-view test for per-object display, and
// the registration that makes a run-time object tell the node when it goes.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "appstate/BuilderState.h"
#include "core/Entity.h"
#include "logic/Node.h"
#include "ui/BehaviorWindow.h"

namespace logic::logic {

class LogicNode : public Node {
public:
    using Node::Node;

    // The caption under the node: a null text leaves it as it was.
    void set_status(const Text& text) {
        if (text) Node::set_status(text);
    }

    // Whether per-object values of `entity` are shown on the node now: the
    // live view is on and the behaviour window watches no object or this one.
    static bool liveFor(const EntityPtr& entity) { return BuilderState::live && ui::BehaviorWindow::watching(entity); }

protected:
    // A run-time object (negative id) calls onDespawn of the nodes in its
    // nodeRefs when it is cleaned up; this node joins them, once.
    void noteRuntimeObject(const EntityPtr& entity) {
        if (!entity || entity->get_id() >= 0 || !entity->nodeRefs) return;
        auto& refs = *entity->nodeRefs;
        auto self = shared_from_this();
        if (std::find(refs.begin(), refs.end(), self) == refs.end()) refs.push_back(self);
    }
};

}  // namespace logic::logic
