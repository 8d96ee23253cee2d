/*
 * Checks the global style table: the colours each theme leaves behind, the skins it builds, the
 * background tile and the font name. Style is static state shared by the whole program, so the
 * fixture resets it before each test. The result of a theme can depend on the themes set before
 * it, and therefore the cases are sequences and not single names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "display/BitmapData.h"
#include "display/Tileset.h"
#include "widgets/NineSlice.h"
#include "widgets/Style.h"

using namespace widgets;
using widgettest::WidgetTest;

class StyleTest : public WidgetTest {
protected:
    // The base set-up runs first, then the style table is reset so that themes from an earlier
    // test can't leak in.
    void SetUp() override {
        WidgetTest::SetUp();
        Style::resetForTests();
    }
};

TEST_F(StyleTest, ThemeSequencesGiveTheTableValues) {
    struct Case {
        std::vector<std::string> themes;
        // A pointer to the static field lets one loop check different fields; it is read only
        // after the whole sequence has been applied. As an example of order, "vantrel" alone gives
        // a BACKGROUND of 0x202123, but after "nord-dark" it gives 0x2E3440.
        int32_t* field;
        int32_t expected;
    } cases[] = {
        {{"Dark"}, &Style::BACKGROUND, 0xCCCCCC},
        {{""}, &Style::LABEL_TEXT, 0x666666},
        {{"dark"}, &Style::BACKGROUND, 0x444444},
        {{"nord-dark"}, &Style::BUTTON_BACKGROUND, 0x434C5E},
        {{"nord-dark"}, &Style::LIST_ALTERNATE, 0xF3F3F3},
        {{"nord-dark", "light"}, &Style::BACKGROUND, 0xCCCCCC},
        {{"nord-dark", "light"}, &Style::LINK_THROUGH, 0xE5E9F0},
        {{"nord-dark", "light"}, &Style::TOOLTIP_BG, 0x161E2C},
        {{"vantrel"}, &Style::BACKGROUND, 0x202123},
        {{"vantrel"}, &Style::BUTTON_FACE, 0x313236},
        {{"vantrel"}, &Style::PANEL, 0x363D44},
        {{"vantrel"}, &Style::KNOB_EDGE, 0x47AFF8},
        {{"nord-dark", "vantrel"}, &Style::BACKGROUND, 0x2E3440},
        {{"nord-dark", "vantrel"}, &Style::BUTTON_FACE, 0x434C5E},
        {{"nord-dark", "vantrel"}, &Style::PANEL, 0x4C566A},
        {{"nord-dark", "vantrel"}, &Style::KNOB_EDGE, 0x74B9FF},
        {{"dracula"}, &Style::PANEL, 0xF3F3F3},
        {{"dracula"}, &Style::SLIGHT, 0x363D44},
        {{"light", "dark", "black"}, &Style::SELECT_AREA, 0x000000},
        {{"soba"}, &Style::SELECT_AREA, 0x47AFF8},
        {{"nord-light"}, &Style::BUTTON_HL, 0x8FBCBB},
        {{"soba"}, &Style::WINDOW_RADIUS, 0},
    };
    for (const auto& c : cases) {
        // Each sequence starts from the reset table, otherwise the case before it would count as
        // part of it.
        Style::resetForTests();
        std::string seq;
        for (const auto& t : c.themes) {
            Style::setStyle(t);
            seq += t + ",";
        }
        EXPECT_EQ(*c.field, c.expected) << seq;
    }
}

TEST_F(StyleTest, SkinBuildingThemesShareTheToolbarSkin) {
    Style::setStyle("light");
    // The light theme builds no skins, so the pointer stays null here.
    EXPECT_FALSE(Style::medSlices);
    EXPECT_EQ(Style::fontSize, 8);
    Style::setStyle("nord-dark");
    EXPECT_EQ(Style::toolbarSlices, Style::medSlices);
    EXPECT_EQ(Style::medSlices->color, 0x434C5E);
    EXPECT_EQ(Style::darkSlices->size, 10);
    EXPECT_EQ(Style::fontSize, 13);
    // Holding the old pointer keeps that skin alive across the switch, so the test can show that a
    // new object was made and the old one kept its colour.
    auto oldMed = Style::medSlices;
    Style::setStyle("dracula");
    // Which skin the toolbar shares depends on the theme: the medium one before, the dark one now.
    EXPECT_EQ(Style::toolbarSlices, Style::darkSlices);
    EXPECT_NE(Style::medSlices, oldMed);
    EXPECT_EQ(oldMed->color, 0x434C5E);  // skins in use are never repainted
    EXPECT_EQ(Style::nodeSlices->color, 0x3B4252);
    EXPECT_EQ(Style::TOOLTIP_BG, Style::VERY_DARK);
}

TEST_F(StyleTest, BackgroundTileIsPaintedOnce) {
    Style::setStyle("nord-dark");
    auto tile = Style::get_background();
    ASSERT_EQ(tile->get_width(), 32);
    // The samples lie in different 16 pixel quarters of the tile; opposite quarters have the same
    // shade.
    EXPECT_EQ(tile->getPixel(4, 4), 0x4A5264u);   // dark top-left quarter
    EXPECT_EQ(tile->getPixel(28, 4), 0x4E566Au);  // light top-right
    EXPECT_EQ(tile->getPixel(28, 28), 0x4A5264u);
    Style::setStyle("dracula");
    // The same tile comes back after a theme switch, so its pixels do not follow the new theme.
    EXPECT_EQ(Style::get_background(), tile);
    EXPECT_EQ(tile->getPixel(28, 4), 0x4E566Au);
}

TEST_F(StyleTest, FontNameIsTheEmbeddedFontUntilReplaced) {
    EXPECT_EQ(Style::get_fontName(), "PF Ronda Seven");
    Style::set_fontName("DejaVu Sans");
    EXPECT_EQ(Style::get_fontName(), "DejaVu Sans");
}
