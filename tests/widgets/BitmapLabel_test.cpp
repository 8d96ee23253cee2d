// The bitmap-font label: glyph placement, colour, borders, alignment and wrap
// on pixels of the headless frame, and font loading from the asset server.

#include <chrono>
#include <cmath>
#include <functional>

#include "WidgetFixture.h"
#include "appstate/BuilderState.h"
#include "appstate/Config.h"
#include "bmfont/BitmapFontGenerator.h"
#include "display/BitmapData.h"
#include "display/BitmapFont.h"
#include "display/BitmapTextField.h"
#include "display/FrameServices.h"
#include "support/HttpServer.h"
#include "widgets/BitmapLabel.h"
#include "widgets/AssetLoader.h"
#include "widgets/Style.h"

using ui::BitmapLabel;
using widgettest::WidgetTest;

namespace {

// A font of solid white blocks, so every glyph pixel is exact: "A" 4 x 6 one
// pixel down, "B" 4 x 6 one pixel right, "I" 2 x 6. A kerning pair that would
// pull "B" 3 pixels towards "A" is in the description and must be ignored.
std::shared_ptr<display::BitmapFont> blockFont() {
    // Later calls get the font of the first one back through find, so a test can call this again
    // and compare fonts or tilemaps by pointer.
    if (auto f = display::BitmapFont::find("blocks")) return f;
    auto sheet = std::make_shared<display::BitmapData>(16, 8, true, 0);
    sheet->fillRect(display::Rectangle(0, 0, 10, 6), 0xFFFFFFFF);
    std::string xml = R"(<font><info face="blocks" size="8" bold="0" italic="0"/><common lineHeight="8"/>
      <pages><page id="0" file="blocks.png"/></pages>
      <chars count="4">
        <char id="65" x="0" y="0" width="4" height="6" xoffset="0" yoffset="1" xadvance="6"/>
        <char id="66" x="4" y="0" width="4" height="6" xoffset="1" yoffset="0" xadvance="6"/>
        <char id="73" x="8" y="0" width="2" height="6" xoffset="0" yoffset="0" xadvance="4"/>
        <char letter="space" x="0" y="0" width="0" height="0" xadvance="3"/>
      </chars>
      <kernings count="1"><kerning first="65" second="66" amount="-3"/></kernings></font>)";
    std::string error;
    auto font = display::BitmapFont::create(sheet, xml, error);
    EXPECT_TRUE(font) << error;
    return font;
}

// Puts the block font into the label's static cache before the test body runs, so
// set_fontName("blocks") finds it there and starts no load. Pixel checks can then follow the next
// frame().
class BitmapLabelTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        BitmapLabel::fontCache["blocks"] = blockFont();
    }
    // A label in the block font at glyph scale 1.
    std::shared_ptr<BitmapLabel> blocks(double x, double y, const std::string& text) {
        auto label = BitmapLabel::create(root, text, nullptr, false, x, y);
        label->set_fontName("blocks");
        label->set_size(1);
        return label;
    }
};

// With the label at x 10, A covers columns 10 to 13 and B starts at 10 + 6 + 1 = 17, ending at
// column 20. Had the kerning of -3 been applied, B would cover 14 to 17 and light up the two
// pixels expected black at 15 and 16. The width is the sum of the advances, 6 + 6, not the extent
// of the lit pixels.
TEST_F(BitmapLabelTest, GlyphsSitAtTheirOffsetsAdvancesAndIgnoreKerning) {
    auto label = blocks(10, 10, "AB");
    label->set_color(0xFF0000);
    frame();
    EXPECT_EQ(rgb(11, 12), 0xFF0000u);  // A
    EXPECT_EQ(rgb(11, 10), 0x000000u);  // A starts one pixel down
    EXPECT_EQ(rgb(15, 12), 0x000000u);  // the gap of the advance
    EXPECT_EQ(rgb(17, 10), 0xFF0000u);  // B: advance 6 + x offset 1, no kerning
    EXPECT_EQ(rgb(16, 12), 0x000000u);
    EXPECT_EQ(rgb(21, 12), 0x000000u);
    EXPECT_EQ(label->get_width(), 12);
    EXPECT_EQ(label->get_height(), 8);
}

