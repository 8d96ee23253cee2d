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
