#include "Fixture.h"

#include <functional>
#include <stdexcept>
#include <utility>

#include "core/Entity.h"

using namespace logictest;

TEST_F(GraphTest, SignalsTravelDepthFirstInLinkOrder) {
    // A feeds B (pin high) and C (pin low); B feeds D.
    auto a = probe("A"), b = probe("B", 0, 10), c = probe("C", 0, 50), d = probe("D", 0, 90);
    join(a, 0, c, 0);
    join(a, 0, b, 0);
    join(b, 0, d, 0);
    a->evaluate(nullptr, 0, 1.0, std::nullopt, nullptr);
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"A", "B", "D", "C"}));
}

TEST_F(GraphTest, TargetsAreServedByPinHeightThenLinkAge) {
    auto src = probe("S");
    src->record = false;
    auto h80 = probe("80", 0, 80), h20 = probe("20", 0, 20), h50 = probe("50", 0, 50), h20b = probe("20b", 0, 20);
    for (auto& t : {h80, h20, h50, h20b}) join(src, 0, t, 0);
    src->evaluate(nullptr, 0, 1.0, std::nullopt, nullptr);
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"20", "20b", "50", "80"}));
}

TEST_F(GraphTest, ValueTextAndInputIndexArrive) {
    auto a = probe("A");
    auto b = probe("B", 0, 0, 3, 1);
    join(a, 0, b, 2);
    a->record = false;
    a->evaluate(nullptr, 0, std::nullopt, std::string("abc"), nullptr);
    ASSERT_EQ(journal().size(), 1u);
    EXPECT_EQ(journal()[0].index, 2);
    EXPECT_EQ(journal()[0].value, std::nullopt);
    EXPECT_EQ(journal()[0].text, "abc");
}

TEST_F(GraphTest, FiringAMissingOutputIsLogged) {
    auto a = probe("A", 0, 0, 1, 2);
    util::log::Capture cap;
    a->evaluateOutputs(nullptr, 2, 1.0, std::nullopt, nullptr);
    a->evaluateOutputs(nullptr, -1, 1.0, std::nullopt, nullptr);
    EXPECT_EQ(cap.count("ERROR: no output for index:2 in node:" + a->toString()), 1u);
    EXPECT_EQ(cap.count("available output ports:"), 2u);
}

TEST_F(GraphTest, ALoopOfLinksStopsWithOneLine) {
    // A -> B -> A, and B also fans out to C, which would multiply the work
    // while the stack unwinds if the stop were only local.
    auto a = probe("A"), b = probe("B", 0, 0, 1, 2), c = probe("C");
    join(a, 0, b, 0);
    join(b, 0, a, 0);
    join(b, 1, c, 0);
    util::log::Capture cap;
    a->evaluate(nullptr, 0, 1.0, std::nullopt, nullptr);
    EXPECT_EQ(cap.count("signal loop stopped"), 1u);
    EXPECT_EQ(logic::Node::signalDepth(), 0);
    EXPECT_LE(journal().size(), static_cast<size_t>(2 * logic::Node::MAX_SIGNAL_DEPTH + 2));

    // The next cascade runs normally again.
    journal().clear();
    auto x = probe("X"), y = probe("Y");
    join(x, 0, y, 0);
    x->evaluate(nullptr, 0, 1.0, std::nullopt, nullptr);
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"X", "Y"}));
}

TEST_F(GraphTest, AFrameCarriesAtMostItsBudgetOfSignals) {
    // 20 layers of two nodes, each linked to both of the next: about two
    // million hand-overs from one signal, which the depth limit does not stop.
    logic::Node::startFrame();
    auto source = probe("S");
    source->record = false;
    std::vector<std::shared_ptr<Probe>> previous{source};
    for (int layer = 0; layer < 20; ++layer) {
        std::vector<std::shared_ptr<Probe>> next{probe("L"), probe("R", 0, 20)};
        for (auto& n : next) {
            n->record = false;
            for (auto& p : previous) join(p, 0, n, 0);
        }
        previous = next;
    }
    util::log::Capture cap;
    source->evaluate(nullptr, 0, 1.0, std::nullopt, nullptr);
    EXPECT_EQ(logic::Node::signalsLeft(), 0);
    EXPECT_EQ(logic::Node::signalDepth(), 0);
    EXPECT_EQ(cap.count("signals of this frame stopped after 500000 hand-overs"), 1u);

    // The rest of the frame carries nothing further, quietly; the next frame does.
    auto x = probe("X"), y = probe("Y");
    join(x, 0, y, 0);
    x->evaluate(nullptr, 0, 1.0, std::nullopt, nullptr);
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"X"}));
    logic::Node::startFrame();
    journal().clear();
    x->evaluate(nullptr, 0, 1.0, std::nullopt, nullptr);
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"X", "Y"}));
    EXPECT_EQ(cap.count("signals of this frame stopped"), 1u);
}

