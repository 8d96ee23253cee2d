/*
 * Gives a tree of tiles its clip size, hit test and content hash, and leaves the drawing to
 * Renderer. The hit test and the hash both walk the tree recursively from the root's children. The
 * walk for the hash is cached against the global count of tile changes, while the tilesets it
 * reached are hashed anew on each call, because they can change without moving that count.
 */
#include "display/Tilemap.h"

#include <algorithm>
#include <cmath>

#include "display/HitLayout.h"
#include "display/Renderer.h"

namespace display {

namespace {
// NaN, zero and negatives give 0, and the cap keeps the conversion within int; 99.9 becomes 99.
int sizeOf(double v) {
    if (!(v > 0)) return 0;
    return int(std::min(v, 1e6));
}

bool hitTiles(const TileContainer& c, const Matrix& parent, const std::shared_ptr<Tileset>& ts, double x, double y) {
    auto& tiles = c.tiles();
    for (auto it = tiles.rbegin(); it != tiles.rend(); ++it) {
        const Tile& t = **it;
        if (!t.visible) continue;
        Matrix m = parent * t.get_matrix();
        if (!m.isDrawable()) continue;
        if (t.isContainer()) {
            // A container's own tileset becomes the default for the tiles it holds.
            if (hitTiles(static_cast<const TileContainer&>(t), m, t.tileset ? t.tileset : ts, x, y)) return true;
            continue;
        }
        auto r = t.get_rect(ts);
        if (!r) continue;
        Matrix inv = m;
        inv.invert();
        Point p = inv.transformPoint({x, y});
        // The point is now in the tile's own space, where only the rectangle's size counts: a 16 x
        // 16 tile is hit at (0, 0) but not at (16, 5).
        if (p.x >= 0 && p.y >= 0 && p.x < r->width && p.y < r->height) return true;
    }
    return false;
}
}  // namespace

Tilemap::Tilemap(int width, int height, std::shared_ptr<Tileset> tileset, bool smoothing)
    : _width(std::max(width, 0)), _height(std::max(height, 0)), _tileset(std::move(tileset)),
      _smoothing(smoothing), _root(std::make_shared<TileContainer>()) {}

Tilemap::~Tilemap() = default;

// A clip width of 200 reads as 400 at scaleX -2; the setter stores the clip width unscaled.
double Tilemap::get_width() const { return _width * std::fabs(get_scaleX()); }
void Tilemap::set_width(double w) { HitLayout::set(_width, sizeOf(w)); }
double Tilemap::get_height() const { return _height * std::fabs(get_scaleY()); }
void Tilemap::set_height(double h) { HitLayout::set(_height, sizeOf(h)); }
void Tilemap::set_tileset(std::shared_ptr<Tileset> t) { HitLayout::set(_tileset, std::move(t)); }

void Tilemap::renderContent(Renderer& renderer) { renderer.drawTilemap(*this); }

namespace {
void hashTileset(RenderHash& h, const std::shared_ptr<Tileset>& ts) {
    if (!ts) return h.add(uint64_t(0));
    h.add(ts->drawSerial());
    h.add(ts->version());
    auto& bd = ts->get_bitmapData();
    h.add(bd ? bd->drawSerial() : 0);
    h.add(bd ? bd->version() : 0);
    h.add(bd && bd->isDisposed());
}

// Every field drawTilemap reads, tile by tile, except the tilesets' own
// versions: the tilesets reached are listed in `tilesets` instead. The common
// fields go in at once.
void hashTiles(RenderHash& h, const TileContainer& c, std::vector<std::shared_ptr<Tileset>>& tilesets) {
    h.add(uint64_t(c.tiles().size()));
    const Tileset* lastTileset = nullptr;
    for (auto& tp : c.tiles()) {
        const Tile& t = *tp;
        if (!t.visible) {
            // A hidden tile adds just this marker, so edits to its other fields leave the hash
            // value as it was.
            h.add(uint64_t(0x1D1E));
            continue;
        }
        using B = RenderHash;
        const auto& rect = t.explicitRect();
        const std::string& blend = t.blendMode;
        const auto& ct = t.colorTransform.get();
        const auto& ts = t.tileset.get();
        // The last word packs the id into the low 32 bits, flags for the optional parts above it,
        // and the blend name's length from bit 40: id 3 with an explicit rectangle gives 3 + 2^34.
        // The cast through uint32_t keeps an id of -1 from spilling into the flags.
        const uint64_t words[] = {B::bits(t.x), B::bits(t.y), B::bits(t.scaleX), B::bits(t.scaleY),
                                  B::bits(t.rotation), B::bits(t.originX), B::bits(t.originY), B::bits(t.alpha),
                                  uint64_t(uint32_t(t.id)) | uint64_t(t.isContainer()) << 32 |
                                      uint64_t(ct.has_value()) << 33 | uint64_t(rect.has_value()) << 34 |
                                      uint64_t(ts != nullptr) << 35 | uint64_t(blend.size()) << 40};
        h.addAll(words);
        if (!blend.empty()) h.add(blend);
        if (ct) h.add(*ct);
        if (rect) h.add(*rect);
        // An effect may animate from frame to frame.
        if (t.shader) h.changing = true;
        // In a run of tiles sharing a tileset, its serial goes in once.
        if (ts && ts.get() != lastTileset) {
            h.add(ts->drawSerial());
            lastTileset = ts.get();
            if (std::find(tilesets.begin(), tilesets.end(), ts) == tilesets.end()) tilesets.push_back(ts);
        }
        if (t.isContainer()) hashTiles(h, static_cast<const TileContainer&>(t), tilesets);
    }
}
}  // namespace

void Tilemap::hashContent(RenderHash& h) const {
    h.add(_width);
    h.add(_height);
    h.add(_smoothing);
    h.add(_tileAlphaEnabled);
    h.add(_tileColorTransformEnabled);
    h.add(_tileBlendModeEnabled);
    hashTileset(h, _tileset);
    auto& cache = _tilesHash;
    // The count is global, so an edit to a tile of another map also causes a new walk here.
    if (!cache.valid || cache.tileChanges != TileChanges::serial) {
        RenderHash th;
        cache.tilesets.clear();
        hashTiles(th, *_root, cache.tilesets);
        cache.valid = true;
        cache.tileChanges = TileChanges::serial;
        cache.value = th.value;
        cache.changing = th.changing;
    }
    h.add(cache.value);
    // The cached flag is passed on too, or a map with effects would look still whenever the cache
    // is reused.
    h.changing = h.changing || cache.changing;
    for (auto& ts : cache.tilesets) hashTileset(h, ts);
}

Rectangle Tilemap::contentBounds() const { return Rectangle(0, 0, _width, _height); }

bool Tilemap::hitTestContent(double x, double y) const {
    // Phrased as a negated range test so that NaN coordinates miss as well.
    if (!(x >= 0 && y >= 0 && x < _width && y < _height)) return false;
    return hitTiles(*_root, Matrix(), _tileset, x, y);
}

}  // namespace display
