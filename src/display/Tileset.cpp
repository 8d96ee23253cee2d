/*
 * Stores the rectangles in a list that only grows, so an id, being an index into it, keeps its
 * rectangle.
 */
#include "display/Tileset.h"

#include "display/HitLayout.h"

namespace display {

Tileset::Tileset(std::shared_ptr<BitmapData> bitmapData, std::vector<Rectangle> rects)
    : _bitmapData(std::move(bitmapData)), _rects(std::move(rects)) {}

int Tileset::addRect(const Rectangle& rect) {
    _rects.push_back(rect);
    ++_version;
    // An id that had no rectangle now has one to be hit by.
    HitLayout::changed();
    // The last index: the fourth rectangle gets id 3.
    return get_numRects() - 1;
}

std::optional<Rectangle> Tileset::getRect(int id) const {
    if (!hasRect(id)) return std::nullopt;
    return _rects[id];
}

int Tileset::getRectID(const Rectangle& rect) const {
    for (int i = 0; i < get_numRects(); ++i)
        if (_rects[i] == rect) return i;
    return -1;
}

// The copy has its own rectangle list and draw serial but shares the bitmap.
std::shared_ptr<Tileset> Tileset::clone() const { return std::make_shared<Tileset>(_bitmapData, _rects); }

}  // namespace display