// The setter returns the colour it was given but stores it with the alpha byte set to FF. Its
// "nothing changed" check compares the raw argument with the stored value, so repeating 0x333333
// queues another draw, while passing 0xFF333333 does not.
TEST_F(BitmapLabelTest, ColourIsStoredOpaqueAndOnlyTheStoredValueIsANoOp) {
    auto label = blocks(0, 0, "A");
    frame();
    EXPECT_EQ(label->set_color(0x333333), 0x333333u);
    EXPECT_EQ(label->get_color(), 0xFF333333u);
    frame();
    label->set_color(0x333333);  // differs from the stored 0xFF333333
    EXPECT_TRUE(label->isDrawQueued());
    // This frame runs the draw queued above. Without it isDrawQueued() would still be true below,
    // whatever the next call did.
    frame();
    label->set_color(0xFF333333);
    EXPECT_FALSE(label->isDrawQueued());
    EXPECT_EQ(rgb(1, 3), 0x333333u);
}

// "AB" is 12 wide, so a label at x 100 starts its text at 100 - 6 = 94 when centred and at 100 -
// 12 = 88 when right-aligned. An unknown word such as "middle" is treated as left. A has x offset
// 0, so its first lit column is the start of the line.
TEST_F(BitmapLabelTest, AlignmentPutsTheLabelsXAtTheLeftCentreOrRightOfItsText) {
    struct Case {
        std::string align;
        int firstPixel;  // first column of "A" for a label at x 100
    } cases[] = {{"left", 100}, {"center", 94}, {"right", 88}, {"middle", 100}};
    for (const auto& c : cases) {
        // The label of the previous case has to go first, or its pixels would still be in the
        // frame when the column left of the text is checked for black.
        root->removeChildren();
        auto label = blocks(100, 10, "AB");
        label->set_color(0xFFFFFF);
        label->set_textAlign(c.align);
        frame();
        EXPECT_EQ(rgb(c.firstPixel, 12), 0xFFFFFFu) << c.align;
        EXPECT_EQ(rgb(c.firstPixel - 1, 12), 0x000000u) << c.align;
    }
}

TEST_F(BitmapLabelTest, BordersDrawRingsOrShadowCopiesUnderTheText) {
    struct Case {
        std::string style;
        std::vector<std::pair<int, int>> green;  // relative to the glyph's top-left
        std::vector<std::pair<int, int>> clear;
    } cases[] = {
        {"Outline", {{-1, 2}, {-2, 2}, {2, 2}, {3, 2}, {0, -2}, {-2, -2}}, {{-3, 2}, {4, 2}, {0, -3}}},
        {"Shadow", {{2, 1}, {3, 2}, {1, 6}, {3, 7}}, {{-1, 2}, {0, -1}, {4, 3}, {1, 8}}},
        {"None", {}, {{-1, 2}, {2, 2}, {2, 1}}},
        {"none", {}, {{-1, 2}, {2, 2}}},
        {"", {}, {{-1, 2}, {2, 2}}},
    };
    for (const auto& c : cases) {
        root->removeChildren();
        auto label = blocks(50, 50, "I");
        label->set_color(0xFF0000);
        label->set_borderColor(0x00FF00);
        label->set_borderStyle(c.style);
        label->set_borderSize(2);
        frame();
        EXPECT_EQ(rgb(50, 52), 0xFF0000u) << c.style;  // the text is on top
        for (auto [dx, dy] : c.green) EXPECT_EQ(rgb(50 + dx, 50 + dy), 0x00FF00u) << c.style << " " << dx << "," << dy;
        for (auto [dx, dy] : c.clear) EXPECT_EQ(rgb(50 + dx, 50 + dy), 0x000000u) << c.style << " " << dx << "," << dy;
        // The getter gives back a normalised name: "none" and the empty string both read as
        // "None", and the two drawing styles keep their spelling.
        EXPECT_EQ(label->get_borderStyle(), c.style == "Outline" || c.style == "Shadow" ? c.style : "None");
    }
}

// A word is 12 wide and a space 3. Under a limit of 30 two words fit (12 + 3 + 12 = 27) but a
// third would make 42, so four words give two lines of 8. A word is not split: under a limit of 4
// each one gets a line to itself and the label is 12 wide, past its limit.
TEST_F(BitmapLabelTest, MaxWidthBreaksLinesBetweenWords) {
    auto label = blocks(0, 0, "AB AB AB");
    frame();
    EXPECT_EQ(label->get_height(), 8);
    label->maxWidth = 30;
    // The limit is assigned before the text changes, so the layout done for the new text already
    // uses it.
    label->set_text("AB AB AB AB");
    frame();
    EXPECT_EQ(label->get_height(), 16);
    EXPECT_LE(label->get_width(), 30);
    label->maxWidth = 4;  // one word per line, each wider than the limit
    label->set_text("AB AB");
    frame();
    EXPECT_EQ(label->get_height(), 16);
    EXPECT_EQ(label->get_width(), 12);
}

