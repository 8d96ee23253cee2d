/*
 * Checks how icon buttons place their icon and caption, scale pictures to the grid cell and swap
 * in a loaded picture, and which skin a custom button draws with. Buttons are created straight on
 * the root. Properties changed afterwards take effect in the next frame, so the tests step a frame
 * before reading positions or pixels.
 */
#include <gtest/gtest.h>

#include <memory>

#include "UIFixture.h"
#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/Tilemap.h"
#include "widgets/BitmapLabel.h"
#include "ui/CustomButton.h"
#include "appstate/Grid.h"
#include "ui/IconButton.h"
#include "widgets/NineSlice.h"
#include "widgets/SlicedRect.h"
#include "widgets/Style.h"

using ui::IconButton;
using ui::IconButtonAlign;

namespace {

class ButtonsTest : public uitest::UITest {
protected:
    // The default colour is opaque green; the top byte of argb is the alpha.
    static std::shared_ptr<display::BitmapData> square(int w, int h, uint32_t argb = 0xFF00FF00) {
        return std::make_shared<display::BitmapData>(w, h, true, argb);
    }
};

// One row of the layout table: the size asked for, then the positions and the height expected
// after a frame.
struct Layout {
    const char* name;
    IconButtonAlign align;
    int width, height;
    double iconX, iconY;      // icon position after layout
    double captionX, captionY;  // caption position
    // Kept apart from height because a button may grow: with the caption at the right, 4 + 16 + 4
    // = 24 is more than the 20 asked for.
    double buttonHeight;
};

TEST_F(ButtonsTest, IconButtonLaysOutIconAndCaption) {
    // In the first row the caption starts at 4 + 16 + 4 = 24, after the icon. In the second the
    // icon is centred: (50 - 16) / 2 = 17.
    const Layout cases[] = {
        {"caption right", IconButtonAlign::LabelRight, 100, 20, 4, 4, 24, 4, 24},
        {"caption below", IconButtonAlign::LabelBottom, 50, 50, 17, 1, 25, 41, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = IconButton::create(root, square(16, 16), 0, 0, "Label", nullptr, true, 4, 16, c.width,
                                         c.height);
        button->set_labelAlign(c.align);
        frame();
        EXPECT_EQ(button->get_width(), c.width);
        EXPECT_EQ(button->get_height(), c.buttonHeight);
        EXPECT_EQ(button->icon->get_x(), c.iconX);
        EXPECT_EQ(button->icon->get_y(), c.iconY);
        EXPECT_EQ(button->getLabelRef()->get_x(), c.captionX);
        EXPECT_EQ(button->getLabelRef()->get_y(), c.captionY);
        // Laying out must not ask for another draw, or the button would be redrawn frame after
        // frame.
        EXPECT_FALSE(button->isDrawQueued());
        root->removeChild(button);
    }
}

TEST_F(ButtonsTest, IconsLargerThanTheGridCellAreOnlyShrunk) {
    auto big = IconButton::create(root, square(64, 32));
    // The longer side decides: 64 shrinks to 32, a scale of 0.5, which takes the height from 32 to
    // 16. The 20 pixel icon below already fits and is not enlarged.
    EXPECT_DOUBLE_EQ(big->icon->get_scaleX(), 0.5);
    EXPECT_EQ(big->icon->get_width(), 32);
    EXPECT_EQ(big->icon->get_height(), 16);
    auto small = IconButton::create(root, square(20, 20));
    EXPECT_DOUBLE_EQ(small->icon->get_scaleX(), 1);
    // A new, smaller picture keeps the shrunk scale.
    big->setIconData(square(16, 16));
    EXPECT_DOUBLE_EQ(big->icon->get_scaleX(), 0.5);
}

TEST_F(ButtonsTest, HiddenCaptionAndFaceOffsetAndFaceAlpha) {
    int clicks = 0;
    auto button = IconButton::create(root, square(16, 16, 0xFFFF0000), 10, 10, "Hidden",
                                     [&](display::Event&) { ++clicks; }, false, 4, 16, 60, 40);
    button->drawLabel = false;
    button->iconOffset = display::Point(3, -2);
    button->invalidate();
    frame();
    EXPECT_FALSE(button->getLabelRef()->get_visible());
    // The centre of the 60 by 40 button is (30, 20). Less half the icon and plus the offset, the
    // icon lands at (25, 10).
    EXPECT_EQ(button->icon->get_x(), 30 - 8 + 3);
    EXPECT_EQ(button->icon->get_y(), 20 - 8 - 2);
    EXPECT_DOUBLE_EQ(button->get_slicedRect()->tilemap->get_alpha(), 0.01);
    // Two pixels inside the icon, which is drawn in full red although the face behind it is almost
    // transparent.
    EXPECT_EQ(rgb(10 + 25 + 2, 10 + 10 + 2), 0xFF0000u);
    // The nearly transparent face still takes the pointer over the whole button.
    hs->click(10 + 55, 10 + 35);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonsTest, PathIconShowsAPlaceholderThenTheLoadersPicture) {
    auto button = IconButton::create(root, std::string("/assets/icons/none_such.png"), 0, 0, "", nullptr, true, 4, 48);
    ASSERT_TRUE(button->icon);
    ASSERT_TRUE(button->loader);
    auto placeholder = button->icon->get_bitmapData();
    EXPECT_EQ(placeholder->get_width(), 48);
    EXPECT_EQ(placeholder->getPixel32(5, 5), 0x00000000u);
    // The 48 pixel placeholder is already scaled to the 32 pixel cell, so the button does not
    // change size when the picture arrives.
    EXPECT_DOUBLE_EQ(button->icon->get_scaleX(), 32.0 / 48);
    // The button drops its loader once loading has ended, which makes the empty pointer the sign
    // to wait for.
    ASSERT_TRUE(frameUntil([&] { return !button->loader; }, 600));
    // Nothing can be fetched here: the loader's red stand-in arrives, keeping the scale.
    EXPECT_EQ(button->icon->get_bitmapData()->getPixel32(5, 5), 0xFFFF0000u);
    EXPECT_DOUBLE_EQ(button->icon->get_scaleX(), 32.0 / 48);
}

TEST_F(ButtonsTest, CustomButtonTakesButtonSlicesUnlessGivenASkin) {
    auto plain = ui::CustomButton::create(root, 0, 0, "OK");
    EXPECT_EQ(plain->get_slicedRect()->get_slices(), widgets::Style::buttonSlices);
    auto skin = widgets::NineSlice::create(0x123456, 8, 4);
    auto skinned = ui::CustomButton::create(root, 0, 30, "OK", nullptr, 100, 20, skin);
    EXPECT_EQ(skinned->get_slicedRect()->get_slices(), skin);
    frame();
    // Each face in its own skin.
    EXPECT_NE(rgb(50, 40), rgb(50, 10));
}

}  // namespace
