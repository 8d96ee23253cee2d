/*
 * Switches the program's mouse pointer on or off by the index of the input that received the
 * signal, then forwards the signal. The node keeps no state of its own, so nothing here remembers
 * which node switched the pointer last.
 */
#include "logic/hud/Cursor.h"

#include "ui/UIState.h"
#include "util/Log.h"

namespace logic::hud {

std::shared_ptr<Cursor> Cursor::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto node = std::make_shared<Cursor>(cls);
    node->behaviorType = PATH;
    node->name = "Cursor";
    node->passIndices = {true, true};
    node->inputNames = {"on", "off"};
    node->outputNames = {"out", "out"};
    node->iconName = "cursor.png";
    node->setup(record, 2, 2);
    resetOnToggleMode[node] = true;
    return node;
}

void Cursor::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (index == 0) util::UIState::toggleCursor(true);
    else if (index == 1) util::UIState::toggleCursor(false);
    else LOG("Invalid index in Cursor:", index);
    // An index without an output has nothing to forward, so endProfile is called here instead.
    if (index >= 0 && static_cast<size_t>(index) < outputs.size()) evaluateOutputs(entity, index, value, text, list);
    else endProfile();
}

// The pointer is shown whatever the value of editing, so a game that hid it cannot leave the
// editor without one.
void Cursor::reset(bool editing) {
    util::UIState::toggleCursor(true);
    Node::reset(editing);
    LOG("** RESET CURSOR **");
}

}  // namespace logic::hud
