/*
 * Routes signals from "in" to one of the outputs, chosen by an index kept for each object. A
 * signal into "next" moves that index and sends nothing. The index starts from `initialState` at
 * the object's first signal on either input, and again after its entry was dropped.
 */
#include "logic/logic/FlipFlop.h"

#include "util/LooseJson.h"

namespace logic::logic {

namespace {
Node::Json getFlipFlopLoop(const Node& n) { return static_cast<const FlipFlop&>(n).loop; }
// Any nonzero number turns looping on.
void setFlipFlopLoop(Node& n, const Node::Json& v) { static_cast<FlipFlop&>(n).loop = util::loose::toInt(v) != 0; }
Node::Json getInitial(const Node& n) { return static_cast<const FlipFlop&>(n).initialState; }
void setInitial(Node& n, const Node::Json& v) { static_cast<FlipFlop&>(n).initialState = util::loose::toInt(v); }
const Node::Setting flipFlopSettings[] = {{"loop", &getFlipFlopLoop, &setFlipFlopLoop}, {"initialState", &getInitial, &setInitial}};
}  // namespace

std::shared_ptr<FlipFlop> FlipFlop::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<FlipFlop>(cls);
    n->name = "Toggle";
    n->behaviorType = PATH;
    n->passIndices = {false, true};
    n->inputNames = {"next", "in"};
    n->outputNames = {"out1", "out2"};
    n->iconName = "toggle.png";
    n->setup(record, 2, 2);
    n->serializable(record, flipFlopSettings);
    resetOnToggleMode[n] = true;
    return n;
}

void FlipFlop::evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (!states.has(entity)) {
        states.set(entity, initialState);
        noteRuntimeObject(entity);
    }
    int32_t& at = *states.find(entity);
    if (index != 0) {
        // An index without an output sends nothing (logged by the base).
        evaluateOutputs(entity, at, value, text, list);
        return;
    }
    const int32_t n = static_cast<int32_t>(outputs.size());
    // With two outputs and `loop`, the index goes 0, 1, 0; without it, 0, 1, 1, staying on the
    // second. A start value of 5 is not raised further, and the next line brings it to 0 or 1.
    if (at < n) ++at;
    if (at >= n) at = loop ? 0 : 1;
    if (liveFor(entity)) updateIcon(at == 0);
    endProfile();
}

void FlipFlop::onDespawn(const EntityPtr& entity) { states.erase(entity); }

void FlipFlop::reset(bool) {
    // The icon shows the start state, though objects that keep their entry through the reset may
    // stand elsewhere.
    updateIcon(initialState == 0);
    states.dropResettable();
}

}  // namespace logic::logic
