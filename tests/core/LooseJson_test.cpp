#include "util/LooseJson.h"

#include <gtest/gtest.h>

namespace {

using util::loose::Json;

TEST(LooseJsonTest, IntegersFromAnyValue) {
    struct Case {
        Json value;
        int32_t expected;
    };
    const Case cases[] = {
        {true, 1},       {false, 0},       {2.9, 2},      {-2.9, -2},      {"3", 0},
        {nullptr, 0},    {3e10, -64771072}, {1e300, 0},    {Json::array(), 0}, {int64_t{4294967297}, 1},
        {uint64_t{18446744073709551615u}, 0},
    };
    for (const auto& c : cases) {
        Json record = {{"k", c.value}};
        EXPECT_EQ(util::loose::readInt(record, "k"), c.expected) << c.value.dump();
    }
    EXPECT_EQ(util::loose::readInt(Json::object(), "k"), 0);
    EXPECT_EQ(util::loose::readInt(Json(5), "k"), 0);  // not a record
}

TEST(LooseJsonTest, FlagsTextsNumbersAndLists) {
    Json record = {{"t", "x"}, {"n", 2.5}, {"i", 7}, {"b", true}, {"z", nullptr}, {"l", {1, 2}}, {"f", 0.4}};
    EXPECT_TRUE(util::loose::readFlag(record, "b"));
    EXPECT_TRUE(util::loose::readFlag(record, "n"));
    EXPECT_FALSE(util::loose::readFlag(record, "f"));  // truncates to 0
    EXPECT_FALSE(util::loose::readFlag(record, "t"));
    EXPECT_EQ(util::loose::readText(record, "t"), "x");
    EXPECT_EQ(util::loose::readText(record, "i"), "7");
    EXPECT_EQ(util::loose::readText(record, "n"), "2.5");
    EXPECT_EQ(util::loose::readText(record, "b"), "true");
    EXPECT_EQ(util::loose::readText(record, "z"), std::nullopt);
    EXPECT_EQ(util::loose::readText(record, "missing"), std::nullopt);
    EXPECT_EQ(util::loose::readNumber(record, "n"), 2.5);
    EXPECT_EQ(util::loose::readNumber(record, "t"), 0);
    EXPECT_EQ(util::loose::readList(record, "l").size(), 2u);
    EXPECT_TRUE(util::loose::readList(record, "t").is_array());
    EXPECT_TRUE(util::loose::readList(record, "t").empty());
    EXPECT_TRUE(util::loose::has(record, "t"));
    EXPECT_FALSE(util::loose::has(record, "z"));
}

}  // namespace
