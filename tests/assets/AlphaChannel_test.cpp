/*
 * Checks the red tints that AlphaChannel hands out for an opacity. An opacity is cut to tenths,
 * each tenth has one shared bitmap kept after its first request, and a tenth outside 0 to 9 is
 * logged and gives null. The grid size is process-wide, so the fixture resets it.
 */
#include "assets/AlphaChannel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/BitmapData.h"
#include "appstate/Grid.h"
#include "util/Log.h"

namespace {

struct AlphaTest : ::testing::Test {
    void TearDown() override { Grid::resetSize(); }
};

TEST_F(AlphaTest, LevelsAndTints) {
    auto channel = std::make_shared<assets::AlphaChannel>();
    auto third = channel->getChannel(0.37);
    ASSERT_TRUE(third);
    EXPECT_EQ(channel->getChannel(0.31), third);
    EXPECT_EQ(third->get_width(), 64);
    // Both 0.37 and 0.31 fall in tenth 3. Its alpha is 255 * 0.3 = 76.5, rounded up to 77.
    uint32_t alpha = static_cast<uint32_t>(std::floor(255 * 0.3 + 0.5));
    EXPECT_EQ(third->getPixel32(5, 5), (alpha << 24) | 0xFF0000u);
    EXPECT_EQ(channel->getChannel(0.999), channel->getChannel(0.9));
    // The cut goes towards zero: -0.05 becomes tenth 0, while -0.1 below becomes -1 and is
    // refused.
    auto zero = channel->getChannel(-0.05);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->getPixel32(0, 0) >> 24, 0u);

    util::log::Capture cap;
    EXPECT_EQ(channel->getChannel(1.0), nullptr);
    EXPECT_EQ(channel->getChannel(-0.1), nullptr);
    EXPECT_TRUE(cap.contains("ERROR: invalid alpha channel requested:10"));
    EXPECT_TRUE(cap.contains("ERROR: invalid alpha channel requested:-1"));
}

TEST_F(AlphaTest, TintSizeIsFixedWhenMade) {
    auto channel = std::make_shared<assets::AlphaChannel>();
    auto first = channel->getChannel(0.5);
    // Making a Grid changes the shared cell size. Tenth 5 keeps its 64 pixels, and tenth 6, first
    // made now, gets 32.
    Grid grid(16);
    EXPECT_EQ(channel->getChannel(0.5)->get_width(), 64);
    EXPECT_EQ(channel->getChannel(0.6)->get_width(), 32);
    EXPECT_EQ(first->get_width(), 64);
}

TEST_F(AlphaTest, MergeOnlyForOneCellSprites) {
    auto channel = std::make_shared<assets::AlphaChannel>();
    struct Case {
        int cols, rows;
        bool merge;
    } cases[] = {{1, 1, true}, {2, 1, false}, {1, 2, false}};
    for (const auto& c : cases) {
        auto cls = core::EntityClass::create(std::make_shared<display::BitmapData>(32, 32), 1);
        // The bitmap stays at 32x32 in each case, so only the rectangle can decide.
        cls->imageRect = display::Rectangle(0, 0, c.cols * 32, c.rows * 32);
        auto e = core::Entity::create(cls, 0, 0, nullptr, 0);
        EXPECT_EQ(channel->canMergeAlpha(*e), c.merge) << c.cols << "x" << c.rows;
    }
}

}  // namespace