// Runs on the font a new label starts with, whose glyphs have soft edges, so it counts lit pixels
// instead of checking exact ones. The label colour has no red part, which makes a red component in
// any lit pixel a sign of a wrong tint.
TEST_F(BitmapLabelTest, GeneratedCaptionFontDrawsInTheLabelColourInsideItsBox) {
    auto label = BitmapLabel::create(root, "Hello", nullptr, false, 20, 20);
    label->set_color(0x00FFFF);
    frame();
    ASSERT_GT(label->get_width(), 10);
    ASSERT_GT(label->get_height(), 5);
    int coloured = 0, outside = 0;
    for (int y = 0; y < stageHeight; ++y)
        for (int x = 0; x < stageWidth; ++x) {
            uint32_t c = rgb(x, y);
            if (!c) continue;
            // One pixel of slack on the right and bottom lets a glyph edge fall in a partly
            // covered pixel when the label's size is not a whole number.
            bool inside = x >= 20 && x < 20 + label->get_width() + 1 && y >= 20 && y < 20 + label->get_height() + 1;
            (inside ? coloured : outside)++;
            // Anti-aliased edges blend towards black, so hue only: no red.
            EXPECT_EQ(c >> 16, 0u) << x << "," << y;
        }
    EXPECT_GT(coloured, 20);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(label->toString(), "[BitmapLabel](din_ui):Hello");
}

TEST_F(BitmapLabelTest, GeneratedFontGlyphsLandWhereTheirDescriptionPutsThem) {
    auto font = BitmapLabel::fontCache["din_ui"];
    const display::BitmapGlyph* h = font->data().glyph('H');
    ASSERT_TRUE(h);
    auto label = BitmapLabel::create(root, "HH", nullptr, false, 20, 20);
    label->set_size(1);
    label->set_color(0xFFFFFF);
    frame();
    // The first lit column of each H: the line start, then one advance on.
    auto firstLitColumn = [&](int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = 20; y < 20 + font->data().lineHeight; ++y)
                if (rgb(x, y) > 0x808080) return x;
        return -1;
    };
    // The line starts far enough to the right to leave room for the font's most negative x offset,
    // cut to whole pixels. The label's width includes this margin, as the last check shows.
    double lineStart = std::trunc(std::abs(font->data().minXOffset));
    int first = firstLitColumn(15, 60);
    ASSERT_GE(first, 0);
    // The sheet's glyph has a padding column or two; the H's stem starts within it.
    EXPECT_NEAR(first, 20 + lineStart + h->xoffset, 2);
    // The search resumes past the first glyph's full width, so it cannot hit the first H again.
    // Both letters use the same sheet image with the same padding, which is why the distance
    // between them must equal the advance exactly, with no tolerance.
    int second = firstLitColumn(first + h->width, first + 2 * h->xadvance);
    EXPECT_EQ(second - first, h->xadvance);
    EXPECT_EQ(label->get_width(), lineStart + 2 * h->xadvance);
}

// A size change lays the text out inside the setter: at scale 2 the line height of 8 becomes 16
// and the advance of 6 becomes 12 before another frame runs. Setting the current font again must
// keep the same field object rather than build a new one.
TEST_F(BitmapLabelTest, SetSizeDrawsAtOnceAndSameFontNameIsANoOp) {
    auto label = blocks(0, 0, "A");
    frame();
    auto field = label->bmTextField;
    label->set_fontName("blocks");
    EXPECT_EQ(label->bmTextField, field);  // cached and current: nothing happens
    label->set_size(2);
    EXPECT_EQ(label->get_height(), 16);  // without a frame
    EXPECT_EQ(label->get_width(), 12);
}

