#pragma once
// A bitmap font: a parsed BMFont description and its glyph sheet, with layout
// and drawing of text. Fonts are kept in a registry by face name: building a
// face that exists returns the existing font and ignores the new sheet.
//
// Layout: lines are cut at "\r" when the text holds one, else at "\n"; a glyph
// advances by xadvance x size, the space by the space width x size; lines lie
// lineHeight x size apart; there is no kerning. With maxWidth > 0 lines break
// between words (a word wider than maxWidth stays whole on its own line). Each
// line starts at int(|smallest x offset| x size).
//
// Building a font clips every glyph rectangle to the sheet (descriptions are
// downloaded) and cuts the sheet into a tileset, one rectangle per glyph, so
// text fields draw glyphs as tiles without rasterising anything.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/BitmapFontData.h"

namespace display {

class BitmapData;
class Tilemap;
class Tileset;

class BitmapFont {
public:
    enum class Border { None, Outline, Shadow };

    struct Placed {
        const BitmapGlyph* glyph = nullptr;
        double x = 0, y = 0;  // top-left of the glyph's box (offsets applied)
    };
    struct Layout {
        std::vector<Placed> glyphs;
        int lineCount = 0;
        double width = 0;   // widest line
        double height = 0;  // lines x line height
    };
    struct DrawOptions {
        double size = 1;             // glyph scale
        uint32_t color = 0xFFFFFFFF;  // ARGB
        bool useTextColor = true;    // glyph pixels take the colour, keeping their alpha
        double maxWidth = 0;
        Border border = Border::None;
        uint32_t borderColor = 0xFFFFFFFF;
        double borderSize = 1;
        double borderQuality = 1;
        double shadowOffsetX = 1, shadowOffsetY = 1;
    };

    // Builds (or finds by face) a font; null with `error` set when the description is invalid.
    static std::shared_ptr<BitmapFont> create(const std::shared_ptr<BitmapData>& sheet, const std::string& xml,
                                              std::string& error);
    static std::shared_ptr<BitmapFont> find(const std::string& face);
    static void resetRegistry();

    const BitmapFontData& data() const { return _data; }
    const std::shared_ptr<BitmapData>& sheet() const { return _sheet; }
    // One rectangle per glyph (BitmapGlyph::tile).
    const std::shared_ptr<Tileset>& tileset() const { return _tileset; }
    // The font's own tile map on its tileset, made on first use with the given
    // size (the stage's); text fields may draw into it instead of a map of their own.
    std::shared_ptr<Tilemap> tilemap(int width, int height);

    Layout layout(const std::string& text, double size, double maxWidth = 0) const;
    // Draws the text with its top-left at (x, y), borders under the glyphs.
    // Returns the layout drawn.
    Layout draw(BitmapData& target, const std::string& text, double x, double y, const DrawOptions& options) const;

    // The offsets at which the border copies are drawn.
    static std::vector<std::pair<int, int>> borderOffsets(const DrawOptions& options);

private:
    BitmapFontData _data;
    std::shared_ptr<BitmapData> _sheet;
    std::shared_ptr<Tileset> _tileset;
    std::shared_ptr<Tilemap> _tilemap;
};

}  // namespace display
