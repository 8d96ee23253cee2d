/*
 * Shows bitmap-font text as tiles, all held by one group inside a tile map that is either the
 * field's own child or shared with others. The setters store a value and call changed(), which
 * marks the field dirty and, when immediate updating is on, runs update(). That throws all tiles
 * away and rebuilds them from the font's layout and border offsets, also refreshing the measured
 * text size. dispose() empties the group and takes it out of the map, after which update() builds
 * nothing.
 */
#include "display/BitmapTextField.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "display/ColorTransform.h"
#include "display/Tile.h"
#include "display/TileContainer.h"
#include "display/Tilemap.h"

namespace display {

std::shared_ptr<BitmapTextField> BitmapTextField::create(std::shared_ptr<BitmapFont> font, const std::string& text,
                                                         std::shared_ptr<Tilemap> tilemap) {
    std::shared_ptr<BitmapTextField> field(new BitmapTextField(std::move(font), text, std::move(tilemap)));
    // The map learns its parent only once the field is owned.
    if (field->_ownsMap) field->addChild(field->_tilemap);
    return field;
}

BitmapTextField::BitmapTextField(std::shared_ptr<BitmapFont> font, const std::string& text,
                                 std::shared_ptr<Tilemap> tilemap)
    : _font(std::move(font)), _text(text), _tilemap(std::move(tilemap)), _group(std::make_shared<TileContainer>()) {
    _options.borderQuality = 1;
    if (_tilemap) {
        // A map without a parent is adopted and becomes a child in create(); one that already has
        // a parent is treated as shared, and only the group is put into it.
        _ownsMap = !_tilemap->get_parent();
        _tilemap->addTile(_group);
    }
    update();
}

// After dispose() the group has already left the map, so there is nothing to take out again.
BitmapTextField::~BitmapTextField() {
    // A shared map outlives the field: take the field's tiles out of it.
    if (_tilemap && _group && !_disposed) _tilemap->removeTile(_group);
}

// With immediate updating off, several setters can be called for the price of one rebuild; until
// then the tiles and the measured size are those of the last update().
void BitmapTextField::changed() {
    _dirty = true;
    if (_updateImmediately) update();
}

void BitmapTextField::set_text(const std::string& text) {
    if (text == _text) return;
    _text = text;
    changed();
}

void BitmapTextField::set_textColor(uint32_t color) {
    _textColor = color & 0xFFFFFF;
    changed();
}

void BitmapTextField::set_useTextColor(bool v) {
    _useTextColor = v;
    changed();
}

void BitmapTextField::set_size(double v) {
    _size = v;
    changed();
}

void BitmapTextField::set_maxWidth(double v) {
    _maxWidth = v;
    changed();
}

void BitmapTextField::set_wordWrap(bool v) {
    _wordWrap = v;
    changed();
}

void BitmapTextField::set_autoSize(bool v) {
    _autoSize = v;
    changed();
}

// With autoSize on this is the width measured by the last update(), and a width set by hand is
// stored but not reported.
double BitmapTextField::get_width() const { return _autoSize ? _textWidth : _width; }

void BitmapTextField::set_width(double v) {
    _width = std::isfinite(v) ? std::max(0.0, v) : 0;
    changed();
}

double BitmapTextField::get_height() const { return _autoSize ? _textHeight : _height; }

void BitmapTextField::set_height(double v) {
    _height = std::isfinite(v) ? std::max(0.0, v) : 0;
    changed();
}

void BitmapTextField::set_borderStyle(BitmapFont::Border v) {
    _options.border = v;
    changed();
}

void BitmapTextField::set_borderColor(uint32_t v) {
    _options.borderColor = v;
    changed();
}

void BitmapTextField::set_borderSize(double v) {
    // Non-finite values are replaced because borderOffsets() converts this to int, which is
    // undefined for NaN and infinity; the shadow offsets get the same treatment.
    _options.borderSize = std::isfinite(v) ? v : 0;
    changed();
}

void BitmapTextField::set_borderQuality(double v) {
    // The quality multiplies the number of border copies, so the upper limit of 1 also bounds how
    // many tiles a border adds for a given size.
    _options.borderQuality = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 1;
    changed();
}

void BitmapTextField::set_shadowOffset(double x, double y) {
    _options.shadowOffsetX = std::isfinite(x) ? x : 0;
    _options.shadowOffsetY = std::isfinite(y) ? y : 0;
    changed();
}

void BitmapTextField::set_updateImmediately(bool v) {
    _updateImmediately = v;
    // Catches up on changes made while immediate updating was off.
    if (v && _dirty) update();
}

void BitmapTextField::set_x(double v) {
    DisplayObjectContainer::set_x(v);
    // In a shared map the group is not below this field in the display tree, so it has to be moved
    // by hand. With an own map the group follows by itself, and its x is taken by the border
    // margin.
    if (!_ownsMap) _group->x = v;
}

void BitmapTextField::set_y(double v) {
    DisplayObjectContainer::set_y(v);
    if (!_ownsMap) _group->y = v;
}

void BitmapTextField::update() {
    _dirty = false;
    _group->removeTiles();
    _tiles.clear();
    if (_disposed || !_font) return;
    // maxWidth wins when positive; otherwise the set width limits the lines, but only with
    // wordWrap on and autoSize off. With autoSize the width follows from the text, so it cannot
    // limit it. Width 120 with wordWrap gives 120, or 0 (no wrapping) once autoSize is on.
    double wrap = _maxWidth > 0 ? _maxWidth : (_wordWrap && !_autoSize ? _width : 0);
    // A glyph scale that is not a positive number lays out and draws nothing.
    double size = std::isfinite(_size) && _size > 0 ? _size : 0;
    auto layout = _font->layout(_text, size, wrap);
    // Stored before the early return below, so a field with an unusable size measures 0 instead of
    // keeping its old size.
    _textWidth = layout.width;
    _textHeight = layout.height;
    if (size <= 0) return;
    auto place = [&](int dx, int dy, std::optional<uint32_t> tint) {
        std::optional<ColorTransform> ct;
        if (tint) {
            ct.emplace();
            ct->set_color(*tint & 0xFFFFFF);
        }
        for (const auto& p : layout.glyphs) {
            if (p.glyph->tile < 0) continue;
            // The layout positions are already scaled and dx and dy are added afterwards, so
            // border distances are in pixels whatever the glyph size.
            auto tile = std::make_shared<Tile>(p.glyph->tile, p.x + dx, p.y + dy, size, size);
            tile->colorTransform = ct;
            _group->addTile(tile);
            _tiles.push_back(std::move(tile));
        }
    };
    auto offsets = BitmapFont::borderOffsets(_options);
    _margin = 0;
    for (auto [dx, dy] : offsets) _margin = std::max({_margin, std::abs(double(dx)), std::abs(double(dy))});
    if (_ownsMap) {
        // Glyph copies at negative offsets would start outside the map. Moving the map back and
        // the group forward by the same margin makes room and leaves the text where it was: with a
        // margin of 2, a copy at -2 lands at 0 in the map.
        _tilemap->set_x(-_margin);
        _tilemap->set_y(-_margin);
        _group->x = _margin;
        _group->y = _margin;
    }
    // Border copies are added before the text, the same order in which BitmapFont::draw() stamps
    // them.
    for (auto [dx, dy] : offsets) place(dx, dy, _options.borderColor);
    // Without a tint the tiles carry no colour transform and keep the sheet's own colours.
    place(0, 0, _useTextColor ? std::optional<uint32_t>(_textColor) : std::nullopt);
}

void BitmapTextField::dispose() {
    if (_disposed) return;
    // Set first, so a later setter that triggers update() finds the field disposed and adds no
    // tiles.
    _disposed = true;
    _group->removeTiles();
    _tiles.clear();
    if (_tilemap) _tilemap->removeTile(_group);
}

}  // namespace display
