/*
 * Checks the static bridge with no page installed and then with a scripted page. Without a page,
 * calls return null and a registered callback is not run. With one, each call is recorded with its
 * arguments, prepared answers come back to the caller, and the page can invoke callbacks by name
 * and receive their result.
 */
#include "bridge/Bridge.h"

#include <gtest/gtest.h>

#include "support/ScriptedBridge.h"

namespace {

using bridge::Bridge;

class BridgeTest : public ::testing::Test {
protected:
    // The installed page is shared static state, so it is removed after each test; otherwise the
    // scripted page would still make available() true in a test that expects none.
    void TearDown() override { Bridge::install(nullptr); }
};

TEST_F(BridgeTest, DesktopIsUnavailableAndInert) {
    EXPECT_FALSE(Bridge::available());
    EXPECT_TRUE(Bridge::call("trackEvent", "gameClient", "ui", "x").is_null());
    bool ran = false;
    Bridge::addCallback("openEditor", [&](const bridge::Args&) {
        ran = true;
        return nlohmann::json();
    });
    EXPECT_FALSE(ran);
}

TEST_F(BridgeTest, ScriptedPageRecordsCallsAndInvokesCallbacks) {
    auto page = std::make_shared<test::ScriptedBridge>();
    Bridge::install(page);
    ASSERT_TRUE(Bridge::available());

    page->answer("rtc.query", 7);
    EXPECT_EQ(Bridge::call("rtc.query"), 7);
    Bridge::call("vantrel.logEvent", 0, "beginTutorial");
    Bridge::call("rtcXirsys.setICE", nlohmann::json::array({{{"urls", {"turn:a"}}, {"username", "u"}}}));
    auto logged = page->callsOf("vantrel.logEvent");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_TRUE(logged[0].args[0].is_number_integer());
    EXPECT_EQ(logged[0].args[1], "beginTutorial");
    // The count covers rtc.query, vantrel.logEvent and rtcXirsys.setICE: an answered call is
    // recorded like the others.
    EXPECT_EQ(page->calls().size(), 3u);

    std::string got;
    Bridge::addCallback("onPeerMsg", [&](const bridge::Args& a) {
        got = a.at(0).get<std::string>() + "|" + a.at(1).get<std::string>();
        return nlohmann::json(true);
    });
    nlohmann::json result;
    EXPECT_TRUE(page->invoke("onPeerMsg", {"QUJD", "peer1"}, &result));
    EXPECT_EQ(got, "QUJD|peer1");
    EXPECT_EQ(result, true);
    EXPECT_FALSE(page->invoke("onPeerConnect", {"p"}));
}

}  // namespace
