/*
 * Checks a colour held as one 32-bit number with alpha in the top byte, then red, green and blue.
 * The tests read it from text, pack it from whole or fractional channels, and change one channel
 * while comparing the whole number, so a spill into a neighbour shows.
 */
#include "util/Color.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using util::Color;

TEST(Color, FromString) {
    // Decimal text gives the alpha it spells: 16711680 is 0x00FF0000, with alpha 0. Negative
    // numbers wrap modulo 2^32, so -4294967295 becomes 1.
    const std::pair<const char*, uint32_t> cases[] = {
        {"0xFF00FF00", Color::GREEN},
        {"0XffFFffFF", Color::WHITE},
        {"16711680", 0x00FF0000},
        {"4294967295", Color::WHITE},
        {"-1", Color::WHITE},
        {"0x", 0},
        {"#FF0000", 0},
        {" 0x10", 0},          // white space before 0x makes it decimal: reads "0"
        {" \t+42abc", 42},     // sign and stop at the first non-digit
        {"0x1fz9", 0x1f},
        {"0x1FFFFFFFF", 0xFFFFFFFF},      // low 32 bits of a longer number
        {"4294967296", 0},
        {"99999999999999999999", 0x630FFFFF},  // 10^20 - 1 mod 2^32
        {"-4294967295", 1},
        {"", 0},
        {"-", 0},
        {"abc", 0},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(static_cast<uint32_t>(Color::fromString(in)), out) << in;
    const char* none = nullptr;
    EXPECT_EQ(Color::fromString(none), 0u);
    // The length is given so that the string holds a zero byte between 7 and 9; reading stops
    // there like at any other non-digit.
    EXPECT_EQ(Color::fromString(std::string("7\0" "9", 3)), 7u);
}

TEST(Color, PackingRunsChannelsTogether) {
    EXPECT_EQ(Color::fromARGBi(255, 255, 0, 0), Color::RED);
    EXPECT_EQ(Color::fromARGBi(0, 0, 256, 0), 0x00010000u);  // green overflows into red
    // -1 has all 32 bits set, so it fills the other channels too.
    EXPECT_EQ(Color::fromARGBi(0, 0, 0, -1), 0xFFFFFFFFu);
    EXPECT_EQ(Color::fromARGBf(1, 1, 0, 0), Color::RED);
    // Fractions are scaled by 255 and cut, not rounded: 127.5 gives 127 and 254.745 gives 254.
    EXPECT_EQ(Color::fromARGBf(0.5, 0, 0, 0).get_ai(), 127);
    EXPECT_EQ(Color::fromARGBf(0.999, 0, 0, 0).get_ai(), 254);
    EXPECT_EQ(Color(Color::WHITE).toInt(), -1);
}

TEST(Color, ChannelReads) {
    Color w(Color::WHITE);
    EXPECT_EQ(w.get_ai(), 255);
    EXPECT_EQ(Color(Color::RED).get_rf(), 1.0);
    EXPECT_EQ(Color(Color::TRANSPARENT).get_af(), 0.0);
    Color c(0x12345678);
    EXPECT_EQ(c.get_ai(), 0x12);
    EXPECT_EQ(c.get_ri(), 0x34);
    EXPECT_EQ(c.get_gi(), 0x56);
    EXPECT_EQ(c.get_bi(), 0x78);
}

TEST(Color, SettersKeepTheOtherChannels) {
    Color r(Color::RED);
    EXPECT_EQ(r.set_gf(1), 1.0);
    EXPECT_EQ(r, Color::YELLOW);

    Color c(0x12345678);
    EXPECT_EQ(c.set_ri(0xAB), 0xAB);
    EXPECT_EQ(c, 0x12AB5678u);
    // The setter returns the value it was given, 0x1FF, although only 0xFF is stored.
    EXPECT_EQ(c.set_bi(0x1FF), 0x1FF);  // masked to one channel
    EXPECT_EQ(c, 0x12AB56FFu);

    // Every channel value survives the trip through a fraction and back.
    for (uint32_t k = 0; k < 256; ++k) {
        Color x = Color::fromARGBi(static_cast<int32_t>(k), 255 - static_cast<int32_t>(k), static_cast<int32_t>(k / 2), 7);
        Color before = x;
        x.set_bf(x.get_bf());
        ASSERT_EQ(x, before) << k;
        x.set_af(0);
        ASSERT_EQ(x, before & 0x00FFFFFFu) << k;
    }
}

}  // namespace
