/*
 * Checks the values Builder's static state starts with, what its getters derive from that state,
 * and the conversion of ScaleMode to and from text. Tests that touch the statics run under a
 * fixture that resets them afterwards, so a mode or density set by one test does not reach the
 * next.
 */
#include "app/Builder.h"

#include <gtest/gtest.h>

#include "app/BuildConfig.h"

namespace {

struct BuilderStatics : ::testing::Test {
    void TearDown() override { Builder::resetStatics(); }
};

TEST_F(BuilderStatics, StartValues) {
    EXPECT_EQ(Builder::WIDTH, 960);
    EXPECT_EQ(Builder::HEIGHT, 640);
    EXPECT_EQ(Builder::FPS, 30.0);
#ifdef __linux__
    EXPECT_EQ(Builder::CLIENT_PLATFORM, "linux");  // the platform it runs on, not a web build
#endif
    EXPECT_TRUE(Builder::bundled);
    EXPECT_FALSE(Builder::playOnly);
    EXPECT_EQ(Builder::scaleMode, ScaleMode::None_);
    EXPECT_EQ(buildconfig::BuildConfig::gameId, 1881875);
    EXPECT_STREQ(buildconfig::BuildConfig::scaleMode, "letterbox");
}

TEST_F(BuilderStatics, EditingOnlyInBuildMode) {
    for (auto [mode, editing] : {std::pair{0, false}, {1, true}, {2, false}}) {
        Builder::mode = mode;
        EXPECT_EQ(Builder::get_editing(), editing) << mode;
    }
}

TEST_F(BuilderStatics, MousePositionIsLogical) {
    Builder::stageMouseX = [] { return 300.0; };
    Builder::stageMouseY = [] { return 100.0; };
    EXPECT_EQ(Builder::get_mousePosX(), 300.0);
    // The getters divide by the density: 300 / 2 = 150 and 100 / 2 = 50.
    Builder::screenDensity = 2;
    EXPECT_EQ(Builder::get_mousePosX(), 150.0);
    EXPECT_EQ(Builder::get_mousePosY(), 50.0);
}

TEST(ScaleModeText, NamesAndParse) {
    EXPECT_EQ(scaleModeText(ScaleMode::Letterbox), "ScaleMode.Letterbox");
    EXPECT_EQ(scaleModeText(ScaleMode::None_), "ScaleMode.None");
    EXPECT_EQ(scaleModeText(ScaleMode::ExpandView), "ScaleMode.ExpandView");
    EXPECT_EQ(scaleModeFromName("expand"), ScaleMode::ExpandView);
    EXPECT_EQ(scaleModeFromName(buildconfig::BuildConfig::scaleMode), ScaleMode::Letterbox);
    // Parsing is case-sensitive: "letterbox" is taken just above, "Letterbox" is not.
    EXPECT_FALSE(scaleModeFromName("Letterbox").has_value());
}

}  // namespace
