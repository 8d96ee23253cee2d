/*
 * Covers the colour picker from its arithmetic to its clicks. The colour conversions and the list
 * of recent colours are static and are tested without a window. The other tests mostly open a
 * picker on the overlay, press its parts at global positions and compare what its callback
 * received. A choice in the square, the slider or the ring only changes the picker's state, while
 * OK, the original swatch and a recent colour answer and close it. Palettes and swatches are also
 * tested on their own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "UIFixture.h"
#include "appstate/MainState.h"
#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/DisplayObjectContainer.h"
#include "display/Sprite.h"
#include "ui/ColorChooserEnhanced.h"
#include "ui/imageeditor/ColorPicker.h"
#include "ui/imageeditor/Palette.h"
#include "ui/imageeditor/Swatch.h"
#include "widgets/Panel.h"
#include "widgets/PushButton.h"
#include "widgets/UISlider.h"
#include "widgets/VBox.h"

using ui::imageeditor::ColorPicker;
using ui::imageeditor::Palette;
using ui::imageeditor::Swatch;

namespace {

class PickerTest : public uitest::UITest {
protected:
    // What the picker's callback delivered, in order; empty means that the picker gave no answer.
    std::vector<int32_t> answers;
    void SetUp() override {
        UITest::SetUp();
        // The gradient bitmaps are static and one test reads the overlay without opening a picker,
        // so they are built here.
        ColorPicker::buildGradients();
    }
    // The frame after the move settles the layout, so that positions and pixels can be read as
    // soon as this returns.
    std::shared_ptr<ColorPicker> open(int32_t color, bool alpha) {
        auto picker = ColorPicker::create(MainState::overlay, 300, 300, [this](int32_t c) { answers.push_back(c); },
                                          color, alpha);
        picker->move(20, 20);
        frame();
        return picker;
    }
    void pressAt(const std::shared_ptr<display::DisplayObject>& object, double x, double y) {
        auto p = object->localToGlobal(display::Point(x, y));
        hs->moveTo(p.x, p.y);
        hs->click(p.x, p.y);
    }
};

TEST(ColorMaths, HsvToRgbKeepsItsIntegerQuirks) {
    struct Case {
        std::vector<double> args;
        uint32_t expected;
    };
    // The third number acts as lightness: 0.5 gives the pure hue and 1 gives white. For 30, 0.5,
    // 0.5 the channels are 0.75, 0.5 and 0.25, which is 191.25, 127.5 and 63.75 of 255; the last
    // becomes 0x40 or 0x3F. Hues wrap round, so -120 equals 240 and 480 equals 120, while a
    // saturation of 3 and an alpha of 7 count as 1.
    const Case cases[] = {
        {{0, 1, 0.5}, 0xFFFF0000u},   {{120, 1, 0.5}, 0xFF00FF00u}, {{240, 1, 0.5}, 0xFF0000FFu},
        {{0, 0, 1}, 0xFFFFFFFFu},     {{0, 0, 0}, 0xFF000000u},     {{}, 0xFFFFFFFFu},
        {{30, 0.5, 0.5}, 0xFFBF7F40u},  // a fractional blue rounds up under an opaque alpha
        {{30, 0.5, 0.5, 0.4}, 0x66BF7F3Fu},  // and is truncated under a faint one
        {{-120, 1, 0.5}, 0xFF0000FFu}, {{480, 1, 0.5}, 0xFF00FF00u}, {{0, 3, 0.5, 7}, 0xFFFF0000u},
    };
    for (const auto& k : cases) {
        const auto& a = k.args;
        // The call is chosen by the number of arguments so that the function's own defaults are
        // tested too; with none at all the result is opaque white.
        uint32_t got = a.empty()       ? ColorPicker::hsvToRgb()
                       : a.size() == 3 ? ColorPicker::hsvToRgb(a[0], a[1], a[2])
                                       : ColorPicker::hsvToRgb(a[0], a[1], a[2], a[3]);
        EXPECT_EQ(got, k.expected) << testing::PrintToString(a);
    }
}

TEST(ColorMaths, RgbToHsvGivesWholeDegreeHues) {
    EXPECT_EQ(ColorPicker::rgbToHsv(0xFF0000), (std::array<double, 3>{0, 1, 0.5}));
    // Grey has no hue, so hue and saturation are 0, and the lightness is the channel value over
    // 255.
    EXPECT_EQ(ColorPicker::rgbToHsv(0x808080), (std::array<double, 3>{0, 0, 128 / 255.0}));
    EXPECT_EQ(ColorPicker::rgbToHsv(0x00FF00)[0], 120);
    // The alpha byte is ignored: this is plain blue.
    EXPECT_EQ(ColorPicker::rgbToHsv(0xFF0000FF)[0], 240);
}

TEST(ColorMaths, SavedColoursHaveNoDuplicatesAndKeepThirteen) {
    // These tests have no fixture, and the list is static, so it is emptied before and after.
    ColorPicker::resetStatics();
    ColorPicker::saveColor(5);
    ColorPicker::saveColor(5);
    EXPECT_EQ(ColorPicker::savedColors, std::vector<int32_t>{5});
    // 5 and then 6 to 18 make fourteen colours, one more than the list holds, so the oldest, 5,
    // drops out.
    for (int32_t c = 6; c < 19; ++c) ColorPicker::saveColor(c);
    ASSERT_EQ(ColorPicker::savedColors.size(), 13u);
    EXPECT_EQ(ColorPicker::savedColors.front(), 6);
    EXPECT_EQ(ColorPicker::savedColors.back(), 18);
    ColorPicker::resetStatics();
}

TEST_F(PickerTest, OverlayFadesFromWhiteAtTheTopLeftToBlackAtTheBottom) {
    const auto& o = *ColorPicker::overlay;
    ASSERT_EQ(o.get_width(), 130);
    uint32_t topLeft = o.getPixel32(0, 0), topRight = o.getPixel32(129, 0), bottom = o.getPixel32(65, 129);
    // The top byte is the alpha. The overlay is nearly clear at the top right, so the hue beneath
    // shows there, and nearly opaque along the left and the bottom.
    EXPECT_GT(topLeft >> 24, 0xF0u);
    EXPECT_GT(topLeft & 0xFF, 0xF0u);
    EXPECT_LT(topRight >> 24, 0x10u);
    EXPECT_GT(bottom >> 24, 0xF0u);
    EXPECT_LT(bottom & 0xFFFFFF, 0x101010u);
}

TEST_F(PickerTest, LayoutFollowsTheFixedSizes) {
    auto picker = open(0xFF3366, true);
    EXPECT_EQ(picker->get_width(), 410);
    EXPECT_EQ(picker->get_height(), 380);
    EXPECT_FALSE(picker->enableSouth);
    EXPECT_EQ(picker->window->get_width(), 390);
    EXPECT_EQ(picker->squareSprite->get_x(), 87);
    EXPECT_EQ(picker->originalSwatch->get_x(), 290);
    EXPECT_EQ(picker->newSwatch->get_x(), 330);
    EXPECT_EQ(picker->okButton->get_x(), 290);
    EXPECT_EQ(picker->okButton->get_y(), 255);
    EXPECT_EQ(picker->alphaSlider->get_x(), 314);
    EXPECT_EQ(picker->palette->get_y(), 320);
    EXPECT_EQ(Swatch::WIDTH, 30);
    // The ring's colours: red at the right, a quarter turn on (down) green-yellow.
    EXPECT_EQ(picker->gradientMap->getPixel(142 + 120, 142), 0xFF0000u);
    // The middle of the ring is a fully transparent hole.
    EXPECT_EQ(picker->gradientMap->getPixel32(142, 142), 0u);
    savePNG("color_picker.png");
}

TEST_F(PickerTest, OkAtOnceReturnsTheOpeningColourWithFullAlpha) {
    auto picker = open(0xFF3366, true);
    pressAt(picker->okButton, 10, 10);
    // The opening colour has no alpha byte, yet with alpha enabled it is answered as opaque. The
    // recent list keeps it without alpha.
    EXPECT_EQ(answers, std::vector<int32_t>{static_cast<int32_t>(0xFFFF3366u)});
    EXPECT_EQ(ColorPicker::savedColors, std::vector<int32_t>{0xFF3366});
    EXPECT_FALSE(picker->get_parent());
}

TEST_F(PickerTest, SquareClickPicksTheShadeAndTheSliderItsAlpha) {
    for (bool alpha : {true, false}) {
        SCOPED_TRACE(alpha);
        answers.clear();
        auto picker = open(static_cast<int32_t>(0xFF00FF00u), alpha);
        pressAt(picker->squareSprite, 129, 0);  // top right: (nearly) the hue itself
        // The expected shade is read from the displayed gradient, since at this corner it only
        // comes close to the pure hue.
        int32_t shade = static_cast<int32_t>(picker->gradient->get_bitmapData()->getPixel(129, 0));
        EXPECT_EQ(picker->selected, shade);
        EXPECT_NEAR((shade >> 8) & 0xFF, 0xFF, 2);
        EXPECT_LT(shade & 0xFF, 4);
        if (alpha) {
            picker->alphaSlider->set_value(50);
            display::Event change(display::Event::CHANGE);
            // The change handler is called directly, after the slider has its new value, because
            // it reads the slider.
            picker->updateAlpha(change);
            EXPECT_EQ(picker->newSwatch->get_alpha(), 0.5);
        }
        picker->confirm();
        ASSERT_EQ(answers.size(), 1u);
        // Half of 255 is 127.5, cut to 0x7F for the top byte. With alpha disabled the top byte
        // stays 0, even though the picker was opened with an opaque colour.
        EXPECT_EQ(static_cast<uint32_t>(answers[0]), (alpha ? 0x7F000000u : 0u) | static_cast<uint32_t>(shade));
    }
}

TEST_F(PickerTest, RingClickRecoloursOnlyTheSquare) {
    auto picker = open(0xFF0000, false);
    // The sample point lies PADDING / 2 up and left of the pointer.
    pressAt(picker->circleHolder, 10 + 142, 10 + 142 + 120);
    // Pointer y 10 + 142 + 120 = 272 less 10 gives 262, straight below the ring's centre; the log
    // line further down shows the same point.
    uint32_t hue = picker->gradientMap->getPixel(142, 142 + 120);
    uint32_t corner = picker->gradient->get_bitmapData()->getPixel(129, 0);
    // Channels are compared one by one, as the square's corner may differ from the hue by a step
    // or two.
    for (int shift : {16, 8, 0}) EXPECT_NEAR(int((corner >> shift) & 0xFF), int((hue >> shift) & 0xFF), 2) << shift;
    EXPECT_NE(hue, 0xFF0000u);
    // Only the square takes on the new hue; the selected colour waits for a click in the square.
    EXPECT_EQ(picker->selected, 0xFF0000);
    EXPECT_TRUE(log->contains("DOWN - x:142 y:262 color:"));
    auto before = picker->gradient->get_bitmapData();
    pressAt(picker->circleHolder, 10 + 142, 10 + 142);  // the hole: nothing
    EXPECT_EQ(picker->gradient->get_bitmapData(), before);
    EXPECT_TRUE(answers.empty());
}

TEST_F(PickerTest, OriginalSwatchAnswersTheOpeningColourAndSavesNothing) {
    auto picker = open(0x123456, true);
    // Changes the selection first, so the answer below can only come from the opening colour.
    pressAt(picker->squareSprite, 5, 5);
    pressAt(picker->originalSwatch, 5, 5);
    // Unlike OK, this returns the colour exactly as it was passed in, with no alpha added.
    EXPECT_EQ(answers, std::vector<int32_t>{0x123456});
    EXPECT_TRUE(ColorPicker::savedColors.empty());
    EXPECT_FALSE(picker->get_parent());
}

TEST_F(PickerTest, RecentColourClickConfirmsIt) {
    ColorPicker::saveColor(0xABCDEF);
    ColorPicker::saveColor(0x010203);
    auto picker = open(0x123456, false);
    // Swatches are 30 wide, so x = 35 falls in the second one, the colour saved last.
    pressAt(picker->palette, 30 + 5, 5);
    EXPECT_EQ(answers, std::vector<int32_t>{0x010203});
    // Confirming a colour that is already in the list does not add it again.
    EXPECT_EQ(ColorPicker::savedColors.size(), 2u);
    EXPECT_EQ(ui::ColorChooserEnhanced::lastColor, 0x010203);
    EXPECT_FALSE(picker->get_parent());
}

TEST_F(PickerTest, ClosingOtherwiseAnswersNothing) {
    auto picker = open(0x123456, false);
    picker->close();
    EXPECT_TRUE(answers.empty());
}

TEST_F(PickerTest, PaletteRowsWrapAtTheWidth) {
    // The swatch size is static and can be changed, so it is set here for the numbers below to
    // hold whatever ran before.
    Swatch::WIDTH = 30;
    Swatch::HEIGHT = 22;
    std::vector<int32_t> colors;
    for (int i = 0; i < 14; ++i) colors.push_back(0x10 * i);
    std::vector<int32_t> clicked;
    // 390 / 30 = 13 swatches fit in a row, so the fourteenth starts a second one.
    auto palette = Palette::create(colors, 390, [&](int32_t c) { clicked.push_back(c); });
    root->addChild(palette);
    frame();
    // The visible area is one row high, although the content holds two rows.
    EXPECT_EQ(palette->contents->get_height(), 22);
    std::shared_ptr<widgets::VBox> rows;
    // The rows are found by type, as the content may have other children.
    for (int i = 0; i < palette->contents->get_content()->get_numChildren(); ++i)
        if (auto box = std::dynamic_pointer_cast<widgets::VBox>(palette->contents->get_content()->getChildAt(i))) rows = box;
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->get_numChildren(), 2);
    auto first = std::dynamic_pointer_cast<display::DisplayObjectContainer>(rows->getChildAt(0));
    auto second = std::dynamic_pointer_cast<display::DisplayObjectContainer>(rows->getChildAt(1));
    EXPECT_EQ(first->get_numChildren(), 13);
    EXPECT_EQ(second->get_numChildren(), 1);
    EXPECT_EQ(second->get_y(), 22);
    EXPECT_EQ(first->getChildAt(12)->get_x(), 12 * 30);
    // x = 65 lies in the third swatch, index 2, whose colour is 0x10 * 2 = 0x20.
    auto p = palette->localToGlobal(display::Point(2 * 30 + 5, 5));
    hs->moveTo(p.x, p.y);
    hs->click(p.x, p.y);
    EXPECT_EQ(clicked, std::vector<int32_t>{0x20});
    EXPECT_EQ(ui::ColorChooserEnhanced::lastColor, 0x20);
}

TEST_F(PickerTest, SwatchShowsItsColourOpaque) {
    auto swatch = Swatch::create(0x00FF8000);
    root->addChild(swatch);
    swatch->set_x(5);
    swatch->set_y(5);
    frame();
    // The colour was given with a zero alpha byte but is drawn opaque; the point is 5 pixels
    // inside the swatch.
    EXPECT_EQ(hs->pixel(10, 10), 0xFFFF8000u);
    EXPECT_TRUE(swatch->get_buttonMode());
    // An empty palette needs no callback and still keeps the height of one row.
    auto empty = Palette::create({}, 200, nullptr);
    EXPECT_EQ(empty->contents->get_width(), 200);
    EXPECT_EQ(empty->contents->get_height(), 22);
}

}  // namespace
