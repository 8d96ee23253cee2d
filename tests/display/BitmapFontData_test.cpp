/*
 * Checks BitmapFontData::parse, which turns an XML font description into glyphs and font-wide
 * values, or fails with an error text. The font helper wraps char elements in a complete document
 * whose info and common parts have valid defaults, so a case spells out little more than what it
 * tests.
 */
#include "display/BitmapFontData.h"

#include <gtest/gtest.h>

namespace {

using display::BitmapFontData;

std::string font(const std::string& chars, const std::string& info = R"(<info face="din_ui" size="32" bold="0" italic="2"/>)",
                 const std::string& common = R"(<common lineHeight="20"/>)") {
    // The parts are joined as they are, so a case can pass an empty info to leave that element
    // out.
    return "<?xml version=\"1.0\"?><font>" + info + common + "<chars>" + chars + "</chars></font>";
}

TEST(BitmapFontData, ReadsGlyphsAndDerivedValues) {
    std::string error;
    auto f = BitmapFontData::parse(
        font(R"(<char id="65" x="1" y="2" width="10" height="18" xoffset="-2" yoffset="5" xadvance="11"/>)"
             R"(<char letter="space" x="0" y="0" width="0" height="40" xadvance="7"/>)"
             R"(<char letter="&amp;gt;" x="3" y="3" width="4" height="4"/>)"
             R"(<char letter="&lt;" x="3" y="3" width="4" height="4"/>)"
             R"(<char letter="é" x="3" y="3" width="4" height="4"/>)"
             R"(<char id="x9" x="0" y="0" width="1" height="1"/>)"),
        error);
    ASSERT_TRUE(f) << error;
    EXPECT_EQ(f->face, "din_ui");
    EXPECT_DOUBLE_EQ(f->size, 32);
    EXPECT_FALSE(f->bold);
    EXPECT_TRUE(f->italic);  // any non-zero value
    EXPECT_EQ(f->lineHeight, 23);  // 5 + 18 beats 20; the tall space does not count
    EXPECT_EQ(f->spaceWidth, 7);
    // The lowest offset comes from the 'A'; the other glyphs state none.
    EXPECT_EQ(f->minXOffset, -2);
    ASSERT_TRUE(f->glyph('A'));
    EXPECT_EQ(f->glyph('A')->xadvance, 11);
    // The XML reader turns &amp;gt; into the text &gt;, which parse has to resolve once more to
    // '>'. The next glyph, &lt;, is already '<' after the XML reader.
    EXPECT_TRUE(f->glyph('>'));
    EXPECT_TRUE(f->glyph('<'));
    // The letter é is two bytes in UTF-8 but is stored under its code point.
    EXPECT_TRUE(f->glyph(0xE9));
    EXPECT_TRUE(f->glyph(0));  // an id that is not a whole number counts as 0
}

TEST(BitmapFontData, InvalidDescriptions) {
    struct Case {
        std::string xml;
        std::string error;
    } cases[] = {
        {font(R"(<char x="0" y="0" width="1" height="1"/>)"), "Invalid font xml data!"},
        {font(R"(<char id="-1" x="0" y="0" width="1" height="1"/>)"), "Invalid font xml data!"},
        {font(R"(<char id="65" x="0" y="0" height="1"/>)"), "char missing attribute width"},
        {font("", R"(<info face="a" size="1" bold="0"/>)"), "info missing attribute italic"},
        {font("", "", R"(<common lineHeight="1"/>)"), "info missing"},
        {font("", R"(<info face="a" size="1" bold="0" italic="0"/>)", R"(<common base="3"/>)"),
         "common missing attribute lineHeight"},
        {"<font><info", ""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(BitmapFontData::parse(c.xml, error)) << c.xml;
        // An empty expected text marks broken XML: there the wording is left open and just has to
        // be non-empty.
        if (!c.error.empty()) EXPECT_EQ(error, c.error) << c.xml;
        else EXPECT_FALSE(error.empty());
    }
}

}  // namespace
