/*
 * Checks BitmapFont with a tiny font made in code: line layout, the offsets of border copies, and
 * drawing into a bitmap. tinyFont builds the sheet and the matching XML and clears the font
 * registry first, so the tests do not depend on their order. Its glyphs are solid white boxes, so
 * the expected pixels follow from the box sizes.
 */
#include "display/BitmapFont.h"

#include <gtest/gtest.h>

#include "display/BitmapData.h"

namespace {

using namespace display;

// A 2x3 'A' and a 2x3 'B' (opaque white) on an 8x4 sheet.
std::shared_ptr<BitmapFont> tinyFont() {
    // Fonts are kept by face name. Without the reset a second call would get the earlier "tiny"
    // font, and its new sheet would be ignored.
    BitmapFont::resetRegistry();
    auto sheet = std::make_shared<BitmapData>(8, 4, true, 0);
    sheet->fillRect({0, 0, 2, 3}, 0xFFFFFFFF);
    sheet->fillRect({3, 0, 2, 3}, 0xFFFFFFFF);
    std::string xml = R"(<font><info face="tiny" size="4" bold="0" italic="0"/><common lineHeight="4"/><chars>
        <char id="65" x="0" y="0" width="2" height="3" xadvance="3"/>
        <char id="66" x="3" y="0" width="2" height="3" xadvance="3"/>
        <char id="32" x="0" y="0" width="0" height="0" xadvance="2"/></chars></font>)";
    std::string error;
    auto f = BitmapFont::create(sheet, xml, error);
    EXPECT_TRUE(f) << error;
    return f;
}

TEST(BitmapFont, LayoutAdvancesWrapsAndBreaksLines) {
    auto f = tinyFont();
    auto one = f->layout("AB A", 1);
    // A 3 + B 3 + space 2 + A 3 = 11; size 2 doubles it to 22.
    EXPECT_DOUBLE_EQ(one.width, 11);
    EXPECT_DOUBLE_EQ(one.height, 4);
    EXPECT_DOUBLE_EQ(f->layout("AB A", 2).width, 22);
    auto lines = f->layout("a\nb\rc", 1);  // "\r" wins over "\n"
    EXPECT_EQ(lines.lineCount, 2);
    // "AB AB" needs 6 + 2 + 6 = 14, more than 8, so each word gets its own line. The width 6 does
    // not count the space at the break.
    auto wrapped = f->layout("AB AB AB", 1, 8);
    EXPECT_EQ(wrapped.lineCount, 3);
    EXPECT_DOUBLE_EQ(wrapped.width, 6);
    EXPECT_EQ(f->layout("ABABAB", 1, 4).lineCount, 1);  // one long word stays whole
    // The same face again gives the same font.
    std::string error;
    // The null sheet does no harm because the face is already registered: the known font is
    // returned, and the new size and line height are not used.
    EXPECT_EQ(BitmapFont::create(nullptr, R"(<font><info face="tiny" size="1" bold="0" italic="0"/><common lineHeight="1"/><chars/></font>)", error), f);
}

TEST(BitmapFont, BorderOffsets) {
    BitmapFont::DrawOptions o;
    o.border = BitmapFont::Border::Shadow;
    o.borderSize = 2;
    o.shadowOffsetX = o.shadowOffsetY = 2;
    EXPECT_EQ(BitmapFont::borderOffsets(o),
              (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
    o.border = BitmapFont::Border::Outline;
    auto rings = BitmapFont::borderOffsets(o);
    // Size 2 gives two rings of 8 offsets, at distance 1 and then 2.
    EXPECT_EQ(rings.size(), 16u);
    EXPECT_EQ(rings[0], (std::pair<int, int>{-1, 0}));
    EXPECT_EQ(rings.back(), (std::pair<int, int>{2, 2}));
    o.border = BitmapFont::Border::None;
    EXPECT_TRUE(BitmapFont::borderOffsets(o).empty());
}

TEST(BitmapFont, DrawsTintedGlyphsOverTheirBorder) {
    auto f = tinyFont();
    BitmapData target(12, 8, true, 0);
    BitmapFont::DrawOptions o;
    o.color = 0xFF333333;
    o.border = BitmapFont::Border::Shadow;
    o.borderColor = 0x00FF00;
    o.shadowOffsetX = o.shadowOffsetY = 1;
    // The glyph covers x 1 to 2 and y 1 to 3, its shadow x 2 to 3 and y 2 to 4. Both cover (2, 3),
    // where the glyph must win, so the border has to be drawn first.
    f->draw(target, "A", 1, 1, o);
    EXPECT_EQ(target.getPixel32(1, 1), 0xFF333333u);  // glyph
    EXPECT_EQ(target.getPixel32(2, 3), 0xFF333333u);
    EXPECT_EQ(target.getPixel32(3, 4), 0xFF00FF00u);  // shadow at (+1, +1), alpha forced opaque
    EXPECT_EQ(target.getPixel32(0, 0), 0u);
    EXPECT_EQ(target.getPixel32(4, 1), 0u);
    // Size 2 doubles the glyph box.
    BitmapData big(12, 8, true, 0);
    BitmapFont::DrawOptions plain;
    plain.size = 2;
    f->draw(big, "A", 0, 0, plain);
    // The 2x3 glyph becomes 4x6: (3, 5) is its last pixel and (4, 0) the first one to its right.
    EXPECT_EQ(big.getPixel32(3, 5), 0xFFFFFFFFu);
    EXPECT_EQ(big.getPixel32(4, 0), 0u);
}

}  // namespace