TEST_F(BitmapLabelTest, FontNamesThatCouldChangeTheRequestPathAreRefused) {
    auto label = blocks(0, 0, "A");
    // The first name is tried while the label uses "blocks", so it shows that a refusal falls back
    // to the default font and does not keep the previous one. Besides forbidden characters, the
    // list tries an empty name and one of 65 characters.
    for (std::string bad : std::vector<std::string>{"../etc", "a?b", "x%2e", "", std::string(65, 'a'), "dot.name"}) {
        label->set_fontName(bad);
        EXPECT_EQ(label->get_fontName(), widgets::Style::BITMAP_FONT) << bad;
        EXPECT_TRUE(log->contains("font name refused")) << bad;
    }
    EXPECT_TRUE(BitmapLabel::isValidFontName("hydrophilia"));
    EXPECT_TRUE(BitmapLabel::isValidFontName("04b_30-x"));
    // The name appears twice in the path, as the folder and as the file stem, so its check
    // protects both places.
    EXPECT_EQ(BitmapLabel::fontPath("din_ui", "png"), "/fonts/din_ui/din_ui.png");
}

// The fourth argument of create asks for the shared tilemap. The label then holds a pointer to the
// map that belongs to the font, and its text field draws into that one instead of a map of its
// own.
TEST_F(BitmapLabelTest, ASharedTilemapLabelDrawsIntoTheFontsOwnMap) {
    auto label = BitmapLabel::create(root, "A", nullptr, true, 10, 10);
    label->set_fontName("blocks");
    frame();
    ASSERT_TRUE(label->bmTextField);
    EXPECT_EQ(label->tilemap, blockFont()->tilemap(0, 0));
    EXPECT_EQ(label->bmTextField->get_tilemap(), label->tilemap);
}

// The cache is static and serves other labels too, so cleanup drops what this label holds and
// leaves the font there. The frame afterwards proves that the A which covered pixel (1, 3) is gone
// from the picture.
TEST_F(BitmapLabelTest, CleanupDropsTheFieldButKeepsTheFontCached) {
    auto label = blocks(0, 0, "AB");
    frame();
    ASSERT_TRUE(label->bmTextField);
    label->cleanup();
    EXPECT_FALSE(label->bmTextField);
    EXPECT_FALSE(label->assetLoader);
    EXPECT_TRUE(BitmapLabel::fontCache.count("blocks"));
    frame();
    EXPECT_EQ(rgb(1, 3), 0x000000u);
}

// Loading over the network: the glyph sheet through the image loader, the
// description through the label's own request.
class BitmapLabelLoadTest : public BitmapLabelTest {
protected:
    // The base runs first and caches the block font. After that, loading is switched from bundled
    // assets to the test's own server, whose address goes in as the asset URL. These settings are
    // global, so TearDown has to put them back before another test runs.
    void SetUp() override {
        BitmapLabelTest::SetUp();
        BuilderState::bundled = false;
        util::AssetLoader::resetStatics();
        util::Config::loadText("<c><assetURL>" + server.url("") + "</assetURL></c>");
    }
    void TearDown() override {
        BuilderState::bundled = true;
        util::AssetLoader::resetStatics();
        util::Config::reset();
        BitmapLabelTest::TearDown();
    }
    // Serves a font generated from a Debian face under its name.
    void serveFont(const std::string& name, bool goodXml = true) {
        bmfont::Options o;
        o.fontFile = "/usr/share/fonts/truetype/opendin/OSP-DIN.ttf";
        o.pixelSize = 20;
        o.face = name;
        o.pageFile = name + ".png";
        bmfont::Result r;
        std::string error;
        ASSERT_TRUE(bmfont::generate(o, r, error)) << error;
        server.reply(BitmapLabel::fontPath(name, "png"), 200, r.png, "image/png");
        if (goodXml) server.reply(BitmapLabel::fontPath(name, "xml"), 200, r.xml, "text/xml");
    }
    // Runs frames until the condition holds or ten seconds have passed. It reports nothing on a
    // timeout, so the caller must check the result it was waiting for.
    void stepUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) frame();
    }
    test::HttpServer server;
};

