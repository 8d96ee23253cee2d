/*
 * Checks JSON writing, which turns whole doubles into integers, and reading with a limit on
 * nesting. The limit is tested both through the depth check alone and through the parser that
 * applies it, for the ordered and the plain JSON type.
 */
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
    // The outer braces make an array and the inner ones its single object, as the expected text
    // shows.
    a["offsets"] = {{{"x", 1.0}, {"y", 0.0}}};
    a["name"] = "walk";
    a["speed"] = 0.5;
    // Negative zero is whole as well and loses its sign, giving 0.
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
    // 2^53 + 1 has no double of its own, so the literal is already 9007199254740992 before it is
    // written.
    nlohmann::json j = {{"a", 9007199254740993.0}, {"b", 1e300}, {"c", -2147483648.0}};
    EXPECT_EQ(util::writeJson(j), R"({"a":9007199254740992,"b":1e+300,"c":-2147483648})");
    EXPECT_EQ(util::writeJson(nlohmann::json{{"k", 2.0}}, 1), "{\n \"k\": 2\n}");
    // The byte FF is not valid UTF-8; it is written as the replacement character, bytes EF BF BD,
    // where the library's default dump would throw.
    nlohmann::json bad = std::string("a\xff");
    EXPECT_EQ(util::writeJson(bad), "\"a\xEF\xBF\xBD\"");
}

// Wraps the inner text in that many arrays: depth 2 around "1" gives [[1]].
std::string nested(int depth, std::string_view inner = "") {
    return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

TEST(Json, NestingPastTheLimitIsRefusedBeforeParsing) {
    struct Case {
        std::string text;
        int maxDepth;
        // The depth check alone decides this one; the next also needs the text to be valid JSON.
        bool within;
        bool parses;
    } cases[] = {
        {nested(util::JSON_MAX_DEPTH), util::JSON_MAX_DEPTH, true, true},
        {nested(util::JSON_MAX_DEPTH + 1), util::JSON_MAX_DEPTH, false, false},
        {nested(200000), util::JSON_MAX_DEPTH, false, false},          // would overflow the stack when copied
        {std::string(600000, '{'), util::JSON_MAX_DEPTH, false, false},  // unbalanced, still refused early
        {R"({"a":{"b":[1]}})", 3, true, true},
        {R"({"a":{"b":[[1]]}})", 3, false, false},
        {R"(["[[[[", "{{{{\"[[[["])", 1, true, true},  // brackets and escaped quotes inside strings
        {"[1,", util::JSON_MAX_DEPTH, true, false},     // shallow but not JSON
        {"", util::JSON_MAX_DEPTH, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(util::jsonDepthWithin(c.text, c.maxDepth), c.within);
        EXPECT_EQ(util::parseJsonLimited(c.text, c.maxDepth).has_value(), c.parses);
        EXPECT_EQ(util::parseJsonLimited<nlohmann::json>(c.text, c.maxDepth).has_value(), c.parses);
    }
    auto kept = util::parseJsonLimited(R"({"z":1,"a":[true]})");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->dump(), R"({"z":1,"a":[true]})");  // ordered by default
}

}  // namespace
