// With the performance overlay's timing on, every way through every property
// node closes the node's timing sample: one left open makes the next node log
// an error and leaves the overlay's figures wrong.
#include "PropsFixture.h"
#include "display/Clock.h"
#include "display/Timer.h"
#include "logic/properties/Alpha.h"
#include "logic/properties/Animation.h"
#include "logic/properties/Blending.h"
#include "logic/properties/Colors.h"
#include "logic/properties/CustomProperty.h"
#include "logic/properties/Enabled.h"
#include "logic/properties/Extractor.h"
#include "logic/properties/Flip.h"
#include "logic/properties/Material.h"
#include "logic/properties/Physics.h"
#include "logic/properties/Position.h"
#include "logic/properties/Rotation.h"
#include "logic/properties/Scale.h"
#include "logic/properties/Shader.h"
#include "util/Log.h"

namespace propstest {
namespace {

using logic::Node;

class TimingTest : public PropsTest {
protected:
    void SetUp() override {
        PropsTest::SetUp();
        display::Clock::useManual(1000);
        Node::resetTiming();
        Node::timingEnabled = true;
    }
    void TearDown() override {
        Node::timingEnabled = false;
        Node::resetTiming();
        display::Timer::stopAll();
        display::Clock::useSystem();
        PropsTest::TearDown();
    }
};

TEST_F(TimingTest, EveryInputOfEveryPropertyKindClosesItsSample) {
    const char* kinds[] = {
        logic::properties::Position::PATH,  logic::properties::Rotation::PATH, logic::properties::Scale::PATH,
        logic::properties::Alpha::PATH,     logic::properties::Colors::PATH,   logic::properties::Blending::PATH,
        logic::properties::Flip::PATH,      logic::properties::Enabled::PATH,  logic::properties::Physics::PATH,
        logic::properties::Material::PATH,  logic::properties::Animation::PATH,
        logic::properties::CustomProperty::PATH, logic::properties::Extractor::PATH,
        logic::properties::Shader::PATH,
    };
    auto hero = place(cls, 64, 64, 1, "hero");
    giveBody(hero, 64, 64);
    util::log::Capture cap;
    for (const char* path : kinds) {
        auto n = node(path);
        ASSERT_TRUE(n) << path;
        for (int32_t input = 0; input < static_cast<int32_t>(n->inputs.size()); ++input) {
            // Numbers, texts and nothing at all reach a node's inputs.
            for (const logic::Value& value : {logic::Value(1.0), logic::Value()}) {
                n->evaluate(hero, input, value, std::string("3"), nullptr);
                EXPECT_FALSE(Node::profiling()) << path << " input " << input << " left its sample open";
                Node::resetTiming();
            }
        }
        // The per-frame tick of a node that runs as a trigger too.
        n->trigger(hero, 1.0);
        EXPECT_FALSE(Node::profiling()) << path << " tick left its sample open";
        Node::resetTiming();
    }
    EXPECT_FALSE(cap.contains("before completing previous"));
}

// The ways through that take settings to reach: an animation that is not
// playing ("stop" finds nothing to stop, "go to" fires nothing), and the
// parameter inputs and tick of every kind of effect.
TEST_F(TimingTest, SettingDependentWaysCloseTheirSamplesToo) {
    auto hero = place(cls, 64, 64, 1, "hero");
    std::vector<std::shared_ptr<Node>> made;
    Json anim = record(3, 2, {{"animationName", "walk"}});
    made.push_back(node(logic::properties::Animation::PATH, &anim));
    for (const char* type : {"blur", "color shift", "threshold", "calibration", "shockwave", "invert"}) {
        Json shader = record(6, 2, {{"type", type}, {"mode", 1}});
        made.push_back(node(logic::properties::Shader::PATH, &shader));
    }
    util::log::Capture cap;
    for (const auto& n : made) {
        for (int32_t input = -1; input < static_cast<int32_t>(n->inputs.size()); ++input) {
            n->evaluate(hero, input, 2.0, std::nullopt, nullptr);
            EXPECT_FALSE(Node::profiling()) << n->toString() << " input " << input;
            Node::resetTiming();
        }
    }
    EXPECT_FALSE(cap.contains("before completing previous"));
}

// Ways out that normal play reaches: a signal without an object, an input
// index past the node's ports, an extractor whose target is gone or that has
// no reading chosen.
TEST_F(TimingTest, RefusedSignalsCloseTheirSamplesToo) {
    const char* kinds[] = {
        logic::properties::Position::PATH,  logic::properties::Rotation::PATH, logic::properties::Scale::PATH,
        logic::properties::Alpha::PATH,     logic::properties::Colors::PATH,   logic::properties::Blending::PATH,
        logic::properties::Flip::PATH,      logic::properties::Enabled::PATH,  logic::properties::Physics::PATH,
        logic::properties::Material::PATH,  logic::properties::Extractor::PATH,
    };
    auto hero = place(cls, 64, 64, 1, "hero");
    util::log::Capture cap;
    for (const char* path : kinds) {
        auto n = node(path);
        ASSERT_TRUE(n) << path;
        auto ports = static_cast<int32_t>(std::max(n->inputs.size(), n->outputs.size()));
        struct Way {
            std::shared_ptr<core::Entity> entity;
            int32_t input;
        } ways[] = {{nullptr, 0}, {hero, ports}, {hero, ports + 7}};
        for (const auto& w : ways) {
            n->evaluate(w.entity, w.input, 1.0, std::nullopt, nullptr);
            EXPECT_FALSE(Node::profiling()) << path << " input " << w.input << (w.entity ? "" : " without an object");
            Node::resetTiming();
        }
    }
    auto extractor = std::static_pointer_cast<logic::properties::Extractor>(node(logic::properties::Extractor::PATH));
    extractor->targetId = 4242;  // no such object
    extractor->evaluate(hero, 0, 1.0, std::nullopt, nullptr);
    EXPECT_TRUE(cap.contains("ERROR! unable to locate target 4242"));
    EXPECT_FALSE(Node::profiling()) << "missing target";
    Node::resetTiming();
    extractor->targetId = 0;
    extractor->extractFunc = logic::properties::Extractor::NO_READING;
    extractor->evaluate(hero, 0, 1.0, std::nullopt, nullptr);
    EXPECT_TRUE(cap.contains("ERROR - no extractor function defined"));
    EXPECT_FALSE(Node::profiling()) << "no reading";
    EXPECT_FALSE(cap.contains("before completing previous"));
}

}  // namespace
}  // namespace propstest
