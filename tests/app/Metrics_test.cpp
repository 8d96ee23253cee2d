/*
 * Checks util::Metrics against a scripted page: without a page its two calls log nothing, and with
 * one they reach it as named calls with JSON arguments. The page and the user statics are
 * process-wide, so TearDown puts both back for the next test.
 */
#include "app/Metrics.h"

#include <gtest/gtest.h>

#include "bridge/Bridge.h"
#include "model/User.h"
#include "support/ScriptedBridge.h"
#include "util/Log.h"

namespace {

struct MetricsTest : ::testing::Test {
    void TearDown() override {
        bridge::Bridge::install(nullptr);
        model::User::resetStatics();
    }
};

TEST_F(MetricsTest, WithoutAPageNothingHappens) {
    util::log::Capture cap;
    util::Metrics::trackEvent("ui", "soundSelect");
    util::Metrics::logEvent("beginTutorial");
    EXPECT_TRUE(cap.lines().empty());
}

TEST_F(MetricsTest, CallsThePage) {
    auto page = std::make_shared<test::ScriptedBridge>();
    bridge::Bridge::install(page);
    util::log::Capture cap;
    util::Metrics::trackEvent("loading", "init");
    util::Metrics::logEvent("beginTutorial");
    model::User::id = 42;
    util::Metrics::logEvent("completeTutorial");
    ASSERT_EQ(page->calls().size(), 3u);
    EXPECT_EQ(page->calls()[0].name, "trackEvent");
    EXPECT_EQ(nlohmann::json(page->calls()[0].args), nlohmann::json::parse(R"(["gameClient","loading","init"])"));
    EXPECT_EQ(page->calls()[1].name, "vantrel.logEvent");
    // The user id leads the arguments and is read at the time of the call: 0 here, 42 after the
    // change.
    EXPECT_EQ(nlohmann::json(page->calls()[1].args), nlohmann::json::parse(R"([0,"beginTutorial"])"));
    EXPECT_EQ(nlohmann::json(page->calls()[2].args), nlohmann::json::parse(R"([42,"completeTutorial"])"));
    EXPECT_TRUE(cap.contains("Mixpanel Event:beginTutorial for user:0"));
    // trackEvent writes no such line, so three calls leave two.
    EXPECT_EQ(cap.count("Mixpanel Event:"), 2u);
}

}  // namespace
