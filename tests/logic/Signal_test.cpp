#include "Fixture.h"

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