// While a load runs, a change of name is ignored even if the new font is cached, as "blocks" is
// here. The picture is fetched before the description. The ready callback fires once, with the
// object that is in the cache, and a further frame does not repeat it.
TEST_F(BitmapLabelLoadTest, AnUncachedFontLoadsOnceIgnoresNameChangesMeanwhileThenCallsBack) {
    serveFont("netfont");
    std::vector<std::shared_ptr<display::BitmapFont>> ready;
    auto label = BitmapLabel::create(
        root, "Net", [&](const std::shared_ptr<display::BitmapFont>& f) { ready.push_back(f); }, false, 10, 10);
    frame();
    EXPECT_TRUE(ready.empty());  // din_ui was cached at creation: the field came from addChildren
    label->set_fontName("netfont");
    EXPECT_TRUE(log->contains("font for new fontname not cached:netfont"));
    EXPECT_TRUE(label->loading);
    label->set_fontName("blocks");  // ignored while loading
    EXPECT_EQ(label->get_fontName(), "netfont");
    stepUntil([&] { return !label->loading; });
    EXPECT_TRUE(log->contains("font init complete:netfont"));
    EXPECT_TRUE(log->contains("font image loaded, loading font XML:" + server.url("/fonts/netfont/netfont.xml")));
    frame();
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0], BitmapLabel::fontCache["netfont"]);
    EXPECT_GT(label->get_width(), 10);
    frame();
    EXPECT_EQ(ready.size(), 1u);
}

// Both labels start before the font is cached, so neither can use the other's download. The one
// that finishes second must take the font already made, or the two fields would hold different
// objects.
TEST_F(BitmapLabelLoadTest, TwoLabelsLoadingOneFontEndWithOneFontObject) {
    serveFont("twinfont");
    auto a = BitmapLabel::create(root, "A", nullptr, false);
    auto b = BitmapLabel::create(root, "B", nullptr, false, 0, 30);
    a->set_fontName("twinfont");
    b->set_fontName("twinfont");
    stepUntil([&] { return !a->loading && !b->loading; });
    frame();
    ASSERT_TRUE(a->bmTextField && b->bmTextField);
    EXPECT_EQ(a->bmTextField->get_font(), b->bmTextField->get_font());
    EXPECT_EQ(server.requests().size(), 4u);  // each label fetched both files
}

// A failed load clears the loading flag but leaves the label on the missing name, so drawing logs
// an error and makes no field. Because the flag is clear, the next set_fontName is not ignored and
// starts a fresh load.
TEST_F(BitmapLabelLoadTest, AFailedDescriptionDrawsNothingButALaterFontChangeLoadsAgain) {
    serveFont("lostfont", false);
    serveFont("nextfont");
    auto label = BitmapLabel::create(root, "X", nullptr, false, 10, 10);
    label->set_fontName("lostfont");
    stepUntil([&] { return !label->loading; });
    EXPECT_TRUE(log->contains("ERROR: unable to load font XML:"));
    frame();
    EXPECT_TRUE(log->contains("cannot draw: no font cached for bitmap font:lostfont this:[BitmapLabel](lostfont):X"));
    EXPECT_FALSE(label->bmTextField);
    label->set_fontName("nextfont");
    EXPECT_TRUE(label->loading);
    stepUntil([&] { return !label->loading; });
    frame();
    EXPECT_TRUE(label->bmTextField);
}

TEST_F(BitmapLabelLoadTest, CleanupDuringALoadStopsListening) {
    serveFont("slowfont");
    auto label = BitmapLabel::create(root, "X", nullptr, false);
    label->set_fontName("slowfont");
    ASSERT_TRUE(label->loading);
    label->cleanup();
    EXPECT_FALSE(label->loading);
    // Waiting for a request to arrive, then running more frames, gives a late answer the chance to
    // reach the label. Without that, the checks that nothing was logged or cached would pass too
    // early to mean anything.
    stepUntil([&] { return !server.requests().empty(); });
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_FALSE(log->contains("font init complete:slowfont"));
    EXPECT_FALSE(BitmapLabel::fontCache.count("slowfont"));
}

TEST_F(BitmapLabelLoadTest, AnInvalidDescriptionIsNotCachedAndEndsTheLoad) {
    serveFont("badxml", false);
    // The single char entry has neither an id nor a letter, so the description arrives but cannot
    // be turned into a font. The load must still end, or the label would go on ignoring new names.
    server.reply(BitmapLabel::fontPath("badxml", "xml"), 200,
                 R"(<font><info face="badxml" size="8" bold="0" italic="0"/><common lineHeight="8"/>
                    <chars><char x="0" y="0" width="1" height="1"/></chars></font>)",
                 "text/xml");
    auto label = BitmapLabel::create(root, "X", nullptr, false);
    label->set_fontName("badxml");
    stepUntil([&] { return !label->loading; });
    EXPECT_TRUE(log->contains("Invalid font xml data!"));
    EXPECT_FALSE(BitmapLabel::fontCache.count("badxml"));
}

}  // namespace
