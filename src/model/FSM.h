#pragma once
// A small event-driven state machine. States are named classes (a StateClass
// token: identity, a factory and the dotted name used in log lines); every
// transition makes a fresh state object. Events are plain names.
//
// Re-entrancy: a state's enter, exit or think may send further events to the
// same machine, and the nested transition completes inside the call. The
// machine keeps a strong reference to the state it is calling for the length
// of that call, so a state that is replaced while it runs stays valid until it
// returns; it is then dropped.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace model {

class FSMState;

// One state class. Compared by address: declare each as a static object.
struct StateClass {
    std::string name;
    std::function<std::shared_ptr<FSMState>()> create;
};

template <class S>
StateClass makeStateClass(std::string name) {
    return StateClass{std::move(name), [] { return std::static_pointer_cast<FSMState>(std::make_shared<S>()); }};
}

// The owner as the machine sees it: any object.
using FSMOwner = void*;

class FSMState {
public:
    virtual ~FSMState() = default;
    // dt in seconds since the owner's previous tick.
    virtual void think(double /*dt*/, FSMOwner /*owner*/) {}
    virtual void enter(FSMOwner /*owner*/) {}
    virtual void exit(FSMOwner /*owner*/) {}
};

struct StateTransition {
    std::vector<const StateClass*> from;
    const StateClass* to = nullptr;
};

class FSM {
public:
    // Creates and enters the first state. Its enter runs before any
    // transition exists, so it must not send events.
    FSM(const StateClass& initialState, FSMOwner owner);

    void think(double dt);
    // Replaces a transition registered earlier under the same name.
    void addTransition(std::vector<const StateClass*> from, const StateClass& to, const std::string& event);
    // True when a transition took place. Unknown events are silent; events
    // not valid in the current state are logged.
    bool send(const std::string& event);
    bool inState(std::initializer_list<const StateClass*> classes) const;
    bool inState(const StateClass& cls) const { return stateClass == &cls; }
    // Forgets the current state without calling its exit.
    void cleanup();

    const std::shared_ptr<FSMState>& get_state() const { return state; }
    const StateClass* get_stateClass() const { return stateClass; }

private:
    std::shared_ptr<FSMState> state;
    const StateClass* stateClass = nullptr;
    std::map<std::string, StateTransition> transitions;
    FSMOwner owner;
};

}  // namespace model
