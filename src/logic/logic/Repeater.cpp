/*
 * Sends a signal on repeatedly and then reports the end, in a plain loop inside evaluate. A count
 * signal only stores a number for its object in states; a later signal looks it up there and falls
 * back to repeatCount. Entries go when the object despawns or in reset.
 */
#include "logic/logic/Repeater.h"

#include <algorithm>

#include "core/Entity.h"
#include "util/LooseJson.h"
#include "util/Numbers.h"

namespace logic::logic {

namespace {

Node::Json getCount(const Node& n) { return static_cast<const Repeater&>(n).repeatCount; }
void setCount(Node& n, const Node::Json& v) { static_cast<Repeater&>(n).repeatCount = util::loose::toInt(v); }

const Node::Setting repeaterSettings[] = {{"repeatCount", &getCount, &setCount}};

}  // namespace

std::shared_ptr<Repeater> Repeater::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Repeater>(cls);
    n->name = "Repeater";
    n->behaviorType = PATH;
    n->iconName = "arrow_repeat.png";
    n->passIndices = {false, true};
    n->inputNames = {"count", "in"};
    n->outputNames = {"out", "done"};
    n->setup(record, 2, 2);
    n->serializable(record, repeaterSettings);
    resetOnToggleMode[n] = true;
    return n;
}

void Repeater::evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text,
                        const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (index == 0) {
        states[entity] = util::toInt32Checked(value.value_or(0.0));
        // Objects with a negative id tell the nodes in nodeRefs when they despawn, which lets
        // onDespawn erase the entry. The search keeps a second count from adding this node twice.
        if (entity && entity->get_id() < 0 && entity->nodeRefs) {
            auto self = shared_from_this();
            auto& refs = *entity->nodeRefs;
            if (std::find(refs.begin(), refs.end(), self) == refs.end()) refs.push_back(self);
        }
        endProfile();
        return;
    }
    auto it = states.find(entity);
    // n is a copy, so a count that arrives during the burst applies to the next one. Zero or a
    // negative number sends nothing from "out" but still sends "done".
    int32_t n = it != states.end() ? it->second : repeatCount;
    endProfile();
    // Hold the node: a downstream signal may delete it mid-burst.
    auto self = shared_from_this();
    for (int32_t i = 0; i < n && !cleanedUp; ++i) evaluateOutputs(entity, 0, value, text, list);
    if (!cleanedUp) evaluateOutputs(entity, 1, value, text, list);
}

void Repeater::onDespawn(const EntityPtr& entity) { states.erase(entity); }

void Repeater::reset(bool) {
    for (auto it = states.begin(); it != states.end();) {
        auto e = it->first.lock();
        // Entries of objects that no longer exist go as well; living objects that cannot be reset
        // keep their count.
        if (!e || e->get_canReset())
            it = states.erase(it);
        else
            ++it;
    }
}

}  // namespace logic::logic
