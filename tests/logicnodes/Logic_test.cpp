// Gates, filters, switches, toggles and routers: which signals go on, and
// where, per placed object.

#include "LogicFixture.h"
#include "core/Particle.h"
#include "core/ParticleEmitter.h"
#include "game/Library.h"
#include "logic/logic/Filter.h"
#include "logic/logic/FlipFlop.h"
#include "logic/logic/Gate.h"
#include "logic/logic/Router.h"
#include "logic/logic/Switch.h"

namespace propstest {
namespace {

using namespace logic::logic;

// Sends signals into gates, filters, switches, toggles and routers, and checks which output they
// leave by, if they leave at all. What a node remembers is held per placed object, so several
// tests run two objects through one node to show that they do not mix. Frame number and random
// draws are set by hand, which makes results that depend on them repeatable. Gates also need the
// class's think call, because some types decide on the tick and not when a signal arrives.
class LogicNodesTest : public LogicTest {};

// One frame of a gate for one object: signals before the tick, the tick (for
// the ticked types), signals after it. Returns how often "out" fired.
struct GateFrame {
    // Pairs of input number and value, sent in this order.
    std::vector<std::pair<int32_t, double>> before, after;
    // Counts the whole frame: signals before the tick, the tick itself and signals after it.
    int fires;
};

TEST_F(LogicNodesTest, GateTypesFireByTheirRulesWithinOneFrame) {
    struct Case {
        const char* type;
        std::vector<GateFrame> frames;
    };
    // AND forgets its inputs between frames: input 0 in one frame and input 1 in the next do not
    // fire. A 0.7 does not count as on, and a repeated signal fires again while both are on. OR
    // fires on a signal even if its value is 0. NOR, XOR, XNOR and NAND fire on the tick, so XOR
    // stays silent when its one signal comes after it. NOR and XNOR can fire again on a later
    // signal: with nothing before the tick and both inputs after it, XNOR fires twice.
    const Case cases[] = {
        {"AND", {{{{0, 1}, {1, 1}}, {}, 1}, {{{0, 1}}, {}, 0}, {{{1, 1}}, {}, 0}, {{{0, 0.7}, {1, 1}}, {}, 0},
                 {{{0, 1}, {1, 1}, {1, 2}}, {}, 2}}},
        {"OR", {{{{0, 0}}, {}, 1}, {{}, {}, 0}}},
        {"NOR", {{{}, {}, 1}, {{{0, 1}}, {}, 0}, {{}, {{0, 0}}, 2}}},
        {"XOR", {{{{0, 1}}, {}, 1}, {{{0, 1}, {1, 1}}, {}, 0}, {{}, {{0, 1}}, 0}}},
        {"XNOR", {{{}, {{0, 1}, {1, 1}}, 2}, {{{0, 1}, {1, 1}}, {}, 2}}},
        {"NAND", {{{{0, 1}, {1, 1}}, {}, 0}, {{{0, 1}}, {}, 1}, {{}, {}, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Json r = record(2, 1, {{"gateType", c.type}});
        auto gate = node<Gate>(Gate::PATH, &r);
        cls->triggers = {gate};
        auto e = place(cls);
        e->running = true;
        for (size_t f = 0; f < c.frames.size(); ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            // A new frame number is what makes the gate drop the inputs of the frame before, so it
            // has to change before the first signal is sent.
            game::World::frame = int32_t(f) + 1;
            sent(gate).clear();
            for (auto [input, v] : c.frames[f].before) gate->evaluate(e, input, v, none);
            cls->think(e, 0);
            for (auto [input, v] : c.frames[f].after) gate->evaluate(e, input, v, none);
            EXPECT_EQ(int(sent(gate).size()), c.frames[f].fires);
            // The output is the integer 1 whatever came in, be it 0 for OR or 2 for AND.
            for (const auto& s : sent(gate)) EXPECT_TRUE(s.value.isInt() && *s.value == 1);
        }
        cls->triggers.clear();
    }
}

TEST_F(LogicNodesTest, GateTypeDecidesTheTickAndTheRecordKeepsIt) {
    Json bad = record(2, 1, {{"gateType", "FOO"}});
    util::log::Capture cap;
    auto gate = node<Gate>(Gate::PATH, &bad);
    EXPECT_TRUE(cap.contains("unknown gate type 'FOO'"));
    // An unknown type in the record falls back to AND, which works on signals alone and so leaves
    // the node inactive.
    EXPECT_EQ(gate->get_gateType(), GateType::AND);
    EXPECT_FALSE(gate->get_active());
    gate->set_gateType(GateType::NOR);
    // NOR has to fire when no signal comes, so choosing it turns the tick on. Going to OR further
    // down turns it off again.
    EXPECT_TRUE(gate->get_active());
    EXPECT_EQ(gate->statusText(), "NOR");
    // An empty type is refused and the current one stays, in the node as well as in the saved
    // record.
    gate->set_gateType(std::nullopt);
    EXPECT_EQ(gate->get_gateType(), GateType::NOR);
    EXPECT_EQ(gate->data()["gateType"], "NOR");
    gate->set_gateType(GateType::OR);
    EXPECT_FALSE(gate->get_active());

    auto gone = spawned();
    gate->evaluate(gone, 0, 1, none);
    gate->evaluate(gone, 1, 1, none);
    // Two signals to the same object register the node with it once.
    EXPECT_EQ(gone->nodeRefs->size(), 1u);
    // The object's cleanup has to take its entry out of the node's states, or the node would keep
    // state for an object that is gone.
    gone->cleanup();
    EXPECT_TRUE(gate->states.empty());
}

TEST_F(LogicNodesTest, FilterComparesEachObjectsNumber) {
    struct Case {
        const char* mode;
        double gateVal;
        logic::Value v;
        int output;  // 0 pass, 1 fail
    };
    const double nan = std::nan("");
    // A signal without a value passes the ordering modes, both greater than 5 and less than 0, but
    // is not equal to 0. Equality has no tolerance, so 1e-7 differs from 0, and NaN equals
    // nothing. An unknown mode lets even -100 through against 3.
    const Case cases[] = {
        {"greater than", 5, 6, 0},        {"greater than", 5, 5, 1},   {"greater than", 5, none, 0},
        {"equal to", 0, none, 1},         {"equal to", 0, 0, 0},       {"equal to", 0, 1e-7, 1},
        {"equal to", 0, nan, 1},          {"not equal to", 0, 0, 1},   {"not equal to", 0, nan, 0},
        {"less than", 0, none, 0},        {"less than", 3, 3, 1},      {"less than or equal to", 3, 3, 0},
        {"greater than or equal to", 3, 2.9, 1}, {"greater than or equal to", 3, 3, 0}, {"bogus", 3, -100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.v.toText());
        Json r = {{"gateVal", c.gateVal}, {"mode", c.mode}, {"inputCount", 2}, {"outputCount", 2}};
        auto f = node<Filter>(Filter::PATH, &r);
        f->evaluate(place(cls), 0, c.v, std::string("t"), nums({1}));
        // A signal leaves by exactly one of the two outputs, and its text and list go with it on
        // the fail side too.
        ASSERT_EQ(sent(f).size(), 1u);
        EXPECT_EQ(sent(f)[0].output, c.output);
        EXPECT_EQ(sent(f)[0].text, std::optional<std::string>("t"));
        EXPECT_TRUE(sent(f)[0].list);
    }
}

// Each mode against a setting of 3, with a number below, at and above it.
TEST_F(LogicNodesTest, FilterModesSplitBelowAtAndAboveTheSetting) {
    struct Case {
        const char* mode;
        int below, at, above;  // the output taken: 0 pass, 1 fail
    };
    // Neighbouring modes differ in the middle column alone: at 3, greater than fails and greater
    // than or equal to passes.
    const Case cases[] = {
        {"greater than", 1, 1, 0},          {"greater than or equal to", 1, 0, 0},
        {"less than", 0, 1, 1},             {"less than or equal to", 0, 0, 1},
        {"equal to", 1, 0, 1},              {"not equal to", 0, 1, 0},
    };
    for (const auto& c : cases) {
        Json r = {{"gateVal", 3}, {"mode", c.mode}, {"inputCount", 2}, {"outputCount", 2}};
        auto f = node<Filter>(Filter::PATH, &r);
        auto e = place(cls);
        // The three values go through one node in turn. For greater than the lines read 1:2, 1:3
        // and 0:4, that is output, then value.
        for (double v : {2.0, 3.0, 4.0}) f->evaluate(e, 0, v, none);
        EXPECT_EQ(lines(f), (std::vector<std::string>{std::to_string(c.below) + ":2", std::to_string(c.at) + ":3",
                                                      std::to_string(c.above) + ":4"}))
            << c.mode;
    }
}

TEST_F(LogicNodesTest, FilterValueIsPerObjectAndABadModeIsRefused) {
    Json r = {{"gateVal", 5}, {"mode", "greater than"}, {"inputCount", 2}, {"outputCount", 2}};
    auto f = node<Filter>(Filter::PATH, &r);
    EXPECT_EQ(f->statusText(), "greater than 5");
    auto a = place(cls, 0, 0, 1, "a"), b = place(cls, 0, 0, 2, "b");
    // Input 1 replaces the number to compare with for this object and sends nothing. From here a
    // compares with 10 while b keeps the 5 of the record.
    f->evaluate(a, 1, 10, none);
    EXPECT_TRUE(sent(f).empty());
    f->evaluate(b, 0, 7, none);
    f->evaluate(a, 0, 7, none);
    // The same 7 passes for b, being above 5, and fails for a, being below 10.
    EXPECT_EQ(lines(f), (std::vector<std::string>{"0:7", "1:7"}));
    util::log::Capture cap;
    f->set_mode("bigger");
    EXPECT_TRUE(cap.contains("[Filter.mode] bad mode set:bigger"));
    // A refused mode leaves the old one in force, and that is also what gets saved below.
    EXPECT_EQ(f->get_mode(), std::optional<std::string>("greater than"));
    Json saved = f->data();
    EXPECT_EQ(saved.begin().key(), "gateVal");  // the kind's keys come first
    EXPECT_EQ(saved["mode"], "greater than");
    // The reset drops a's own number, so a later signal would be compared with the record's
    // setting again.
    logic::Node::resetAll(false);
    EXPECT_TRUE(f->states.empty());
}

TEST_F(LogicNodesTest, SwitchPassesSignalsOfItsTypeWhileAnObjectsSwitchIsOn) {
    Json r = record(3, 1, {{"_startVal", 0}, {"dataType", 4}});
    auto sw = node<Switch>(Switch::PATH, &r);
    // Type 4 in the record reaches both the "in" port and the "out" port; the two have to agree
    // since signals pass through unchanged.
    EXPECT_EQ(sw->inputs[2]->dataType, logic::Port::TEXT_LIST);
    EXPECT_EQ(sw->outputs[0]->dataType, logic::Port::TEXT_LIST);
    auto a = place(cls, 0, 0, 1, "a"), b = place(cls, 0, 0, 2, "b");
    auto list = texts({"x"});
    sw->evaluate(a, 2, none, std::string("t"), list);  // off: blocked
    sw->evaluate(a, 1, 0, none);                         // "on", whatever the value
    sw->evaluate(a, 2, none, std::string("t"), list);
    sw->evaluate(b, 2, none, std::string("t"), list);  // b is still off
    // Of three signals on input 2 one gets through: the first came before a was switched on, and b
    // was never switched on.
    ASSERT_EQ(sent(sw).size(), 1u);
    EXPECT_EQ(sent(sw)[0].entity, "a");
    EXPECT_EQ(sent(sw)[0].list, list);
    EXPECT_EQ(sent(sw)[0].text, std::optional<std::string>("t"));

    sw->set_on(true);  // resettable objects start over, on
    sw->evaluate(b, 2, 3, none);
    // b was off a moment ago and has received no "on" of its own, so its signal passes because of
    // the new start state.
    EXPECT_EQ(sent(sw).size(), 2u);
    // A type outside the accepted ones is not stored; the setter returns NUMBER, the value it fell
    // back to.
    EXPECT_EQ(sw->set_dataType(5), logic::Port::NUMBER);

    // A change of type deletes every link of "in" and "out".
    auto other = node<Switch>(Switch::PATH, &r);
    auto in = std::make_shared<logic::Link>();
    in->connect(sw->inputs[2], other->outputs[0]);
    other->invalidateLinks(4);  // same type: nothing goes
    // Two links: the fixture's recording one and the link to sw made above.
    EXPECT_EQ(other->outputs[0]->links.size(), 2u);
    other->invalidateLinks(1);
    EXPECT_TRUE(other->outputs[0]->links.empty());
    Json bare = record(3, 1);
    // A record that names no type gives NUMBER.
    EXPECT_EQ(node<Switch>(Switch::PATH, &bare)->get_dataType(), logic::Port::NUMBER);
}

// An emitter's particle that dies is put back to its start and reused by
// the next emission: a switch it turned off is on again for it, as for any
// new object.
TEST_F(LogicNodesTest, SwitchForgetsAParticleThatDiedAndIsEmittedAgain) {
    auto spark = makeClass(2, "Spark");
    auto world = game::World::get_instance();
    // The library has to hold the class before the emitter is created, which is given the id 2 and
    // not the class itself.
    world->library = std::make_shared<game::Library>();
    world->library->insert(spark);
    // The pool is shared by all emitters. Leftover particles from elsewhere could be handed out
    // here and upset the check for the same object.
    core::ParticleEmitter::objectPool.clear();
    Json r = record(3, 1, {{"_startVal", 1}});
    auto sw = node<Switch>(Switch::PATH, &r, spark);
    auto emitter = core::ParticleEmitter::create(2);
    emitter->maxAge = 1;
    auto source = place(cls, 100, 100, 1, "source");
    emitter->emit(source, math::Vector2D{1, 0}, false, 0);
    ASSERT_EQ(emitter->livelist.size(), 1u);
    auto particle = emitter->livelist[0]->entity;
    // This stores an "off" for the particle, against a start state of on. The silent signal after
    // it proves that the switch is really off before the particle dies.
    sw->evaluate(particle, 0, 0, none);  // "off"
    sw->evaluate(particle, 2, 1, none);
    EXPECT_TRUE(sent(sw).empty());
    // The limit of three ticks makes a particle that does not die fail the assertion below instead
    // of looping forever.
    for (int i = 0; i < 3 && !emitter->livelist.empty(); ++i) emitter->think(1.0 / 30);
    ASSERT_TRUE(emitter->livelist.empty());
    emitter->emit(source, math::Vector2D{1, 0}, false, 0);
    ASSERT_EQ(emitter->livelist.size(), 1u);
    // Without this check the test would prove nothing: a different object would find the switch on
    // anyway.
    ASSERT_EQ(emitter->livelist[0]->entity, particle);  // the same object again
    sw->evaluate(particle, 2, 1, none);
    EXPECT_EQ(lines(sw), (std::vector<std::string>{"0:1"}));
    emitter->cleanup();
    // The pool is static and outlives the test, so it is emptied here once the emitter has let go
    // of its particles.
    core::ParticleEmitter::releasePool();
}

TEST_F(LogicNodesTest, ToggleAlternatesOrStaysOnItsSecondOutput) {
    struct Case {
        bool loop;
        int32_t initial;
        std::vector<int32_t> inputs;  // 0 next, 1 in
        std::vector<int32_t> outputs;
    };
    // "next" moves the state silently and "in" sends to the current output. With loop, in, next,
    // in, next, in gives 0, 1, 0. Without loop, a second "next" stays on output 1, so both later
    // signals leave there.
    const Case cases[] = {{true, 0, {1, 0, 1, 0, 1}, {0, 1, 0}},
                          {false, 0, {0, 0, 1, 0, 1}, {1, 1}},
                          {true, 1, {1}, {1}}};
    for (const auto& c : cases) {
        Json r = record(2, 2, {{"loop", c.loop}, {"initialState", c.initial}});
        auto t = node<FlipFlop>(FlipFlop::PATH, &r);
        auto a = place(cls, 0, 0, 1, "a"), b = place(cls, 0, 0, 2, "b");
        for (int32_t i : c.inputs) t->evaluate(a, i, 1, none);
        t->evaluate(b, 1, 1, none);  // b never moved
        std::vector<int32_t> got;
        for (const auto& s : sent(t))
            if (s.entity == "a") got.push_back(s.output);
        EXPECT_EQ(got, c.outputs);
        // The last signal sent is b's, which still leaves by the initial output although a has
        // moved on.
        EXPECT_EQ(sent(t).back().output, c.initial);
    }
    Json bare = record(2, 2);
    EXPECT_FALSE(node<FlipFlop>(FlipFlop::PATH, &bare)->loop);  // a missing key reads false
}

TEST_F(LogicNodesTest, RouterSelectsRoutesByNumberInTurnOrAtRandom) {
    struct Case {
        int32_t mode, routes;
        std::vector<logic::Value> selects;
        int32_t route;
    };
    // In auto mode the number selected does not matter: each select moves one route on, so three
    // of them on three routes come back to 0. Otherwise the number counts from 1, is cut to a
    // whole number and clamped: 3 picks index 2, 2.9 index 1, 9 the last of four. No value and NaN
    // both give the first route.
    const Case cases[] = {
        {Router::MODE_AUTO, 3, {}, 0},        {Router::MODE_AUTO, 3, {1}, 1},   {Router::MODE_AUTO, 3, {1, 1, 1}, 0},
        {Router::MODE_NONE, 4, {3}, 2},       {Router::MODE_NONE, 4, {0}, 0},   {Router::MODE_NONE, 4, {-2}, 0},
        {Router::MODE_NONE, 4, {9}, 3},       {Router::MODE_NONE, 4, {2.9}, 1}, {Router::MODE_NONE, 4, {none}, 0},
        {Router::MODE_NONE, 4, {std::nan("")}, 0},
    };
    for (const auto& c : cases) {
        Json r = record(2, c.routes, {{"loop", true}, {"routes", c.routes}, {"mode", c.mode}});
        auto router = node<Router>(Router::PATH, &r);
        auto e = place(cls);
        for (const auto& v : c.selects) router->evaluate(e, 0, v, none);
        router->evaluate(e, 1, 5, std::string("t"), nums({1}));
        // Selecting sends nothing, so the signal on input 1 is the single one.
        ASSERT_EQ(sent(router).size(), 1u);
        EXPECT_EQ(sent(router)[0].output, c.route);
        EXPECT_EQ(sent(router)[0].text, std::optional<std::string>("t"));
    }
    // Random: the ends half as often as each route between them.
    Json r = record(2, 3, {{"routes", 3}, {"mode", Router::MODE_RAND}});
    auto router = node<Router>(Router::PATH, &r);
    auto e = place(cls);
    std::vector<int32_t> got;
    // The values sit on both sides of the borders at 0.25 and 0.75. Each end owns a quarter of the
    // range and the middle route half: 0.24 still gives 0 and 0.26 gives 1.
    for (double x : {0.0, 0.24, 0.26, 0.74, 0.76, 0.99}) {
        logic::logic::RandomSource::script = [x] { return x; };
        router->evaluate(e, 0, 1, none);
        // No signal is routed here; the chosen route is read straight from the object's state.
        got.push_back(*router->states.find(e));
    }
    EXPECT_EQ(got, (std::vector<int32_t>{0, 0, 1, 1, 2, 2}));
}

TEST_F(LogicNodesTest, RouterRoutesChangeItsOutputsAndARecordWithoutRoutesKeepsThem) {
    Json r = record(2, 4, {{"routes", 4}, {"mode", Router::MODE_NONE}});
    auto router = node<Router>(Router::PATH, &r);
    ASSERT_EQ(router->outputs.size(), 4u);
    auto e = place(cls);
    router->evaluate(e, 0, 4, none);
    // Holding the port itself allows a look at its links after the router has dropped it.
    auto out3 = router->outputs[2];
    // out3 feeds the sink and another node: dropping the port drops its links
    // at both ends.
    Json sr = record(3, 1);
    auto fed = node<Switch>(Switch::PATH, &sr);
    std::make_shared<logic::Link>()->connect(fed->inputs[0], out3);
    ASSERT_EQ(out3->links.size(), 2u);
    ASSERT_EQ(fed->inputs[0]->links.size(), 1u);
    router->set_routes(2);
    EXPECT_EQ(router->outputs.size(), 2u);
    EXPECT_TRUE(out3->links.empty());  // its links went with it
    EXPECT_TRUE(fed->inputs[0]->links.empty());
    router->set_routes(3);
    // The third output is a new port under the old name. The links of the dropped one do not come
    // back.
    EXPECT_EQ(router->outputs.size(), 3u);
    EXPECT_TRUE(router->outputs[2]->links.empty());
    EXPECT_EQ(router->outputs[2]->name, std::optional<std::string>("out3"));
    util::log::Capture cap;
    // The object chose 4, index 3, when there were four outputs, and changing the routes did not
    // alter that choice. With three outputs left, the index is out of range.
    router->evaluate(e, 1, 1, none);  // route 4 is gone: nothing sent, logged
    EXPECT_TRUE(cap.contains("ROUTE TO:3"));
    EXPECT_TRUE(cap.contains("ERROR: no output for index:3"));

    Json old = record(2, 5, {{"mode", Router::MODE_AUTO}});
    auto kept = node<Router>(Router::PATH, &old);
    // With no routes key the count is taken from the outputs the record brought along.
    EXPECT_EQ(kept->get_routes(), 5);
    EXPECT_EQ(kept->outputs.size(), 5u);
    // The number of routes is capped at 8, and the setter returns the value it actually used.
    EXPECT_EQ(router->set_routes(12), 8);
}

}  // namespace
}  // namespace propstest