TEST_F(GraphTest, ANodeRemovedMidCascadeIsSafe) {
    // B cleans C up while A's output is still serving its links.
    struct Cutter : Probe {
        using Probe::Probe;
        std::shared_ptr<logic::Node> victim;
        void evaluate(const EntityPtr& e, int32_t i, logic::Value v, const logic::Text& t,
                      const logic::List& l) override {
            Probe::evaluate(e, i, v, t, l);
            if (victim) victim->cleanup();
        }
    };
    auto a = probe("A");
    auto b = std::make_shared<Cutter>(cls);
    b->name = "B";
    b->setup(nullptr, 1, 1);
    b->evalPos.y = 0;
    auto c = probe("C", 0, 50), d = probe("D", 0, 90);
    b->victim = c;
    join(a, 0, b, 0);
    join(a, 0, c, 0);
    join(a, 0, d, 0);
    a->evaluate(nullptr, 0, 1.0, std::nullopt, nullptr);
    // C's link went away ahead of the loop's position: D moved up and is
    // still served; C is never entered.
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"A", "B", "D"}));
}

TEST_F(GraphTest, EditsBetweenCascadesAreSeenByTheNext) {
    // Each row edits the graph after a cascade that built the output's route,
    // then expects the next cascade to follow the graph as it now stands.
    auto a = probe("A"), b = probe("B", 0, 10), c = probe("C", 0, 50);
    a->record = false;
    auto ab = join(a, 0, b, 0);
    std::shared_ptr<logic::Link> ac;
    struct Row {
        const char* edit;
        std::function<void()> apply;
        std::vector<std::string> seen;
    };
    const std::vector<Row> rows = {
        {"nothing yet", [] {}, {"B"}},
        {"link added", [&] { ac = join(a, 0, c, 0); }, {"B", "C"}},
        {"pin moved, links re-sorted",
         [&] {
             c->evalPos.y = 0;
             b->evalPos.y = 90;
             a->outputs[0]->sortLinks();
         },
         {"C", "B"}},
        {"link removed", [&] { ab->cleanup(); }, {"C"}},
        {"target cleaned up", [&] { c->cleanup(); }, {}},
    };
    for (const auto& row : rows) {
        row.apply();
        journal().clear();
        a->evaluate(nullptr, 0, 1.0, std::nullopt, nullptr);
        EXPECT_EQ(seenNames(), row.seen) << row.edit;
    }
}

TEST_F(GraphTest, AnInputRenumberedBetweenCascadesArrivesUnderItsNewIndex) {
    auto a = probe("A"), b = probe("B", 0, 0, 2, 1);
    a->record = false;
    join(a, 0, b, 1);
    a->evaluate(nullptr, 0, 1.0, std::nullopt, nullptr);
    b->inputs[1]->index = 0;  // as a bundle renumbers its pins after a removal
    a->evaluate(nullptr, 0, 1.0, std::nullopt, nullptr);
    ASSERT_EQ(journal().size(), 2u);
    EXPECT_EQ(journal()[0].index, 1);
    EXPECT_EQ(journal()[1].index, 0);
}

namespace {
// Cleans itself up when a signal arrives, with the class's component as its
// only owner, then goes on reading its own fields.
struct SelfRemover : Probe {
    using Probe::Probe;
    void evaluate(const EntityPtr&, int32_t i, logic::Value v, const logic::Text& t, const logic::List&) override {
        cleanup();
        journal().push_back({name + " gone", i, v, t});
    }
};
}  // namespace

TEST_F(GraphTest, ANodeThatRemovesItselfMidCascadeLivesUntilTheCascadeEnds) {
    auto a = probe("A"), d = probe("D", 0, 90);
    std::weak_ptr<logic::Node> watch;
    {
        auto s = std::make_shared<SelfRemover>(cls);
        s->name = "S";
        s->setup(nullptr, 1, 1);
        cls->behaviorComponent->nodes[s] = true;
        join(a, 0, s, 0);
        join(a, 0, d, 0);
        watch = s;
    }
    a->evaluate(nullptr, 0, 1.0, std::nullopt, nullptr);
    // S's link left A's list at the loop's position, so D moved into the
    // slot already served: this cascade ends there, as the list says.
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"A", "S gone"}));
    EXPECT_TRUE(watch.expired()) << "released once the cascade is over";
    journal().clear();
    a->evaluate(nullptr, 0, 1.0, std::nullopt, nullptr);
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"A", "D"}));
}

