#include "util/Json.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

namespace {

TEST(Json, WholeDoublesAreWrittenAsIntegers) {
    nlohmann::ordered_json rec;
    rec["animations"] = nlohmann::ordered_json::array();
    nlohmann::ordered_json a;
    a["delay"] = 5.0;
    a["offsets"] = {{{"x", 1.0}, {"y", 0.0}}};
    a["name"] = "walk";
    a["speed"] = 0.5;
    a["neg"] = -0.0;
    a["big"] = 1e20;
    a["nan"] = std::numeric_limits<double>::quiet_NaN();
    rec["animations"].push_back(a);
    EXPECT_EQ(util::writeJson(rec),
              R"({"animations":[{"delay":5,"offsets":[{"x":1,"y":0}],"name":"walk","speed":0.5,"neg":0,)"
              R"("big":1e+20,"nan":null}]})");  // past 64 bits it stays a double
    EXPECT_EQ(rec["animations"][0]["delay"].dump(), "5.0");  // the input is left alone
}

TEST(Json, LargeAndIndentedAndBadText) {
    nlohmann::json j = {{"a", 9007199254740993.0}, {"b", 1e300}, {"c", -2147483648.0}};
    EXPECT_EQ(util::writeJson(j), R"({"a":9007199254740992,"b":1e+300,"c":-2147483648})");
    EXPECT_EQ(util::writeJson(nlohmann::json{{"k", 2.0}}, 1), "{\n \"k\": 2\n}");
    nlohmann::json bad = std::string("a\xff");
    EXPECT_EQ(util::writeJson(bad), "\"a\xEF\xBF\xBD\"");
}

}  // namespace
