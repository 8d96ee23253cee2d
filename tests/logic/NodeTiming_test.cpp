// Per-node timing for the performance overlay, and the live view of signals.
#include "Fixture.h"

#include "core/Entity.h"

using namespace logictest;
using logic::Node;

// The manual clock counts milliseconds and the totals are in seconds, so two timings of 5 ms add
// up to 0.010 under the node's name. One timing is open at a time; profiling() gives its name, or
// nothing.
TEST_F(GraphTest, TimingAccumulatesPerNodeName) {
    display::Clock::useManual(1000);
    auto timer = probe("Timer");
    timer->evaluate(nullptr, 0, 1.0, std::nullopt);
    EXPECT_TRUE(Node::behaviorStats.empty());  // off by default

    Node::timingEnabled = true;
    for (int i = 0; i < 2; ++i) {
        timer->startProfile();
        display::Clock::advance(5);
        timer->endProfile();
    }
    EXPECT_NEAR(Node::behaviorStats.at("Timer"), 0.010, 1e-9);
    EXPECT_FALSE(Node::profiling());

    // Entered and never fired: the timing stays open, and the next entry says so.
    util::log::Capture cap;
    timer->passOn = false;
    timer->evaluate(nullptr, 0, 1.0, std::nullopt);
    EXPECT_EQ(Node::profiling(), "Timer");
    auto other = probe("Other");
    other->passOn = false;
    other->evaluate(nullptr, 0, 1.0, std::nullopt);
    EXPECT_TRUE(cap.contains("Error! started new profile 'Other' before completing previous: Timer"));
    // Ending under the wrong name is logged but still closes the open timing, which is Other's
    // here.
    Node::endBehavior("Timer");
    EXPECT_TRUE(cap.contains("Error! ending the wrong profile: Timer vs Other"));
    EXPECT_FALSE(Node::profiling());
}

// The signal runs through Src, Kit, Bundle Input, A, Bundle Output and Sink, and a timing left
// open on the way would be logged by the next node. Both mismatch messages begin with "Error! ",
// so one search covers them.
TEST_F(GraphTest, TimingThroughABundleStaysBalanced) {
    display::Clock::useManual(1000);
    Node::timingEnabled = true;
    auto g = bundle("Kit");
    auto in = inside<logic::NodeGroupInput>(g);
    auto out = inside<logic::NodeGroupOutput>(g);
    auto a = probeIn(g, "A");
    join(in, 0, a, 0);
    join(a, 0, out, 0);
    auto src = probe("Src"), sink = probe("Sink");
    join(src, 0, g, 0);
    join(g, 0, sink, 0);
    util::log::Capture cap;
    src->evaluate(nullptr, 0, 1.0, std::nullopt);
    EXPECT_FALSE(cap.contains("Error! "));
    for (const char* name : {"Src", "Kit", "Bundle Input", "A", "Bundle Output", "Sink"})
        EXPECT_EQ(Node::behaviorStats.count(name), 1u) << name;
}

TEST_F(GraphTest, LiveViewLightsWhatCarriedASignal) {
    display::Clock::useManual(2000);
    auto a = probe("A"), b = probe("B");
    auto link = join(a, 0, b, 0);
    a->evaluate(nullptr, 0, 1.0, std::nullopt);
    EXPECT_TRUE(logic::LiveMode::liveNodes.empty());

    BuilderState::live = true;
    a->evaluate(nullptr, 0, 1.0, std::nullopt);
    a->evaluate(nullptr, 0, 1.0, std::nullopt);
    EXPECT_EQ(logic::LiveMode::liveNodes.size(), 2u);  // each node listed once
    EXPECT_DOUBLE_EQ(b->liveStamp, 2.0);
    // The limit is exclusive and sensitive to rounding: in doubles 2.6 - 2.0 comes out slightly
    // above 0.6, while 2.0 + 0.6 equals 2.6.
    logic::LiveMode::think(2.6);
    EXPECT_EQ(logic::LiveMode::liveNodes.size(), 2u);  // 0.6 s is not yet past
    logic::LiveMode::think(2.601);
    EXPECT_TRUE(logic::LiveMode::liveNodes.empty());
    EXPECT_EQ(b->liveStamp, -1);

    // Only the watched object's signals show.
    ui::BehaviorWindow::instance = std::make_shared<ui::BehaviorWindow>();
    auto watched = core::Entity::create(cls, 0, 0, nullptr, 0);
    ui::BehaviorWindow::instance->watched = watched;
    // A null entity is not the watched one, so this signal lights nothing; the same call for the
    // watched entity lights both nodes.
    a->evaluate(nullptr, 0, 1.0, std::nullopt);
    EXPECT_TRUE(logic::LiveMode::liveNodes.empty());
    a->evaluate(watched, 0, 1.0, std::nullopt);
    EXPECT_EQ(logic::LiveMode::liveNodes.size(), 2u);
    (void)link;
}
