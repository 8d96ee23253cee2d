/*
 * Generates bitmap fonts from real font files and checks them from both sides: the metrics parsed
 * back from the XML and the pixels decoded from the PNG sheet. The tests fill an Options, call
 * generate, and then compare what came out in the Result, or check the false return and the error
 * text. Two of them read their settings from content/fonts.json by a relative path, so the working
 * directory matters; the others name font files by absolute path.
 */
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
        // A PNG file opens with a non-text byte followed by the letters PNG, so the comparison
        // starts at index 1.
        EXPECT_EQ(r.png.substr(1, 3), "PNG");
        auto f = display::BitmapFontData::parse(r.xml, error);
        ASSERT_TRUE(f) << error;
        EXPECT_EQ(f->face, "din_ui");
        EXPECT_GE(f->glyphs.size(), 90u);
        EXPECT_GT(f->spaceWidth, 0);
        EXPECT_GT(f->lineHeight, 20);
        for (const auto& [code, g] : f->glyphs) {
            // The right and bottom edges are exclusive, so touching the sheet's border is allowed:
            // x 100 with width 12 fits a sheet 112 wide.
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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <tuple>

#include <nlohmann/json.hpp>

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
    // The text colour differs from both the page fill and the border, so the exact match in the
    // scan below picks out text pixels alone. Pixels blended at a glyph's edge do not match and
    // are not counted.
    d.color = 0xFFFFCC00;
    d.border = display::BitmapFont::Border::Outline;
    d.borderColor = 0x000000;
    d.borderSize = 2;
    auto layout = font->draw(page, "PEBBLESTORM 1881875", 4, 4, d);
    // The picture is written only when the variable is set, and failing to open the file does not
    // fail the test.
    if (const char* dir = std::getenv("PEBBLE_SCREENSHOTS")) {
        auto png = page.encodePNG(page.get_rect());
        if (FILE* f = std::fopen((std::string(dir) + "/bmfont_din.png").c_str(), "wb")) {
            std::fwrite(png.data(), 1, png.size(), f);
            std::fclose(f);
        }
    }
    // An empty range to start with: if no pixel matches, maxX stays -1 and the assertion after the
    // loop stops the test before the width is compared.
    int minX = 1 << 30, maxX = -1;
    for (int y = 0; y < page.get_height(); ++y)
        for (int x = 0; x < page.get_width(); ++x)
            if (page.getPixel32(x, y) == 0xFFFFCC00u) minX = std::min(minX, x), maxX = std::max(maxX, x);
    ASSERT_GE(maxX, 0);
    EXPECT_GE(minX, 4);
    // Inked width is measured from the pen's start at x 4. With maxX 203 it is 203 + 1 - 4 = 200,
    // so a layout width from 196 to 204 passes.
    EXPECT_NEAR(maxX + 1 - 4, layout.width, 4);  // the last glyph's advance can exceed its ink by a little
    display::BitmapFont::resetRegistry();
}

// Where the inner strokes of a glyph sit, from 0 (top row) to 1 (bottom row):
// the mean row of its ink between its outermost inked columns.
double innerInkHeight(const display::BitmapData& sheet, const display::BitmapGlyph& g, std::string& picture) {
    // Coordinates are relative to the glyph and shifted to its place on the sheet. Alpha is the
    // top byte, and only values above 127 count, which drops faint antialiased edges.
    auto inked = [&](int x, int y) { return (sheet.getPixel32(g.x + x, g.y + y) >> 24) > 127; };
    // These values leave no column between left and right for a blank glyph, so nothing is summed
    // for it.
    int left = g.width, right = -1;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (inked(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    double sum = 0;
    int n = 0;
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            picture += inked(x, y) ? '#' : '.';
            // Just the single outermost column on each side is left out. The rest of a thick
            // upright stroke still counts and pulls the mean towards the middle, equally for M and
            // W.
            if (x > left && x < right && inked(x, y)) {
                sum += y;
                ++n;
            }
        }
        picture += '\n';
    }
    // With height 11 and inner ink in rows 0, 1 and 2, the sum is 3 over 3 pixels, a mean row of
    // 1, giving 1 / 10 = 0.1. Glyphs without inner ink or with a single row get the neutral 0.5,
    // which also avoids dividing by zero.
    return n && g.height > 1 ? sum / n / (g.height - 1) : 0.5;
}

