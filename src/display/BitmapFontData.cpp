/*
 * Reads a font description from XML into plain metrics, refusing it at the first missing piece and
 * reporting which one. parse() checks the three sections, then the required attributes, then walks
 * the characters, deriving the line height, the space width and the smallest x offset as it goes.
 * The helpers above it turn attribute text into bounded numbers, flags and code points, so
 * malformed numbers become 0 instead of failing the parse.
 */
#include "display/BitmapFontData.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace display {
namespace {

// Whole-number attribute; text that is not a whole number reads as 0.
int wholeNumber(const char* text) {
    if (!text || !*text) return 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // Trailing blanks are accepted, any other leftover is not: "12 " reads as 12, "12px" as 0.
    if (!end || *end != '\0') return 0;
    // strtol saturates on overflow, so even an absurdly long number ends at the limit here.
    return static_cast<int>(std::clamp(v, -1000000L, 1000000L));
}

int bmExtent(const char* text) {
    return std::clamp(wholeNumber(text), -BitmapFontData::MAX_EXTENT, BitmapFontData::MAX_EXTENT);
}

// 0 is false, anything else true (also text that is not a whole number).
bool flag(const char* text) {
    if (!text) return false;
    char* end = nullptr;
    double v = std::strtod(text, &end);
    // Empty text converts nothing (end == text) and so falls through to true, as does "false"; "0"
    // and "0.0" are false.
    if (end && *end == '\0' && end != text) return v != 0;
    return true;
}

// The first code point of UTF-8 text (0 for empty text).
uint32_t firstCodePoint(const std::string& s) {
    if (s.empty()) return 0;
    auto b = static_cast<unsigned char>(s[0]);
    // The lead byte gives the sequence length. For the bytes C3 A9 the length is 2, the mask 0x1F
    // leaves 3, and (3 << 6) | 0x29 is 0xE9. A sequence cut short, or a byte that cannot lead one,
    // yields the byte itself.
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    if (static_cast<int>(s.size()) < len) return b;
    if (len == 1) return b;
    uint32_t cp = b & (0xFF >> (len + 1));
    for (int i = 1; i < len; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[static_cast<size_t>(i)]) & 0x3F);
    return cp;
}

// The XML parser has already resolved one level of escapes, so the entity spellings matched here
// come from text escaped twice. A plain "<" takes the last line, which ignores whatever follows
// the first code point.
uint32_t letterCode(const std::string& letter) {
    if (letter == "&gt;") return '>';
    if (letter == "&lt;") return '<';
    if (letter == "&quot;") return '"';
    if (letter == "&amp;") return '&';
    if (letter == "space") return ' ';
    return firstCodePoint(letter);
}

}  // namespace

const BitmapGlyph* BitmapFontData::glyph(uint32_t code) const {
    auto it = glyphs.find(code);
    return it == glyphs.end() ? nullptr : &it->second;
}

std::optional<BitmapFontData> BitmapFontData::parse(const std::string& xml, std::string& error) {
    pugi::xml_document doc;
    // The document owns the attribute text, so the const char pointers below are valid only until
    // parse() returns; whatever is kept is copied into f.
    pugi::xml_parse_result ok = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default);
    if (!ok) {
        error = std::string("font xml does not parse: ") + ok.description();
        return std::nullopt;
    }
    pugi::xml_node root = doc.document_element();
    pugi::xml_node info = root.child("info");
    pugi::xml_node common = root.child("common");
    pugi::xml_node chars = root.child("chars");
    // A missing root needs no check of its own: looking up a child of a null node gives another
    // null node, reported here as "info missing".
    for (auto [node, name] : {std::pair{info, "info"}, std::pair{common, "common"}, std::pair{chars, "chars"}}) {
        if (!node) {
            error = std::string(name) + " missing";
            return std::nullopt;
        }
    }
    auto required = [&](pugi::xml_node n, const char* attr) -> const char* {
        pugi::xml_attribute a = n.attribute(attr);
        if (!a) {
            error = std::string(n.name()) + " missing attribute " + attr;
            return nullptr;
        }
        return a.value();
    };

    BitmapFontData f;
    const char* face = required(info, "face");
    // Each lookup runs only if the one before succeeded, so `error` names the first missing
    // attribute and no null reaches the conversions below.
    const char* size = face ? required(info, "size") : nullptr;
    const char* bold = size ? required(info, "bold") : nullptr;
    const char* italic = bold ? required(info, "italic") : nullptr;
    const char* lineHeight = italic ? required(common, "lineHeight") : nullptr;
    if (!lineHeight) return std::nullopt;
    f.face = face;
    f.size = std::strtod(size, nullptr);
    f.bold = flag(bold);
    f.italic = flag(italic);
    f.lineHeight = bmExtent(lineHeight);

    bool negative = false;
    size_t count = 0;
    for (pugi::xml_node c : chars.children("char")) {
        if (count >= MAX_GLYPHS) break;
        BitmapGlyph g;
        if (pugi::xml_attribute letter = c.attribute("letter")) {
            g.code = letterCode(letter.value());
        } else if (pugi::xml_attribute id = c.attribute("id")) {
            // Only -1 is refused; other negative ids become code 0, as does text that is not a
            // number.
            int v = wholeNumber(id.value());
            if (v == -1) {
                error = "Invalid font xml data!";
                return std::nullopt;
            }
            g.code = static_cast<uint32_t>(std::max(0, v));
        } else {
            error = "Invalid font xml data!";
            return std::nullopt;
        }
        const char* x = required(c, "x");
        const char* y = x ? required(c, "y") : nullptr;
        const char* w = y ? required(c, "width") : nullptr;
        const char* h = w ? required(c, "height") : nullptr;
        if (!h) return std::nullopt;
        // Tested after the required attributes, so a dropped glyph must still be well formed; it
        // does not use up the MAX_GLYPHS allowance. Only a letter can get here, since
        // wholeNumber() stops ids at 1000000, below MAX_CODE.
        if (g.code > MAX_CODE) continue;
        ++count;
        g.x = bmExtent(x);
        g.y = bmExtent(y);
        g.width = std::max(0, bmExtent(w));
        g.height = std::max(0, bmExtent(h));
        // The offsets and the advance are optional: an absent attribute has empty text, which
        // reads as 0.
        g.xoffset = bmExtent(c.attribute("xoffset").value());
        g.yoffset = bmExtent(c.attribute("yoffset").value());
        g.xadvance = bmExtent(c.attribute("xadvance").value());
        // Keeps tall glyphs from running into the next line: lineHeight 20 with yoffset 6 and
        // height 18 becomes 24.
        if (g.code != ' ') f.lineHeight = std::max(f.lineHeight, g.yoffset + g.height);
        if (g.xoffset < f.minXOffset) {
            f.minXOffset = g.xoffset;
            negative = true;
        }
        // A repeated code replaces the earlier glyph, though the earlier one's effect on
        // lineHeight and minXOffset remains.
        f.glyphs[g.code] = g;
    }
    if (!negative) f.minXOffset = 0;
    // Read after the loop, so the last space entry decides.
    if (const BitmapGlyph* space = f.glyph(' ')) f.spaceWidth = space->xadvance;
    return f;
}

}  // namespace display
