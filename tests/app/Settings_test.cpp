/*
 * Checks that the font list keeps the installed names that are not embedded, in their given order,
 * and that each name added is logged while the embedded ones are not.
 */
#include "app/Settings.h"

#include <gtest/gtest.h>

#include "appstate/BuilderState.h"

#include "util/Log.h"

namespace {

TEST(Settings, FontsBeyondTheEmbeddedOnes) {
    EXPECT_EQ(BuilderState::drawGridSize, -1);
    util::log::Capture cap;
    auto fonts = util::Settings::availableFontsOf({"DejaVu Sans", "D-DIN", "Liberation", "PF Ronda Seven"},
                                                  {"D-DIN", "PF Ronda Seven"});
    EXPECT_EQ(fonts, (std::vector<std::string>{"DejaVu Sans", "Liberation"}));
    EXPECT_EQ(cap.lines().size(), 2u);
    EXPECT_TRUE(cap.contains("add font:Liberation"));
}

}  // namespace
