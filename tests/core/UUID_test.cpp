/*
 * Checks the id generator in util::UUID: the countdown of transient ids and the layout of the
 * 16-digit string ids. Tests swap the static clock and random functions for fixed ones, so that a
 * whole id can be compared exactly. The counter and the hooks are static, which is why the fixture
 * calls resetForTests after each test.
 */
#include "util/UUID.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

class UUIDTest : public ::testing::Test {
protected:
    void TearDown() override { util::UUID::resetForTests(); }
};

TEST_F(UUIDTest, TransientIdsCountDownFromMinusTwo) {
    util::UUID::resetForTests();
    EXPECT_EQ(util::UUID::nextTransientId(), -2);
    EXPECT_EQ(util::UUID::nextTransientId(), -3);
    EXPECT_EQ(util::UUID::nextTransientId(), -4);
}

TEST_F(UUIDTest, ClockDigitsAreTheLow32BitsInUpperCaseHex) {
    struct Case {
        double millis;
        const char* prefix;
    };
    // 1700000000000 is 0x18BCFE56800, and its low 32 bits are CFE56800. The other values fit in 32
    // bits and appear whole, padded with zeros.
    for (const auto& c : {Case{1700000000000.0, "CFE56800"}, Case{305419896.0, "12345678"}, Case{0, "00000000"},
                          Case{4294967295.0, "FFFFFFFF"}}) {
        util::UUID::clock = [&] { return c.millis; };
        EXPECT_EQ(util::UUID::uuid().substr(0, 8), c.prefix) << c.millis;
    }
}

TEST_F(UUIDTest, RandomDigitsAreXoredWithEightAndIndexFourteenIsFour) {
    util::UUID::clock = [] { return 0.0; };
    util::UUID::random = [] { return 0.0; };  // digit 0 ^ 8 = 8
    EXPECT_EQ(util::UUID::uuid(), "0000000088888848");
    util::UUID::random = [] { return 0.999; };  // digit 15 ^ 8 = 7
    EXPECT_EQ(util::UUID::uuid(), "0000000077777747");
}

TEST_F(UUIDTest, EveryIdHasSixteenHexDigitsWithFourAtFourteen) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        auto id = util::UUID::uuid();
        ASSERT_EQ(id.size(), 16u);
        EXPECT_EQ(id[14], '4');
        EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos) << id;
        seen.insert(id);
    }
    // Seven random digits can repeat by chance, so up to 9 duplicates in 200 ids are accepted.
    EXPECT_GT(seen.size(), 190u);
}

TEST_F(UUIDTest, ARandomSourceOutsideItsRangeStillGivesHexDigits) {
    util::UUID::clock = [] { return std::nan(""); };
    // The expected id equals the one for clock 0 and random digit 0.
    util::UUID::random = [] { return 7.5; };
    auto id = util::UUID::uuid();
    EXPECT_EQ(id, "0000000088888848");
}

}  // namespace
