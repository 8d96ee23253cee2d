// The event-driven state machine: transition order, refusals, re-entrancy.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/FSM.h"
#include "util/Log.h"

namespace {

using model::FSM;
using model::FSMOwner;
using model::FSMState;
using model::StateClass;

// Each state hook receives this object as its owner and appends to calls, so one list shows the
// order in which hooks of different states ran.
struct Owner {
    std::vector<std::string> calls;
    FSM* fsm = nullptr;
    // Event sent from the next enter of B.
    std::string chainFromB;
};

// static_cast checks nothing at run time, so every machine running these states must be built with
// an Owner.
Owner& of(FSMOwner o) { return *static_cast<Owner*>(o); }

struct Named : FSMState {
    virtual const char* name() const = 0;
    int field = 0;
    void enter(FSMOwner o) override { of(o).calls.push_back(std::string("enter ") + name()); }
    void exit(FSMOwner o) override { of(o).calls.push_back(std::string("exit ") + name()); }
};
struct A : Named {
    const char* name() const override { return "A"; }
};
struct B : Named {
    const char* name() const override { return "B"; }
    void enter(FSMOwner o) override {
        Named::enter(o);
        auto& own = of(o);
        if (!own.chainFromB.empty()) {
            // Copied and cleared before sending, because send runs further hooks before it
            // returns; left set, a later enter of B would send the event again.
            auto e = own.chainFromB;
            own.chainFromB.clear();
            own.fsm->send(e);
        }
    }
};
// Sends from think and then keeps using its own fields: the machine keeps it alive.
struct C : Named {
    const char* name() const override { return "C"; }
    void think(double, FSMOwner o) override {
        of(o).fsm->send("toA");
        field = 42;
        of(o).calls.push_back("C still runs " + std::to_string(field));
    }
};

const StateClass& classA() {
    // The function-local static is one object for the whole run, so the pointers handed to
    // addTransition stay valid and equal on each call.
    static const auto c = model::makeStateClass<A>("test.A");
    return c;
}
const StateClass& classB() {
    static const auto c = model::makeStateClass<B>("test.B");
    return c;
}
const StateClass& classC() {
    static const auto c = model::makeStateClass<C>("test.C");
    return c;
}

struct Machine : ::testing::Test {
    // Declared before fsm and so destroyed after it: the machine's owner pointer never outlives
    // its target.
    Owner owner;
    std::unique_ptr<FSM> fsm;
    void SetUp() override {
        // The constructor already enters A while owner.fsm is still null, so a first state that
        // sends from enter would fail here.
        fsm = std::make_unique<FSM>(classA(), &owner);
        owner.fsm = fsm.get();
        fsm->addTransition({&classA()}, classB(), "toB");
        fsm->addTransition({&classB(), &classC()}, classA(), "toA");
        fsm->addTransition({&classA(), &classB()}, classC(), "toC");
        fsm->addTransition({&classB()}, classB(), "again");
    }
};

TEST_F(Machine, TransitionsExitLogCreateAndEnterInOrder) {
    util::log::Capture cap;
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"enter A"}));  // construction enters silently
    EXPECT_TRUE(cap.lines().empty());
    EXPECT_TRUE(fsm->send("toB"));
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"enter A", "exit A", "enter B"}));
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_NE(cap.lines()[0].find("FSM> Transition to new state:test.B"), std::string::npos);
    EXPECT_TRUE(fsm->inState({&classC(), &classB()}));
    EXPECT_FALSE(fsm->inState({}));
}

TEST_F(Machine, RefusalsAndUnknownEvents) {
    util::log::Capture cap;
    // No transition names this event, so it is refused without a log line; "toA" below is known
    // but does not start from A, so its refusal is logged.
    EXPECT_FALSE(fsm->send("never"));
    EXPECT_TRUE(cap.lines().empty());
    EXPECT_FALSE(fsm->send("toA"));
    EXPECT_TRUE(cap.contains("Event 'toA' invalid while in state 'test.A'"));
    EXPECT_TRUE(fsm->inState(classA()));
    fsm->cleanup();
    EXPECT_FALSE(fsm->send("toB"));
    EXPECT_TRUE(cap.contains("Event 'toB' invalid while in state 'null'"));
}

TEST_F(Machine, ASelfTransitionMakesAFreshState) {
    fsm->send("toB");
    // Holding this pointer keeps the old B alive, so the new one cannot reuse its address and the
    // inequality below proves a second object.
    auto first = fsm->get_state();
    std::static_pointer_cast<Named>(first)->field = 7;
    EXPECT_TRUE(fsm->send("again"));
    EXPECT_NE(fsm->get_state(), first);
    EXPECT_EQ(std::static_pointer_cast<Named>(fsm->get_state())->field, 0);
}

TEST_F(Machine, ANestedTransitionFromEnterWins) {
    owner.chainFromB = "toC";
    // The outer send still returns true, although the nested "toC" has already moved the machine
    // past B.
    EXPECT_TRUE(fsm->send("toB"));
    EXPECT_TRUE(fsm->inState(classC()));
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"enter A", "exit A", "enter B", "exit B", "enter C"}));
}

TEST_F(Machine, AStateReplacedDuringItsThinkStaysValidUntilItReturns) {
    fsm->send("toC");
    fsm->think(0.1);
    EXPECT_TRUE(fsm->inState(classA()));
    // C's line comes last: exit C and enter A ran inside its send, before think went on to set
    // field.
    EXPECT_EQ(owner.calls.back(), "C still runs 42");
}

}  // namespace
