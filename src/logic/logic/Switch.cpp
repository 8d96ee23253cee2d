/*
 * Lets signals through while an object's switch is on and drops them while it is off. The state is
 * held per object in states and starts from _startVal when the object's first signal arrives; the
 * off and on inputs only change it. The node's icon and its radio button mirror one state at a
 * time: the start state, or that of the object being watched in the live view. Resetting an object
 * erases its entry, which brings the start state back at its next signal.
 */
#include "logic/logic/Switch.h"

#include <string>

#include "display/Lib.h"
#include "logic/Link.h"
#include "util/LooseJson.h"
#include "widgets/RadioButton.h"
#include "widgets/SimpleSprite.h"

namespace logic::logic {

namespace {
Node::Json getSwitchStart(const Node& n) { return static_cast<const Switch&>(n)._startVal; }
void setSwitchStart(Node& n, const Node::Json& v) { static_cast<Switch&>(n)._startVal = util::loose::toInt(v); }
Node::Json getSwitchType(const Node& n) { return static_cast<const Switch&>(n).get_dataType(); }
void setSwitchType(Node& n, const Node::Json& v) { static_cast<Switch&>(n).set_dataType(util::loose::toInt(v)); }
const Node::Setting switchSettings[] = {{"_startVal", &getSwitchStart, &setSwitchStart}, {"dataType", &getSwitchType, &setSwitchType}};
}  // namespace

std::shared_ptr<Switch> Switch::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Switch>(cls);
    n->name = "Switch";
    n->behaviorType = PATH;
    n->passIndices = {false, false, true};
    n->inputNames = {"off", "on", "in"};
    n->outputNames = {"out"};
    n->iconName = "switch.png";
    n->setup(record, 3, 1);
    n->serializable(record, switchSettings);
    resetOnToggleMode[n] = true;
    return n;
}

// In the live view the button holds the state shown last, which can differ from the start value;
// elsewhere, or before a button exists, the start value counts.
bool Switch::get_on() const { return BuilderState::live && onBtn ? onBtn->get_selected() : _startVal == 1; }

void Switch::updateIcon(bool on) {
    if (BuilderState::playOnly || !icon) return;
    flipIcon(on);
    if (onBtn) onBtn->set_selected(on);
}

void Switch::makeRenderable(std::optional<bool> force) {
    Node::makeRenderable(force);
    if (!sprite) return;
    // Read before the old button is removed, so that a redraw during the live view keeps the state
    // it was showing.
    const bool selected = BuilderState::live && onBtn ? onBtn->get_selected() : _startVal == 1;
    if (onBtn && onBtn->get_parent()) onBtn->get_parent()->removeChild(onBtn);
    onBtn = widgets::RadioButton::create(sprite, FULL_WIDTH / 2.0 - 7, 18, "", selected);
    onBtn->set_scaleX(0.6);
    onBtn->set_scaleY(0.6);
    onBtn->set_groupName("switch-" + std::to_string(display::Lib::getTimer()));
    // The button only displays the state; evaluate and set_on are what change it.
    onBtn->set_enabled(false);
    onBtn->set_alpha(1);
}

void Switch::syncState() { updateIcon(BuilderState::live && onBtn ? onBtn->get_selected() : _startVal == 1); }

bool Switch::set_on(bool on) {
    _startVal = on ? 1 : 0;
    // The start value has to be set before this call: reset drops the entries of resettable
    // objects and may redraw the icon from _startVal.
    reset(true);
    updateIcon(on);
    return on;
}

int32_t Switch::set_dataType(int32_t type) {
    if (type != Port::TEXT && type != Port::NUMBER_LIST && type != Port::TEXT_LIST) type = Port::NUMBER;
    _dataType = type;
    // Only the third input and the output carry the switched value; off and on keep their types.
    // The size checks allow for ports that are not built yet.
    if (inputs.size() > 2) inputs[2]->dataType = type;
    if (!outputs.empty()) outputs[0]->dataType = type;
    recolorPins();
    return _dataType;
}

void Switch::invalidateLinks(int32_t type) {
    // Has to run before set_dataType, since it compares with the current type; once that has
    // changed, links of the old type would be kept.
    if (type == _dataType) return;
    bool deleted = false;
    for (auto* port : {outputs.empty() ? nullptr : outputs[0].get(), inputs.size() > 2 ? inputs[2].get() : nullptr}) {
        if (!port) continue;
        // Without the copy, the loop would walk a list that is shrinking under it.
        auto links = port->links;  // cleanup edits the port's list
        for (const auto& l : links) {
            l->cleanup();
            deleted = true;
        }
    }
    // Ports are reported as changed only if a link really went.
    if (deleted) portsChanged();
}

void Switch::evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text, const List& list) {
    if (!states.has(entity)) {
        states.set(entity, _startVal);
        noteRuntimeObject(entity);
    }
    // A reference into states, so the assignment below is what later signals of this object see.
    int32_t& state = *states.find(entity);
    if (index == 1 || index == 0) {
        state = index == 1 ? 1 : 0;
        // Every object's state changes, but the icon follows only an object that liveFor accepts;
        // otherwise it would flicker between the states of several objects.
        if (!BuilderState::playOnly && liveFor(entity)) updateIcon(state == 1);
        endProfile();
        return;
    }
    // A blocked signal stops before Node::evaluate and sends nothing; it only ends the profiling.
    if (state == 0) {
        endProfile();
        return;
    }
    Node::evaluate(entity, index, value, text, list);
    evaluateOutputs(entity, 0, value, text, list);
}

void Switch::onDespawn(const EntityPtr& entity) { states.erase(entity); }

void Switch::resetEntity(const EntityPtr& entity) {
    // With the entry gone, the next signal from this object starts again from the _startVal in
    // force at that time.
    states.erase(entity);
    updateIcon(_startVal == 1);
}

void Switch::reset(bool) {
    // The objects put back show the start state again, as resetEntity does.
    if (states.dropResettable() > 0) updateIcon(_startVal == 1);
}

}  // namespace logic::logic
