#include "bmfont/BitmapFontGenerator.h"

#include <gtest/gtest.h>

#include "display/BitmapFontData.h"

namespace {

TEST(BitmapFontGenerator, GeneratedFontReadsBackWithinItsSheet) {
    for (bool aa : {true, false}) {
        bmfont::Options o;
        o.fontFile = aa ? "/usr/share/fonts/truetype/opendin/OSP-DIN.ttf"
                        : "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf";
        o.pixelSize = 24;
        o.face = "din_ui";
        o.pageFile = "din_ui.png";
        o.antialias = aa;
        bmfont::Result r;
        std::string error;
        ASSERT_TRUE(bmfont::generate(o, r, error)) << error;
        EXPECT_EQ(r.png.substr(1, 3), "PNG");
        auto f = display::BitmapFontData::parse(r.xml, error);
        ASSERT_TRUE(f) << error;
        EXPECT_EQ(f->face, "din_ui");
        EXPECT_GE(f->glyphs.size(), 90u);
        EXPECT_GT(f->spaceWidth, 0);
        EXPECT_GT(f->lineHeight, 20);
        for (const auto& [code, g] : f->glyphs) {
            EXPECT_LE(g.x + g.width, r.sheetWidth) << code;
            EXPECT_LE(g.y + g.height, r.sheetHeight) << code;
        }
        ASSERT_TRUE(f->glyph('W'));
        EXPECT_GT(f->glyph('W')->width, f->glyph('i')->width);
    }
}

TEST(BitmapFontGenerator, MissingFontIsAnError) {
    bmfont::Options o;
    o.fontFile = "/nonexistent.ttf";
    bmfont::Result r;
    std::string error;
    EXPECT_FALSE(bmfont::generate(o, r, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace

#include <cstdio>
#include <cstdlib>

#include "display/BitmapData.h"
#include "display/BitmapFont.h"

namespace {

// A generated font draws through the glyph renderer: ink where the layout says.
TEST(BitmapFontGenerator, GeneratedFontDrawsItsLayout) {
    bmfont::Options o;
    o.fontFile = "/usr/share/fonts/truetype/opendin/OSP-DIN.ttf";
    o.pixelSize = 24;
    o.face = "din_ui_test";
    o.pageFile = "din_ui_test.png";
    bmfont::Result r;
    std::string error;
    ASSERT_TRUE(bmfont::generate(o, r, error)) << error;
    auto sheet = display::BitmapData::fromPNG(reinterpret_cast<const uint8_t*>(r.png.data()), r.png.size());
    ASSERT_TRUE(sheet);
    auto font = display::BitmapFont::create(sheet, r.xml, error);
    ASSERT_TRUE(font) << error;

    display::BitmapData page(260, 40, false, 0xFF202040);
    display::BitmapFont::DrawOptions d;
    d.color = 0xFFFFCC00;
    d.border = display::BitmapFont::Border::Outline;
    d.borderColor = 0x000000;
    d.borderSize = 2;
    auto layout = font->draw(page, "PEBBLESTORM 1881875", 4, 4, d);
    if (const char* dir = std::getenv("PEBBLE_SCREENSHOTS")) {
        auto png = page.encodePNG(page.get_rect());
        if (FILE* f = std::fopen((std::string(dir) + "/bmfont_din.png").c_str(), "wb")) {
            std::fwrite(png.data(), 1, png.size(), f);
            std::fclose(f);
        }
    }
    int minX = 1 << 30, maxX = -1;
    for (int y = 0; y < page.get_height(); ++y)
        for (int x = 0; x < page.get_width(); ++x)
            if (page.getPixel32(x, y) == 0xFFFFCC00u) minX = std::min(minX, x), maxX = std::max(maxX, x);
    ASSERT_GE(maxX, 0);
    EXPECT_GE(minX, 4);
    EXPECT_NEAR(maxX + 1 - 4, layout.width, 4);  // the last glyph's advance can exceed its ink by a little
    display::BitmapFont::resetRegistry();
}

}  // namespace
