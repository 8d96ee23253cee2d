#pragma once
// Text laid out in a bitmap font and drawn as tiles of the font's tileset.
//
// The field draws into the tile map it is given. A map without a parent becomes
// the field's child (a label's own map); a map that already hangs elsewhere is
// shared (one map for many fields, as in the performance overlay): the field
// then keeps its tiles in a group of that map, placed at the field's own x and y.
//
// Every setter records its value; while updateImmediately is on (the default)
// it also lays out and re-tiles at once. Batch changes by switching it off,
// setting, and switching it on again: that performs the pending work once.
//
// Drawing: border copies first (in the border colour, see BitmapFont::
// borderOffsets), then the text; with useTextColor every glyph takes the text
// colour's RGB and keeps its own alpha. Wrapping: at maxWidth when it is above
// 0, else at the field's width when wordWrap is on and autoSize off.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/BitmapFont.h"
#include "display/DisplayObjectContainer.h"

namespace display {

class Tile;
class TileContainer;
class Tilemap;

class BitmapTextField : public DisplayObjectContainer {
public:
    static std::shared_ptr<BitmapTextField> create(std::shared_ptr<BitmapFont> font, const std::string& text,
                                                   std::shared_ptr<Tilemap> tilemap);
    ~BitmapTextField() override;

    const std::string& get_text() const { return _text; }
    void set_text(const std::string& text);
    // 0xRRGGBB (an alpha byte is ignored: glyphs keep their own alpha).
    uint32_t get_textColor() const { return _textColor; }
    void set_textColor(uint32_t color);
    bool get_useTextColor() const { return _useTextColor; }
    void set_useTextColor(bool v);
    // Glyph scale: 1 draws the sheet's pixels.
    double get_size() const { return _size; }
    void set_size(double v);
    double get_maxWidth() const { return _maxWidth; }
    void set_maxWidth(double v);
    bool get_wordWrap() const { return _wordWrap; }
    void set_wordWrap(bool v);
    bool get_autoSize() const { return _autoSize; }
    void set_autoSize(bool v);
    double get_width() const override;
    void set_width(double v) override;
    double get_height() const override;
    void set_height(double v) override;
    BitmapFont::Border get_borderStyle() const { return _options.border; }
    void set_borderStyle(BitmapFont::Border v);
    uint32_t get_borderColor() const { return _options.borderColor; }
    void set_borderColor(uint32_t v);
    double get_borderSize() const { return _options.borderSize; }
    void set_borderSize(double v);
    // 0 to 1.
    double get_borderQuality() const { return _options.borderQuality; }
    void set_borderQuality(double v);
    void set_shadowOffset(double x, double y);
    bool get_updateImmediately() const { return _updateImmediately; }
    // Switching it on performs the pending layout and drawing at once.
    void set_updateImmediately(bool v);
    // Positions the tile group as well when the map is shared.
    void set_x(double v) override;
    void set_y(double v) override;

    // Size of the laid-out text in pixels.
    double get_textWidth() const { return _textWidth; }
    double get_textHeight() const { return _textHeight; }
    // Lays out and re-tiles now (also while updateImmediately is off).
    void update();
    // Takes the field's tiles out of the map; the field draws nothing after it.
    void dispose();

    const std::shared_ptr<Tilemap>& get_tilemap() const { return _tilemap; }
    const std::shared_ptr<BitmapFont>& get_font() const { return _font; }
    // How far border copies reach past the text on each side, in whole pixels.
    // A map of the field's own sits that far up and left, so borders are not clipped.
    double get_borderMargin() const { return _margin; }
    // Glyph tiles drawn, border copies included.
    int get_tileCount() const { return static_cast<int>(_tiles.size()); }

    std::string className() const override { return "BitmapTextField"; }

private:
    BitmapTextField(std::shared_ptr<BitmapFont> font, const std::string& text, std::shared_ptr<Tilemap> tilemap);
    void changed();

    std::shared_ptr<BitmapFont> _font;
    std::string _text;
    std::shared_ptr<Tilemap> _tilemap;
    std::shared_ptr<TileContainer> _group;
    bool _ownsMap = false;
    uint32_t _textColor = 0xFFFFFF;
    bool _useTextColor = false;
    double _size = 1;
    double _maxWidth = 0;
    bool _wordWrap = false;
    bool _autoSize = false;
    double _width = 0, _height = 0;
    BitmapFont::DrawOptions _options;
    bool _updateImmediately = true;
    bool _dirty = true;
    bool _disposed = false;
    double _textWidth = 0, _textHeight = 0;
    double _margin = 0;
    std::vector<std::shared_ptr<Tile>> _tiles;
};

}  // namespace display
