/*
 * Keeps an ordered list of child tiles in step with each child's weak link to its parent. Adding
 * goes through addTileAt, which first takes the tile out of its old container. The list owns the
 * children while the link back owns nothing, so the two form no ownership cycle. Edits that alter
 * the list are counted in TileChanges, on which tile maps base their cached hashes.
 */
#include "display/TileContainer.h"

#include <algorithm>

namespace display {

TileContainer::TileContainer(double x_, double y_, double sx, double sy, double rot, double ox, double oy)
    : Tile(-1, x_, y_, sx, sy, rot, ox, oy) {}

std::shared_ptr<Tile> TileContainer::addTile(const std::shared_ptr<Tile>& tile) {
    int n = get_numTiles();
    // A tile already here leaves the list before it is put back: with 5 tiles, the end is then
    // index 4.
    if (tile && tile->get_parent().get() == this) --n;
    return addTileAt(tile, n);
}

// The index counts after the tile has left its old place: in A, B, C, moving A to 2 gives B, C, A.
std::shared_ptr<Tile> TileContainer::addTileAt(const std::shared_ptr<Tile>& tile, int index) {
    if (!tile || tile.get() == this) return tile;
    if (auto old = tile->get_parent()) old->removeTile(tile);
    index = std::clamp(index, 0, get_numTiles());
    _tiles.insert(_tiles.begin() + index, tile);
    // Needs a container held by a shared_ptr; shared_from_this throws without one.
    tile->_parent = std::static_pointer_cast<TileContainer>(shared_from_this());
    TileChanges::changed();
    return tile;
}

std::shared_ptr<Tile> TileContainer::removeTile(const std::shared_ptr<Tile>& tileRef) {
    std::shared_ptr<Tile> tile = tileRef;
    auto it = std::find(_tiles.begin(), _tiles.end(), tile);
    if (it == _tiles.end()) return nullptr;
    auto keep = *it;
    _tiles.erase(it);
    keep->_parent.reset();
    TileChanges::changed();
    return keep;
}

std::shared_ptr<Tile> TileContainer::removeTileAt(int index) {
    if (index < 0 || index >= get_numTiles()) return nullptr;
    std::shared_ptr<Tile> t = _tiles[index];
    return removeTile(t);
}

void TileContainer::removeTiles(int begin, int end) {
    begin = std::max(begin, 0);
    end = std::min(end, get_numTiles());
    if (begin >= end) return;
    // The links are cleared before the erase, which may destroy the tiles.
    for (int i = begin; i < end; ++i) _tiles[i]->_parent.reset();
    _tiles.erase(_tiles.begin() + begin, _tiles.begin() + end);
    TileChanges::changed();
}

std::shared_ptr<Tile> TileContainer::getTileAt(int index) const {
    if (index < 0 || index >= get_numTiles()) return nullptr;
    return _tiles[index];
}

int TileContainer::getTileIndex(const std::shared_ptr<Tile>& tile) const {
    auto it = std::find(_tiles.begin(), _tiles.end(), tile);
    return it == _tiles.end() ? -1 : int(it - _tiles.begin());
}

void TileContainer::setTileIndex(const std::shared_ptr<Tile>& tile, int index) {
    int cur = getTileIndex(tile);
    if (cur < 0) return;
    _tiles.erase(_tiles.begin() + cur);
    index = std::clamp(index, 0, get_numTiles());
    _tiles.insert(_tiles.begin() + index, tile);
    if (index != cur) TileChanges::changed();
}

// Climbs the parent links starting at the tile itself, so a container contains itself; null gives
// false.
bool TileContainer::contains(const std::shared_ptr<Tile>& tile) const {
    for (auto t = tile; t; t = t->get_parent())
        if (t.get() == this) return true;
    return false;
}

// Children are copied through their virtual clone, so nested containers are copied in depth.
std::shared_ptr<Tile> TileContainer::clone() const {
    auto c = std::make_shared<TileContainer>(x, y, scaleX, scaleY, rotation, originX, originY);
    c->alpha = alpha;
    c->visible = visible;
    c->blendMode = blendMode;
    c->colorTransform = colorTransform;
    for (auto& t : _tiles) c->addTile(t->clone());
    return c;
}

}  // namespace display
