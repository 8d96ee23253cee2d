/*
 * Checks how Config turns XML text into key lookups, platform flags and a validated cloud
 * variables address, and how it reads game ids. The loaded document is static state: loadText
 * replaces it, the getters read it and reset drops it, so tests have to leave none behind for the
 * next one. Many checks also read the log through a Capture, and where that is opened relative to
 * loadText decides which lines it sees.
 */
#include "appstate/Config.h"

#include <gtest/gtest.h>

#include "display/Assets.h"
#include "util/Log.h"

namespace {

using util::Config;

struct ConfigTest : ::testing::Test {
    // Resetting before as well as after guards against a document left by a test that runs outside
    // this fixture.
    void SetUp() override { Config::reset(); }
    void TearDown() override { Config::reset(); }
};

TEST_F(ConfigTest, LookupBeforeLoadIsAbsentAndLogsEachTime) {
    util::log::Capture cap;
    // With no document loaded the default is not used either: "fallback" is passed, yet the result
    // is absent.
    EXPECT_FALSE(Config::getKey("servicesURL", "fallback").has_value());
    EXPECT_FALSE(Config::getKey("gameId").has_value());
    // Two lookups give two lines, so the message is not limited to the first time. The count is
    // taken before the platform getters run and covers just the lookups above.
    EXPECT_EQ(cap.count("tried to fetch config value before initialization."), 2u);
    EXPECT_FALSE(Config::get_isDesktop());
    EXPECT_TRUE(Config::get_isWeb());
}

TEST_F(ConfigTest, KeysFollowTheFileRules) {
    // The text holds two near misses for gameId: were case ignored the lookup would give 7, and
    // were nested elements searched it would give 99. ASSERT stops the test if loading fails,
    // since the lookups below would then say nothing about these rules.
    ASSERT_TRUE(Config::loadText(
        "<config>"
        "<assetURL>https://a.invalid/one</assetURL>"
        "<servicesURL>  https://s.invalid\n</servicesURL>"
        "<gameid>7</gameid>"
        "<assetURL>https://a.invalid/two</assetURL>"
        "<mode><![CDATA[embed & <play>]]></mode>"
        "<nest><gameId>99</gameId></nest>"
        "<audioAssetURL attr=\"x\">a&amp;b</audioAssetURL>"
        "</config>"));
    struct Case {
        const char* key;
        std::optional<std::string> value;
    } cases[] = {
        {"assetURL", "https://a.invalid/two"},         // last occurrence wins
        {"servicesURL", "  https://s.invalid\n"},      // untrimmed
        {"gameId", std::nullopt},                      // case differs; nested one is no setting
        {"mode", "embed & <play>"},                    // CDATA
        {"audioAssetURL", "a&b"},                      // entities decoded, attributes ignored
        {"platform", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Config::getKey(c.key), c.value) << c.key;
    // Once a document is loaded, a missing key does give the default, unlike a lookup before
    // loading.
    EXPECT_EQ(Config::getKey("platform", std::string("dflt")), "dflt");
}

TEST_F(ConfigTest, TheCloudVariablesEndpointIsAnHttpsAddressOrNone) {
    struct Case {
        const char* xml;
        // The address expected back exactly as written, capitals included, or none when cloud
        // variables are off. The text after it is what the log must hold; it may be part of a
        // line, and an empty one means that nothing is logged.
        std::optional<std::string> url;
        const char* line;
    } cases[] = {
        {"<c><cloudVarsURL>https://vars.invalid/v1</cloudVarsURL></c>", "https://vars.invalid/v1", ""},
        {"<c><cloudVarsURL>HTTPS://Vars.invalid</cloudVarsURL></c>", "HTTPS://Vars.invalid", ""},
        {"<c/>", std::nullopt, "the configuration gives no cloudVarsURL: cloud variables are off"},
        {"<c><cloudVarsURL></cloudVarsURL></c>", std::nullopt, "gives no cloudVarsURL"},
        {"<c><cloudVarsURL>http://vars.invalid</cloudVarsURL></c>", std::nullopt,
         "ERROR - the configuration's cloudVarsURL is not an https address: cloud variables are off"},
        {"<c><cloudVarsURL>https://</cloudVarsURL></c>", std::nullopt,
         "ERROR - the configuration's cloudVarsURL has no host name: cloud variables are off"},
        {"<c><cloudVarsURL>https:///vars</cloudVarsURL></c>", std::nullopt, "cloudVarsURL has no host name"},
        {"<c><cloudVarsURL> https://vars.invalid</cloudVarsURL></c>", std::nullopt, "cloudVarsURL holds a space"},
        {"<c><cloudVarsURL>ftp://vars.invalid</cloudVarsURL></c>", std::nullopt, "is not an https address"},
        {"<c><cloudVarsURL>https:// x</cloudVarsURL></c>", std::nullopt, "cloudVarsURL holds a space"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Config::loadText(c.xml));
        // Opened only after loadText, because loading itself logs a line when assetURL is missing,
        // as it is in these rows. An earlier Capture would make the check for an empty log fail.
        util::log::Capture cap;
        EXPECT_EQ(Config::cloudVarsURL(), c.url) << c.xml;
        if (*c.line) EXPECT_EQ(cap.count(c.line), 1u) << c.xml;
        else EXPECT_TRUE(cap.lines().empty()) << c.xml;
    }
}

// After the scheme comes the authority, up to the first '/', '?' or '#': a
// host name (a fully qualified one with its trailing dot too) or a bracketed
// IPv6 address, then an optional port. A refused address is refused with the
// reason.
TEST_F(ConfigTest, TheCloudVariablesHostIsAHostName) {
    const std::string label63(63, 'a');
    // Three labels of 63, three dots and a last label of 61 make 189 + 3 + 61 = 253 characters,
    // the longest host taken. A trailing dot is not counted: the row that adds one to this host is
    // still accepted.
    const std::string host253 = label63 + "." + label63 + "." + label63 + "." + std::string(61, 'b');
    // One character more, 254 in all. The last label has 62 characters, within the label limit, so
    // only the total length can cause the refusal.
    const std::string host254 = label63 + "." + label63 + "." + label63 + "." + std::string(62, 'b');
    struct Case {
        std::string url;
        const char* refusal;  // nullptr: taken
    } cases[] = {
        {"https://vars.invalid", nullptr},
        {"https://vars.invalid/", nullptr},
        {"https://vars-2.example.org/v1/values?game=1", nullptr},
        {"https://vars.invalid:8443/v1", nullptr},
        {"https://localhost:1", nullptr},
        {"https://127.0.0.1:65535/v", nullptr},
        {"https://vars.invalid?x=1", nullptr},
        {"https://vars.invalid#top", nullptr},
        {"https://vars.invalid:8443?x=/y", nullptr},
        {"https://[::1]/v1", nullptr},
        {"https://[2001:db8::7]:8443", nullptr},
        {"https://[::ffff:127.0.0.1]?x", nullptr},
        {"https://[ffff:ffff:ffff:ffff:ffff:ffff:255.255.255.255]/v1", nullptr},  // the longest, 45 characters
        {"https://vars.invalid.", nullptr},  // fully qualified
        {"https://vars.invalid.:8443/v1", nullptr},
        {"https://" + host253 + "./v1", nullptr},
        {"https://" + label63 + ".invalid", nullptr},
        {"https://" + host253 + "/v1", nullptr},
        {"https://" + label63 + "a.invalid", "has a host name label of more than 63 characters"},
        {"https://" + host254 + "/v1", "has a host name of more than 253 characters"},
        {"https:// x", "holds a space"},
        {"https://vars invalid", "holds a space"},
        {"https://vars.invalid /v1", "holds a space"},
        {"https://vars.invalid/a b", "holds a space"},
        {"https://vars.invalid?x=a b", "holds a space"},
        {"https://vars.invalid/a\tb", "holds a control character"},
        {"https://vars.invalid/a\x7f", "holds a control character"},  // DEL
        {"https://v\xc3\xa4rs.invalid", "holds a character outside ASCII"},
        {"https://vars.invalid/\xc3\xa4", "holds a character outside ASCII"},
        {"https://user@vars.invalid", "has a user part"},
        {"https://user:pw@vars.invalid/v1", "has a user part"},
        {"https://vars_x.invalid", "has a bad host name"},
        {"https://vars..invalid", "has a bad host name"},
        {"https://.vars.invalid", "has a bad host name"},
        {"https://vars.invalid..", "has a bad host name"},
        {"https://./v1", "has a bad host name"},
        {"https://-vars.invalid", "has a bad host name"},
        {"https://vars-.invalid", "has a bad host name"},
        {"https://vars.invalid:", "has a bad port"},
        {"https://vars.invalid:0", "has a bad port"},
        {"https://vars.invalid:65536", "has a bad port"},
        {"https://vars.invalid:80a", "has a bad port"},
        {"https://vars.invalid:80:81", "has a bad port"},
        {"https://[::1]:", "has a bad port"},
        {"https://[::1]:99999/v1", "has a bad port"},
        {"https://:443/v1", "has no host name"},
        {"https://?x=1", "has no host name"},
        {"https://#f", "has no host name"},
        {"https://[]/v1", "has a bad IPv6 address"},
        {"https://[::1/v1", "has a bad IPv6 address"},
        {"https://[::g]/v1", "has a bad IPv6 address"},
        {"https://[::1]x/v1", "has a bad IPv6 address"},
        {"https://[127.0.0.1]/v1", "has a bad IPv6 address"},
    };
    for (const auto& c : cases) {
        // CDATA carries the address as it stands, so a row needs no XML escaping. A row must not
        // contain "]]>", which would end the section early.
        ASSERT_TRUE(Config::loadText("<c><cloudVarsURL><![CDATA[" + c.url + "]]></cloudVarsURL></c>")) << c.url;
        util::log::Capture cap;
        // The explicit optional gives both branches of the conditional a common type. An accepted
        // address must come back whole, with its port, query and trailing dot.
        EXPECT_EQ(Config::cloudVarsURL(), c.refusal ? std::nullopt : std::optional<std::string>(c.url)) << c.url;
        // The table holds only the middle of the message; the full line is put together here, so a
        // changed prefix or ending fails too.
        if (c.refusal)
            EXPECT_EQ(cap.count(std::string("ERROR - the configuration's cloudVarsURL ") + c.refusal +
                                ": cloud variables are off"),
                      1u)
                << c.url;
        else
            EXPECT_TRUE(cap.lines().empty()) << c.url;
    }
}

TEST_F(ConfigTest, PlatformTests) {
    struct Case {
        const char* xml;
        // The expected flags follow the exact text of the platform value: "Desktop" with a capital
        // sets none of them, just like a missing platform. Mobile is expected for ios and android
        // alike.
        bool desktop, ios, android, mobile;
    } cases[] = {
        {"<c><platform>ios</platform></c>", false, true, false, true},
        {"<c><platform>android</platform></c>", false, false, true, true},
        {"<c><platform>desktop</platform></c>", true, false, false, false},
        {"<c><platform>Desktop</platform></c>", false, false, false, false},
        {"<c/>", false, false, false, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Config::loadText(c.xml));
        EXPECT_EQ(Config::get_isDesktop(), c.desktop) << c.xml;
        EXPECT_EQ(Config::get_isIOS(), c.ios) << c.xml;
        EXPECT_EQ(Config::get_isAndroid(), c.android) << c.xml;
        EXPECT_EQ(Config::isMobile(), c.mobile) << c.xml;
        // The web flag holds in each row, desktop included, so it does not exclude the other
        // flags.
        EXPECT_TRUE(Config::get_isWeb());
    }
}

TEST_F(ConfigTest, MalformedTextKeepsThePreviousDocument) {
    ASSERT_TRUE(Config::loadText("<c><gameId>5</gameId></c>"));
    util::log::Capture cap;
    // gameId is still open when the root closes, so parsing fails. The 5 read afterwards shows
    // that the earlier document stayed in place, neither cleared nor partly replaced by the 6.
    EXPECT_FALSE(Config::loadText("<c><gameId>6</c>"));
    EXPECT_TRUE(cap.contains("ERROR - config file is not well-formed XML"));
    EXPECT_EQ(Config::getKey("gameId"), "5");
}

TEST_F(ConfigTest, EmptyOrElementOnlyValueReadsAbsent) {
    // An empty element and one holding only a child element both read as absent, while a single
    // space counts as a value and comes back untrimmed.
    ASSERT_TRUE(Config::loadText("<c><gameId/><mode><x/></mode><servicesURL> </servicesURL></c>"));
    EXPECT_FALSE(Config::getKey("gameId").has_value());
    EXPECT_FALSE(Config::getKey("mode").has_value());
    EXPECT_EQ(Config::getKey("servicesURL"), " ");
}

TEST_F(ConfigTest, LoadCompletesInsideTheCallEvenWithoutAFile) {
    display::Assets::reset();
    auto cfg = std::make_shared<Config>();
    int completes = 0;
    // The listener has to be added before load, because COMPLETE is dispatched inside that call
    // and one added later would miss it.
    cfg->addEventListener(display::Event::COMPLETE, display::Listener([&](display::Event&) { ++completes; }));
    util::log::Capture cap;
    cfg->load();
    // Checked straight after the call, with no event loop in between. COMPLETE arrives once
    // although reading failed, so it tells that loading has ended, not that there are settings to
    // read; the absent key below confirms that.
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(cap.contains("loading runtime config..."));
    EXPECT_TRUE(cap.contains("IO Error loading config: "));
    EXPECT_FALSE(Config::getKey("servicesURL").has_value());
}

}  // namespace

// The whole text has to be a number: "12abc" does not give 12, "1e3" gives neither 1 nor 1000, and
// " 7" is not trimmed. 99999999999 is refused because it exceeds the int32_t maximum of
// 2147483647. No document is involved, so the fixture is not needed.
TEST(Config, GameIdsAreWholeNumbersFromOne) {
    struct Case {
        const char* text;
        std::optional<int32_t> id;
    } cases[] = {{"1881875", 1881875}, {"1", 1},           {"0", std::nullopt},   {"abc", std::nullopt},
                 {"12abc", std::nullopt}, {"-3", std::nullopt}, {"1e3", std::nullopt}, {"", std::nullopt},
                 {" 7", std::nullopt},  {"99999999999", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(util::Config::gameIdOf(c.text), c.id) << c.text;
}

TEST(Config, AMissingOrEmptyAssetAddressIsLogged) {
    for (const char* text : {"<c><assetURL></assetURL></c>", "<c/>", "<c><assetURL>https://a</assetURL></c>"}) {
        // Opened before loadText this time, since the line under test is logged during loading.
        util::log::Capture cap;
        ASSERT_TRUE(util::Config::loadText(text));
        // The expectation comes from the row itself: a text without "https" has an empty or
        // missing assetURL and must be logged, while the third row must not be.
        EXPECT_EQ(cap.contains("the configuration gives no assetURL"), std::string(text).find("https") == std::string::npos)
            << text;
    }
    // This test runs outside the fixture, so it has to drop its last document itself.
    util::Config::reset();
}
