#include "util/Log.h"
#include "util/LogText.h"

#include <gtest/gtest.h>

#include "util/Redact.h"

namespace {

TEST(Log, LineCarriesSourceFileAndLine) {
    util::log::Capture cap;
    LOG("ERROR - value ", 3.5);
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0].rfind("util/Log_test.cpp:", 0) == 0 || cap.lines()[0].rfind("Log_test.cpp:", 0) == 0,
              true)
        << cap.lines()[0];
    EXPECT_NE(cap.lines()[0].find(": ERROR - value 3.5"), std::string::npos);
}

TEST(Log, TokenNeverReachesTheSink) {
    util::log::Capture cap;
    LOG("REST CACHE MISS: http://h/game/1/fetch?auth_token=SECRET123&x=1");
    LOG("tail auth_token=SECRET456");
    for (const auto& l : cap.lines()) EXPECT_EQ(l.find("SECRET"), std::string::npos) << l;
    EXPECT_TRUE(cap.contains("auth_token=&x=1"));
}

TEST(Redact, FormAndJson) {
    EXPECT_EQ(util::redactForm("user=a&password=hunter2&new_Password=x&n=1"), "user=a&password=&new_Password=&n=1");
    EXPECT_EQ(util::redactJson(R"({"id":1,"user":{"authentication_token":"t","name":"n"},"list":[{"password":"p"}]})"),
              R"({"id":1,"user":{"name":"n"},"list":[{}]})");
    std::string broken = util::redactJson(R"({"authentication_token": "tok", "a": )");
    EXPECT_EQ(broken.find("\"tok\""), std::string::npos) << broken;
}

}  // namespace

TEST(Log, OutsideTextIsShownEscapedAndCut) {
    struct Case {
        std::string text;
        size_t max;
        std::string shown;
    } cases[] = {
        {"u12_ab", 160, "u12_ab"},
        {"a\nb\rc\td", 160, "a\\nb\\rc\\td"},
        {std::string("x\0y\x1b\x7f", 5), 160, "x\\x00y\\x1b\\x7f"},
        {"caf\xc3\xa9", 160, "caf\xc3\xa9"},  // other bytes pass as they are
        {std::string(50, 'u'), 10, "uuuuuuuuuu... (40 more bytes)"},
    };
    for (const auto& c : cases) EXPECT_EQ(util::log::shown(c.text, c.max), c.shown);
}
