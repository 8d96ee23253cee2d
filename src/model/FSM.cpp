/*
 * Runs one current state at a time: send looks up the event, checks that the current class is
 * among its sources, then exits the old state and enters a new object.
 */
#include "model/FSM.h"

#include <algorithm>

#include "util/Log.h"

namespace model {

FSM::FSM(const StateClass& initialState, FSMOwner owner) : owner(owner) {
    state = initialState.create();
    auto hold = state;
    hold->enter(owner);
    // Set after enter, so inState is false for the first state while its own enter runs.
    stateClass = &initialState;
}

void FSM::think(double dt) {
    if (!state) return;
    auto hold = state;  // a transition from think replaces state while it runs
    hold->think(dt, owner);
}

void FSM::addTransition(std::vector<const StateClass*> from, const StateClass& to, const std::string& event) {
    transitions.insert_or_assign(event, StateTransition{std::move(from), &to});
}

bool FSM::send(const std::string& event) {
    auto it = transitions.find(event);
    if (it == transitions.end()) return false;
    // Copied: a nested addTransition must not change the walk.
    StateTransition t = it->second;
    if (std::find(t.from.begin(), t.from.end(), stateClass) == t.from.end() || !stateClass) {
        LOG("Event '", event, "' invalid while in state '", stateClass ? stateClass->name : std::string("null"), "'");
        return false;
    }
    if (auto old = state) old->exit(owner);
    // Changed before enter runs, so an event sent from there is checked against the new state.
    stateClass = t.to;
    LOG("FSM> Transition to new state:", t.to->name);
    state = t.to->create();
    auto hold = state;
    hold->enter(owner);
    return true;
}

bool FSM::inState(std::initializer_list<const StateClass*> classes) const {
    return std::find(classes.begin(), classes.end(), stateClass) != classes.end() && stateClass;
}

void FSM::cleanup() {
    // From here on think does nothing and send returns false.
    stateClass = nullptr;
    state.reset();
}

}  // namespace model
