/*
 * Finds the parts of the frame that must be redrawn by comparing what is drawn now with what was
 * drawn last time. update() turns the display tree into a flat list of pieces in paint order, each
 * with a key, a hash of what shapes its pixels and the pixels it may touch. compare() pairs them
 * with the previous list and hands differences to damage(), which keeps a few disjoint regions.
 * Each object's drawn state remembers its range in the list, so an unchanged subtree is copied
 * instead of walked.
 */
#include "display/FrameDamage.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "display/BitmapData.h"
#include "display/BlendMode.h"
#include "display/ColorTransform.h"
#include "display/DisplayObject.h"
#include "display/DisplayObjectContainer.h"
#include "display/Matrix.h"
#include "display/RenderHash.h"
#include "display/Renderer.h"
#include "display/TileContainer.h"
#include "display/Tilemap.h"
#include "display/Tileset.h"

namespace display {

// The renderer's state on the way down the tree (what renderObject keeps).
struct FrameDamage::State {
    Matrix m;
    double alpha = 1;
    ColorTransform ct;
    const std::string* blend = nullptr;  // none: normal
    PixelRect clip;
    uint64_t hash = 0;

    // Must run after the other fields change: an object compares its parent's hash with the one it
    // was last listed under, so a stale value would let it reuse outdated pieces.
    void rehash() {
        RenderHash h;
        h.add(m);
        h.add(alpha);
        for (int v : {clip.x0, clip.y0, clip.x1, clip.y1}) h.add(v);
        if (!ct.isIdentity()) h.add(ct);
        if (blend) h.add(*blend);
        hash = h.value;
    }
};

// The same inside a tile map (what drawTiles passes down).
struct FrameDamage::TileState {
    Matrix m;
    double alpha = 1;
    ColorTransform ct;
    const std::string* blend = nullptr;
    const std::shared_ptr<Tileset>* tileset = nullptr;
    // The tile map's state and settings; each tile's hash starts from it.
    uint64_t base = 0;
    PixelRect clip;
    bool alphaOn = false, ctOn = false, blendOn = false;
};

namespace {
constexpr uint32_t NONE = std::numeric_limits<uint32_t>::max();

uint64_t keyOf(const void* p) { return uint64_t(reinterpret_cast<uintptr_t>(p)); }
}  // namespace

// Returns true when the regions hold just the changed parts, possibly none, and false when they
// hold the whole frame. Pieces are listed even when the whole frame is asked for, so that the next
// call has a list to compare with. A previous walk of 0 counts as no earlier frame.
bool FrameDamage::update(DisplayObject& root, uint64_t walk, int width, int height, bool whole) {
    std::swap(_pieces, _previous);
    _previousWalk = _walk;
    _walk = walk;
    _pieces.clear();
    // The remembered tileset hash lasts for one walk only: a tileset can change between frames
    // while its address stays the same.
    _hashedTileset = nullptr;
    _frame = {0, 0, std::max(width, 0), std::max(height, 0)};
    State top;
    top.clip = _frame;
    top.rehash();
    listObject(root, top);

    _regions.clear();
    _tooMuch = false;
    if (!whole && _previousWalk != 0) {
        compare();
        if (!_tooMuch) return true;
    }
    _regions.assign(1, _frame);
    return false;
}

// A piece clipped to nothing is left out, so an object that moves out of view counts as removed
// and its old pixels are redrawn.
void FrameDamage::addPiece(uint64_t key, uint64_t hash, const PixelRect& pixels) {
    if (!pixels.empty()) _pieces.push_back({key, hash, pixels});
}

void FrameDamage::listObject(DisplayObject& obj, const State& parent) {
    // What renderObject skips draws nothing.
    if (!obj.get_visible() || obj.isMask() || !(obj.get_alpha() > 0)) return;
    auto& d = obj.drawnState();
    const auto begin = uint32_t(_pieces.size());
    // The stored range indexes the list of the walk that wrote it, so it is used only if that list
    // is now _previous. An object skipped last time has an older listWalk and is listed afresh.
    if (d.walk == _walk && _previousWalk != 0 && d.listWalk == _previousWalk && d.listHash == d.hash &&
        d.listContext == parent.hash && d.listEnd <= _previous.size()) {
        // Drawn from the same things in the same state as last time.
        _pieces.insert(_pieces.end(), _previous.begin() + d.listBegin, _previous.begin() + d.listEnd);
    } else {
        State st = parent;
        Matrix M = st.m * obj.contentMatrix();
        bool shown = M.isDrawable();
        bool layered = obj.get_mask() != nullptr || !obj.get_filters().empty();
        if (shown) {
            st.m = M;
            // Alpha is capped at each level, not at the end: an inherited 0.5 times an object
            // alpha of 3 gives 1, so a child at 0.5 ends at 0.5 rather than 0.75.
            st.alpha = std::min(1.0, st.alpha * obj.get_alpha());
            if (!obj.get_colorTransform().isIdentity()) st.ct.concat(obj.get_colorTransform());
            const std::string& bm = obj.get_blendMode();
            if (!bm.empty() && bm != BlendMode::NORMAL) st.blend = &bm;
            if (auto& sr = obj.get_scrollRect()) {
                // An upright scroll rectangle just narrows the clip. A turned one does not fit a
                // pixel rectangle, so the object becomes a single layer.
                if (M.isAxisAligned()) st.clip = st.clip.intersect(PixelRect::centresIn(M.transformRect(*sr)));
                else layered = true;
                shown = !st.clip.empty();
            }
        }
        if (shown) {
            st.rehash();
            if (layered) {
                // One piece: the layer, drawn from the whole subtree.
                RenderHash h;
                h.add(st.hash);
                h.add(d.hash);
                addPiece(obj.drawSerial(), h.value, Renderer::layerBounds(obj, M, st.clip).intersect(st.clip));
            } else {
                if (auto* tilemap = dynamic_cast<Tilemap*>(&obj)) {
                    listTilemap(*tilemap, st);
                } else if (Rectangle b = obj.contentBounds(); b.width > 0 || b.height > 0) {
                    // (Content without extent in either direction draws nothing.)
                    RenderHash h;
                    h.add(st.hash);
                    h.add(d.contentHash);
                    // Errs on the large side, because a piece listed too small would leave old
                    // pixels on screen.
                    PixelRect pixels = PixelRect::touchedBy(M.transformRect(b)).inflated(PAD);
                    addPiece(obj.drawSerial(), h.value, pixels.intersect(st.clip));
                }
                // Children come after the object's own piece, which keeps the list in paint order;
                // compare() relies on that to notice reordering.
                if (auto* c = dynamic_cast<DisplayObjectContainer*>(&obj))
                    for (size_t i = 0; i < c->children().size(); ++i) listObject(*c->children()[i], st);
            }
        }
    }
    // Noted even when nothing was listed: the empty range lets a subtree outside the clip be
    // skipped next time too.
    d.listWalk = _walk;
    d.listHash = d.hash;
    d.listContext = parent.hash;
    d.listBegin = begin;
    d.listEnd = uint32_t(_pieces.size());
    PixelRect bounds;
    for (size_t i = begin; i < _pieces.size(); ++i) bounds = bounds.unite(_pieces[i].pixels);
    d.listBounds = bounds;
}

void FrameDamage::listTilemap(const Tilemap& tilemap, const State& st) {
    TileState ts;
    ts.clip = st.clip.intersect(PixelRect::centresIn(st.m.transformRect(tilemap.contentBounds())));
    if (ts.clip.empty()) return;
    ts.m = st.m;
    ts.alpha = st.alpha;
    ts.ct = st.ct;
    ts.blend = st.blend;
    ts.tileset = &tilemap.get_tileset();
    ts.alphaOn = tilemap.get_tileAlphaEnabled();
    ts.ctOn = tilemap.get_tileColorTransformEnabled();
    ts.blendOn = tilemap.get_tileBlendModeEnabled();
    RenderHash h;
    h.add(st.hash);
    for (int v : {ts.clip.x0, ts.clip.y0, ts.clip.x1, ts.clip.y1}) h.add(v);
    h.add(tilemap.get_smoothing());
    h.add(ts.alphaOn);
    h.add(ts.ctOn);
    h.add(ts.blendOn);
    ts.base = h.value;
    listTiles(*tilemap.root(), ts);
}

// Containers add no piece themselves; they pass their combined state down. With tile alpha
// enabled, a tile at 0.5 inside a container at 0.5 gets 0.25 times the map's alpha; with it
// disabled, just the map's alpha.
void FrameDamage::listTiles(const TileContainer& container, const TileState& parent) {
    for (auto& tp : container.tiles()) {
        const Tile& t = *tp;
        if (!t.visible) continue;
        double a = parent.alphaOn ? parent.alpha * t.alpha : parent.alpha;
        if (a <= 0) continue;
        Matrix M = parent.m * t.get_matrix();
        if (!M.isDrawable()) continue;
        ColorTransform tct = parent.ct;
        if (parent.ctOn && t.colorTransform) tct.concat(*t.colorTransform);
        const std::string* blend = parent.blendOn && !t.blendMode.empty() ? &t.blendMode.get() : parent.blend;
        const auto& tileset = t.tileset ? t.tileset : *parent.tileset;
        if (t.isContainer()) {
            TileState inner = parent;
            inner.m = M;
            inner.alpha = a;
            inner.ct = tct;
            inner.blend = blend;
            inner.tileset = &tileset;
            listTiles(static_cast<const TileContainer&>(t), inner);
            continue;
        }
        auto rect = t.get_rect(tileset);
        if (!rect || !tileset || !tileset->get_bitmapData()) continue;
        // Recomputed only when the tileset differs from that of the last tile hashed. The versions
        // carry a change in the tileset or its sheet into each tile that uses it.
        if (tileset.get() != _hashedTileset) {
            auto& sheet = tileset->get_bitmapData();
            RenderHash th;
            th.add(tileset->drawSerial());
            th.add(tileset->version());
            th.add(sheet->drawSerial());
            th.add(sheet->version());
            th.add(sheet->isDisposed());
            _hashedTileset = tileset.get();
            _tilesetHash = th.value;
        }
        RenderHash h;
        h.add(parent.base);
        h.add(M);
        h.add(a);
        h.add(*rect);
        h.add(_tilesetHash);
        if (!tct.isIdentity()) h.add(tct);
        if (blend) h.add(*blend);
        // An effect may draw something else every frame.
        if (t.shader) h.add(_walk);
        PixelRect pixels = PixelRect::touchedBy(M.transformRect(Rectangle(0, 0, rect->width, rect->height)));
        addPiece(keyOf(&t), h.value, pixels.inflated(PAD).intersect(parent.clip));
    }
}

void FrameDamage::compare() {
    const size_t n = _pieces.size(), m = _previous.size();
    _match.assign(n, NONE);
    _oldMatched.assign(m, 0);
    // Pair each piece with its last-frame self: in place while the lists agree,
    // then by key.
    size_t same = 0;
    while (same < n && same < m && _pieces[same].key == _previous[same].key) {
        _match[same] = uint32_t(same);
        ++same;
    }
    // If either list has run out, the rest was only added or removed and needs no pairing.
    // Otherwise sorting by key and then index pairs equal keys in list order.
    if (same < n && same < m) {
        _newKeys.clear();
        _oldKeys.clear();
        for (size_t i = same; i < n; ++i) _newKeys.emplace_back(_pieces[i].key, uint32_t(i));
        for (size_t i = same; i < m; ++i) _oldKeys.emplace_back(_previous[i].key, uint32_t(i));
        std::sort(_newKeys.begin(), _newKeys.end());
        std::sort(_oldKeys.begin(), _oldKeys.end());
        for (size_t i = 0, j = 0; i < _newKeys.size() && j < _oldKeys.size();) {
            if (_newKeys[i].first < _oldKeys[j].first) ++i;
            else if (_oldKeys[j].first < _newKeys[i].first) ++j;
            else _match[_newKeys[i++].second] = _oldKeys[j++].second;
        }
    }
    // A piece drawn before one it used to follow has changed places with it: where
    // both cover, the other one is on top now.
    int64_t latestOld = -1;
    for (size_t i = 0; i < n && !_tooMuch; ++i) {
        const Piece& now = _pieces[i];
        uint32_t o = _match[i];
        if (o == NONE) {
            damage(now.pixels);
            continue;
        }
        _oldMatched[o] = 1;
        const Piece& before = _previous[o];
        // For old order A B C and new order A C B the old indexes run 0, 2, 1: B's 1 is below the
        // latest 2, so B is redrawn and C is not.
        bool reordered = int64_t(o) < latestOld;
        latestOld = std::max(latestOld, int64_t(o));
        if (reordered || now.hash != before.hash || now.pixels != before.pixels) {
            damage(before.pixels);
            damage(now.pixels);
        }
    }
    for (size_t o = 0; o < m && !_tooMuch; ++o)
        if (!_oldMatched[o]) damage(_previous[o].pixels);
}

// Adds pixels to redraw, merging regions that touch or lie close so that they
// stay disjoint and few.
void FrameDamage::damage(PixelRect r) {
    constexpr int NEAR = 8;
    r = r.intersect(_frame);
    if (r.empty() || _tooMuch) return;
    for (size_t i = 0; i < _regions.size();) {
        // A region spanning x 0 to 10 absorbs one starting at 15 but not one starting at 30. The
        // search restarts after a merge because the grown rectangle may now reach regions already
        // passed.
        if (_regions[i].inflated(NEAR).intersects(r)) {
            r = r.unite(_regions[i]);
            _regions[i] = _regions.back();
            _regions.pop_back();
            i = 0;
        } else {
            ++i;
        }
    }
    _regions.push_back(r);
    if (_regions.size() > MAX_REGIONS) mergeClosestPair();
    long long total = 0;
    for (auto& g : _regions) total += g.area();
    // Past half the frame the regions are given up and update() falls back to the whole frame: at
    // 800 by 600, that is more than 240000 of 480000 pixels.
    if (total * 2 > _frame.area()) _tooMuch = true;
}

// Joins the two regions whose union adds the fewest extra pixels; two 10 by 10 squares side by
// side with a gap of 20 would add 200. Needs at least two regions. Two leave and at most one
// returns through damage(), so the mutual recursion ends.
void FrameDamage::mergeClosestPair() {
    size_t bi = 0, bj = 1;
    long long best = std::numeric_limits<long long>::max();
    for (size_t i = 0; i < _regions.size(); ++i)
        for (size_t j = i + 1; j < _regions.size(); ++j) {
            long long grown = _regions[i].unite(_regions[j]).area() - _regions[i].area() - _regions[j].area();
            if (grown < best) {
                best = grown;
                bi = i;
                bj = j;
            }
        }
    PixelRect both = _regions[bi].unite(_regions[bj]);
    // The higher index is erased first, since removing bi would shift bj.
    _regions.erase(_regions.begin() + long(bj));
    _regions.erase(_regions.begin() + long(bi));
    damage(both);
}

}  // namespace display