// The HUD's bitmap font, as content/fonts.json makes it, tells M from W: the
// inner strokes of an M hang from its top, those of a W rise from its foot.
TEST(BitmapFontGenerator, TheHudFontsMIsNotAW) {
    std::ifstream in("content/fonts.json");
    ASSERT_TRUE(in) << "run from the source tree";
    auto fonts = nlohmann::json::parse(in);
    bmfont::Options o;
    for (const auto& f : fonts["bitmapFonts"])
        if (f["name"] == "oduda") {
            o.fontFile = f["file"].get<std::string>();
            o.pixelSize = f["size"].get<int>();
            o.antialias = !f.value("mono", false);
        }
    // Still empty when no entry carried the name, so a renamed font stops here instead of in the
    // generator.
    ASSERT_FALSE(o.fontFile.empty());
    o.face = "oduda";
    o.pageFile = "oduda.png";
    bmfont::Result r;
    std::string error;
    ASSERT_TRUE(bmfont::generate(o, r, error)) << error;
    auto sheet = display::BitmapData::fromPNG(reinterpret_cast<const uint8_t*>(r.png.data()), r.png.size());
    auto data = display::BitmapFontData::parse(r.xml, error);
    ASSERT_TRUE(sheet && data) << error;
    ASSERT_TRUE(data->glyph('M') && data->glyph('W'));
    std::string m, w;
    double mHeight = innerInkHeight(*sheet, *data->glyph('M'), m);
    double wHeight = innerInkHeight(*sheet, *data->glyph('W'), w);
    // The margin asks for a clear difference: 0.4 against 0.6 passes, 0.48 against 0.52 does not.
    // On failure both glyphs are printed as rows of # and dots.
    EXPECT_LT(mHeight + 0.1, wHeight) << "M:\n" << m << "W:\n" << w;
}

// The interface's bitmap fonts, as content/fonts.json makes them, draw "&", "#"
// and "$" (which their face lacks) from the fallback face, about as tall as the
// face's capitals and sitting on its baseline; the face's own letters are untouched.
TEST(BitmapFontGenerator, TheInterfaceFontsTakeMissingSignsFromTheFallbackFace) {
    std::ifstream in("content/fonts.json");
    ASSERT_TRUE(in) << "run from the source tree";
    auto fonts = nlohmann::json::parse(in);
    for (const char* name : {"din_ui", "DDIN"}) {
        SCOPED_TRACE(name);
        bmfont::Options o;
        for (const auto& f : fonts["bitmapFonts"])
            if (f["name"] == name) {
                o.fontFile = f["file"].get<std::string>();
                o.fallbackFile = f.value("fallback", std::string());
                o.pixelSize = f["size"].get<int>();
            }
        ASSERT_FALSE(o.fallbackFile.empty());
        o.face = name;
        o.pageFile = std::string(name) + ".png";
        // Copied after the face and page names are set, so the two runs differ in the fallback
        // alone.
        bmfont::Options alone = o;
        alone.fallbackFile.clear();
        bmfont::Result r, r0;
        std::string error;
        ASSERT_TRUE(bmfont::generate(o, r, error)) << error;
        ASSERT_TRUE(bmfont::generate(alone, r0, error)) << error;
        auto data = display::BitmapFontData::parse(r.xml, error);
        auto data0 = display::BitmapFontData::parse(r0.xml, error);
        auto sheet = display::BitmapData::fromPNG(reinterpret_cast<const uint8_t*>(r.png.data()), r.png.size());
        ASSERT_TRUE(data && data0 && sheet) << error;
        const auto* h = data->glyph('H');
        ASSERT_TRUE(h);
        for (char c : {'&', '#', '$'}) {
            // Proves the sign is absent without the fallback, so the glyph found in the other font
            // must have come from there.
            EXPECT_FALSE(data0->glyph(static_cast<uint32_t>(c))) << c << " is no longer missing from the face itself";
            const auto* g = data->glyph(static_cast<uint32_t>(c));
            ASSERT_TRUE(g) << c;
            int ink = 0;
            for (int y = 0; y < g->height; ++y)
                for (int x = 0; x < g->width; ++x) ink += (sheet->getPixel32(g->x + x, g->y + y) >> 24) > 127;
            // More inked pixels than rows, so a blank box or a hairline one pixel wide fails.
            EXPECT_GT(ink, g->height) << c;
            EXPECT_GT(g->xadvance, 0) << c;
            // Compares bottom edges, with H standing on the baseline. For an H 16 high, the sign
            // may end up to 4 pixels above or below it, and the next two checks accept heights
            // from 13 to 22.
            EXPECT_NEAR(g->yoffset + g->height, h->yoffset + h->height, 0.25 * h->height) << c;
            EXPECT_GT(g->height, 0.8 * h->height) << c;
            EXPECT_LT(g->height, 1.4 * h->height) << c;
        }
        for (char c : {'A', 'g', '1'}) {
            const auto *g = data->glyph(static_cast<uint32_t>(c)), *g0 = data0->glyph(static_cast<uint32_t>(c));
            ASSERT_TRUE(g && g0) << c;
            // The position on the sheet is left out, since the added signs may move other glyphs;
            // size, offsets and advance must match exactly.
            EXPECT_EQ(std::tie(g->width, g->height, g->xoffset, g->yoffset, g->xadvance),
                      std::tie(g0->width, g0->height, g0->xoffset, g0->yoffset, g0->xadvance))
                << c;
        }
    }
}

TEST(BitmapFontGenerator, AnUnreadableFallbackIsAnError) {
    bmfont::Options o;
    o.fontFile = "/usr/share/fonts/truetype/opendin/OSP-DIN.ttf";
    o.fallbackFile = "/nonexistent.ttf";
    bmfont::Result r;
    std::string error;
    EXPECT_FALSE(bmfont::generate(o, r, error));
    // The main font is the one used above, so the message has to name the fallback's path to show
    // which file failed.
    EXPECT_NE(error.find("/nonexistent.ttf"), std::string::npos) << error;
}

}  // namespace