TEST_F(GraphTest, ANodeRemovedBetweenObjectsOfOneFrameIsNotReachedAgain) {
    // The first object's cascade cleans C up; the second, in the same poll of
    // the class, reaches B only.
    struct CutOnce : Probe {
        using Probe::Probe;
        std::shared_ptr<logic::Node> victim;
        void evaluate(const EntityPtr& e, int32_t i, logic::Value v, const logic::Text& t,
                      const logic::List& l) override {
            Probe::evaluate(e, i, v, t, l);
            if (victim) std::exchange(victim, nullptr)->cleanup();
        }
    };
    auto trigger = Pulse::make(cls, nullptr);
    cls->triggers.push_back(trigger);
    cls->behaviorComponent->nodes[trigger] = true;
    auto b = std::make_shared<CutOnce>(cls);
    b->name = "B";
    b->setup(nullptr, 1, 1);
    cls->behaviorComponent->nodes[b] = true;
    auto c = probe("C", 0, 50);
    join(trigger, 0, b, 0);
    join(trigger, 0, c, 0);
    b->victim = c;
    c.reset();
    std::vector<std::shared_ptr<core::Entity>> objects;
    for (int i = 0; i < 2; ++i) {
        auto e = core::Entity::create(cls, i, 0, nullptr, 0);
        e->running = true;
        objects.push_back(e);
    }
    for (const auto& object : objects) cls->think(object, 1.0 / 60);
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"B", "B"}));
    for (const auto& object : objects) object->running = false;
}

TEST_F(GraphTest, ATriggerThatRemovesItselfWhilePolledLivesUntilThePollEnds) {
    struct Quitter : Pulse {
        using Pulse::Pulse;
        void trigger(const EntityPtr& e, double t) override {
            cleanup();
            journal().push_back({name + " quit", 0, 1.0, std::nullopt});
            Pulse::trigger(e, t);
        }
    };
    std::weak_ptr<logic::Node> watch;
    {
        auto q = std::make_shared<Quitter>(cls);
        q->name = "Q";
        q->setup(nullptr, 0, 1);
        q->isTrigger = true;
        q->_active = true;
        cls->triggers.push_back(q);
        cls->behaviorComponent->nodes[q] = true;
        watch = q;
    }
    auto object = core::Entity::create(cls, 0, 0, nullptr, 0);
    object->running = true;
    cls->think(object, 1.0 / 60);
    object->running = false;
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"Q quit"}));
    EXPECT_TRUE(cls->triggers.empty());
    EXPECT_TRUE(watch.expired());
}

TEST_F(GraphTest, ACascadeLeftByAnExceptionUnwindsItsNestingAndReleasesWhatItKept) {
    // X cleans C up and fails; the cascade is left on the way, and the next
    // one starts from the top again.
    struct Failer : Probe {
        using Probe::Probe;
        std::shared_ptr<logic::Node> victim;
        void evaluate(const EntityPtr& e, int32_t i, logic::Value v, const logic::Text& t,
                      const logic::List& l) override {
            Probe::evaluate(e, i, v, t, l);
            if (!victim) return;
            std::exchange(victim, nullptr)->cleanup();
            throw std::runtime_error("node failed");
        }
    };
    auto a = probe("A");
    auto x = std::make_shared<Failer>(cls);
    x->name = "X";
    x->setup(nullptr, 1, 1);
    cls->behaviorComponent->nodes[x] = true;
    join(a, 0, x, 0);
    std::weak_ptr<logic::Node> watch;
    {
        auto c = probe("C", 0, 50);
        join(a, 0, c, 0);
        x->victim = c;
        watch = c;
    }
    EXPECT_THROW(a->evaluate(nullptr, 0, 1.0, std::nullopt, nullptr), std::runtime_error);
    EXPECT_EQ(logic::Node::signalDepth(), 0);
    EXPECT_TRUE(watch.expired()) << "released once the cascade is left";
    journal().clear();
    a->evaluate(nullptr, 0, 1.0, std::nullopt, nullptr);
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"A", "X"}));
}
