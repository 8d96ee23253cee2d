/*
 * Checks the look and behaviour of the in-game window, button and progress bar by reading single
 * pixels of the drawn stage. Tests place a widget on the root, let a frame pass so that it is
 * drawn, then compare colours at points worked out from its position plus an offset. Pointer tests
 * move and press through the test stage, so events take the route to the widget that a user's
 * would.
 */
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "widgets/BitmapLabel.h"
#include "ui/hud/HUDButton.h"
#include "ui/hud/HUDProgressBar.h"
#include "ui/hud/HUDWindow.h"
#include "widgets/Panel.h"

using ui::hud::HUDButton;
using ui::hud::HUDProgressBar;
using ui::hud::HUDWindow;

namespace {

class HUDTest : public uitest::UITest {};

TEST_F(HUDTest, WindowShowsARoundedBoxBelowItsHiddenTitleBarInItsColour) {
    auto window = HUDWindow::create(root, 100, 100, "hidden title");
    window->setSize(200, 120);
    frame();
    ASSERT_TRUE(window->get_titleBar());
    EXPECT_FALSE(window->get_titleBar()->get_visible());
    EXPECT_EQ(window->get_panel()->get_y(), 20);
    EXPECT_EQ(window->get_panel()->get_height(), 100);
    // The panel covers y 120 to 220 on the stage, so (200, 170) is its middle. The next two points
    // are black because the hidden title bar paints nothing and the corner is cut away.
    EXPECT_EQ(rgb(100 + 100, 100 + 70), 0x202020u);
    // Above the panel lies the stage, not the window; the corners are rounded.
    EXPECT_EQ(rgb(100 + 100, 100 + 10), 0x000000u);
    EXPECT_EQ(rgb(100, 120), 0x000000u);

    EXPECT_EQ(window->set_bgColor(0xF8E71C), 0xF8E71C);
    frame();
    EXPECT_EQ(rgb(100 + 100, 100 + 70), 0xF8E71Cu);
    // Children go into the panel, 20 pixels down.
    auto child = std::make_shared<display::Sprite>();
    window->addChild(child);
    EXPECT_EQ(child->localToGlobal(display::Point(0, 0)).y, 120);
}

// Drawn scaled at an odd place, as the game's alerts are at full-screen or
// half size, the skin's stretched middle meets its edges without a seam.
TEST_F(HUDTest, AScaledWindowHasNoSeamBetweenItsSkinsPieces) {
    for (double scale : {0.5, 1.0666666666666667, 1.5}) {
        // Three scales and four sub-pixel offsets put the skin's inner edges at different
        // fractions of a pixel, which is where a gap between stretched pieces would show.
        for (double offset : {0.0, 0.25, 0.5, 0.75}) {
            auto holder = std::make_shared<display::Sprite>();
            root->addChild(holder);
            holder->set_scaleX(scale);
            holder->set_scaleY(scale);
            holder->set_x(100.5 + offset);
            holder->set_y(80.25 + offset);
            auto window = HUDWindow::create(holder, 3, 0, "hidden title");
            window->setSize(237, 110);
            frame();
            // Every pixel well inside the panel has the window's colour.
            auto a = window->get_panel()->localToGlobal(display::Point(0, 0));
            // The panel is 90 high: the window's 110 less the 20 of the title bar.
            auto b = window->get_panel()->localToGlobal(display::Point(237, 90));
            int holes = 0;
            // The margin of 6 pixels keeps the rounded corners and softened outer edges out of the
            // count.
            for (int y = int(a.y) + 6; y < int(b.y) - 6; ++y)
                for (int x = int(a.x) + 6; x < int(b.x) - 6; ++x) holes += rgb(x, y) != 0x202020u;
            EXPECT_EQ(holes, 0) << "scale " << scale << " offset " << offset;
            // A picture is saved only for a failing pair, with the pair in its name: scale 1.0667
            // and offset 0.25 give seam_106_25.png.
            if (holes) savePNG("seam_" + std::to_string(int(scale * 100)) + "_" + std::to_string(int(offset * 100)) + ".png");
            // Without this, an earlier window of the same colour could lie behind the next one and
            // hide its seams.
            root->removeChild(holder);
        }
    }
}

TEST_F(HUDTest, ButtonSizesItselfToItsCaption) {
    int clicks = 0;
    auto button = HUDButton::create(root, 50, 50, "OK", [&](display::Event&) { ++clicks; });
    frame();
    auto caption = button->get_caption();
    double captionWidth = caption->get_width();
    ASSERT_GT(captionWidth, 0);
    EXPECT_EQ(button->get_width(), captionWidth + 20);
    EXPECT_EQ(button->get_height(), 20);
    EXPECT_EQ(caption->get_y(), 2);
    // The caption's x is the middle of the button, not the left edge of the text.
    EXPECT_NEAR(caption->get_x(), button->get_width() * 0.5, 0.5);
    EXPECT_EQ(rgb(52, 60), 0x333333u);

    // An empty caption does not shrink the button to the bare 20 pixels of margin; the width stays
    // at 40. No frame is needed, as adjustSize() is called directly.
    auto small = HUDButton::create(root, 50, 100, "");
    small->adjustSize();
    EXPECT_EQ(small->get_width(), 40);
    EXPECT_EQ(small->get_height(), 20);
}

TEST_F(HUDTest, ButtonLookIgnoresHoverAndPressAndAClickCallsTheHandlerOnce) {
    int clicks = 0;
    auto button = HUDButton::create(root, 50, 50, "Play", [&](display::Event&) { ++clicks; });
    frame();
    uint32_t before = rgb(54, 60);
    hs->moveTo(55, 60);
    frame();
    EXPECT_TRUE(button->isOver());
    EXPECT_EQ(rgb(54, 60), before);
    // Press and release are sent apart, with a frame between them, so that the pressed look can be
    // read before the click completes.
    hs->stage().handleMouseDown(55, 60, 0);
    frame();
    EXPECT_EQ(rgb(54, 60), before);
    hs->stage().handleMouseUp(55, 60, 0);
    EXPECT_EQ(clicks, 1);
    hs->moveTo(300, 300);
    EXPECT_FALSE(button->isOver());
}

TEST_F(HUDTest, ButtonColourRepaintsAtOnce) {
    auto button = HUDButton::create(root, 50, 50, "Go");
    frame();
    EXPECT_EQ(button->set_color(0x00AA00), 0x00AA00u);
    // No redraw is left waiting after set_color(): the button has already repainted itself, and
    // the next frame only brings it to the screen.
    EXPECT_FALSE(button->isDrawQueued());
    frame();
    EXPECT_EQ(rgb(53, 60), 0x00AA00u);
}

TEST_F(HUDTest, ProgressBarTruncatesItsSizeAndFillsByValue) {
    auto bar = HUDProgressBar::create(root, 10, 10);
    bar->barColor = 0x00FF00;
    bar->frameColor = 0xFF0000;
    bar->setSize(100.7, 12);
    bar->set_value(0.5);
    frame();
    // The fraction is cut off, not rounded: 100.7 becomes 100.
    EXPECT_EQ(bar->get_width(), 100);
    EXPECT_EQ(bar->get_height(), 12);
    // Frame: 2-pixel outline of 100 x 12.
    EXPECT_EQ(rgb(10 + 50, 10), 0xFF0000u);
    EXPECT_EQ(rgb(10 + 50, 10 + 11), 0xFF0000u);
    // The bar (97 long at full) covers half of its length.
    EXPECT_EQ(rgb(10 + 1 + 20, 10 + 6), 0x00FF00u);
    EXPECT_EQ(rgb(10 + 1 + 44, 10 + 6), 0x00FF00u);
    // Half of 97 is 48.5, so from x 11 the fill ends near 59.5: offset 44 is still green and
    // offset 54 is past it.
    EXPECT_EQ(rgb(10 + 1 + 54, 10 + 6), 0x000000u);

    bar->set_value(2);
    // Values above 1 are cut to 1, so the bar cannot run out of its frame.
    EXPECT_EQ(bar->get_value(), 1);
    frame();
    EXPECT_EQ(rgb(10 + 1 + 94, 10 + 6), 0x00FF00u);
    // x 110 is the first column past the 100-pixel box. It is red because the 2-pixel outline
    // straddles the box's edge.
    EXPECT_EQ(rgb(10 + 1 + 99, 10 + 6), 0xFF0000u);
}

}  // namespace
