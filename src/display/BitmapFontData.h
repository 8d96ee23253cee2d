#pragma once
// A bitmap font description in the AngelCode BMFont XML form, as read by the
// font factory. Only these are used: info@face/size/bold/italic (required),
// common@lineHeight (required), and per chars/char: letter (or id when there is
// no letter), x, y, width, height (required), xoffset, yoffset, xadvance
// (optional, 0). Pages and kerning are ignored: the glyph sheet is one PNG.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace display {

struct BitmapGlyph {
    uint32_t code = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    // The glyph's rectangle in its font's tileset; -1 until a font is built.
    int tile = -1;
};

class BitmapFontData {
public:
    // Descriptions are downloaded, so they are untrusted: glyphs past MAX_GLYPHS
    // are ignored, code points past MAX_CODE are dropped, and every size and
    // offset is clamped to +-MAX_EXTENT pixels (a font builder also clips each
    // rectangle to its sheet).
    static constexpr size_t MAX_GLYPHS = 4096;
    static constexpr uint32_t MAX_CODE = 0x10FFFF;
    static constexpr int MAX_EXTENT = 4096;

    // Parses a description; nullopt with `error` set when it is invalid:
    // "Invalid font xml data!" for a char with neither letter nor id (or id -1),
    // "<element> missing" for a missing info/common/chars, and
    // "<element> missing attribute <name>" for a missing required attribute.
    static std::optional<BitmapFontData> parse(const std::string& xml, std::string& error);

    std::string face;
    double size = 0;
    bool bold = false;
    bool italic = false;
    // The larger of common@lineHeight and yoffset + height of every glyph but the space.
    int lineHeight = 0;
    // xadvance of the space (code 32); 0 when there is none.
    int spaceWidth = 0;
    // The smallest xoffset, or 0 when none is negative.
    int minXOffset = 0;
    std::map<uint32_t, BitmapGlyph> glyphs;

    const BitmapGlyph* glyph(uint32_t code) const;
};

}  // namespace display
