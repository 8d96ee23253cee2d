#pragma once
// What changed on screen between two drawn frames of a stage.
//
// Each drawn frame is listed as pieces in drawing order: one per display
// object's own content, one per tile, one per object drawn through an
// off-screen layer (filters, masks, rotated scroll rectangles: the layer is one
// piece). A piece has the pixels it may touch (its device bounds, padded for
// anti-aliased edges and clipped as drawn) and a hash of everything its pixels
// come from. The damaged regions are the old and new pixels of every piece that
// changed, came, went or changed places in the drawing order with another one.
// Outside them each pixel is made of the same pieces in the same order as
// before, so it shows the same.
//
// A subtree whose hash and drawing state are those it was listed with last
// time copies its pieces from the last list instead of being walked again.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "display/PixelRect.h"

namespace display {

class DisplayObject;
class TileContainer;
class Tilemap;
class Tileset;

class FrameDamage {
public:
    // At most this many regions; more are merged.
    static constexpr size_t MAX_REGIONS = 8;
    // Pixels added around each piece (anti-aliased edges, smoothed samples).
    static constexpr int PAD = 2;

    // Lists what `root` draws into a width x height frame (`walk`: the
    // Renderer::hashTree walk just made of it) and compares the list with the
    // last call's. False when the whole frame is to be drawn: `whole`, nothing
    // listed before, or damage over more than half the frame.
    bool update(DisplayObject& root, uint64_t walk, int width, int height, bool whole);
    // Where the frame is drawn again: disjoint rectangles inside the frame (the
    // whole frame after update() returned false; none when nothing shown changed).
    std::span<const PixelRect> regions() const { return _regions; }
    // Pieces in the last list (for tests).
    size_t pieceCount() const { return _pieces.size(); }

    struct State;

private:
    struct Piece {
        uint64_t key, hash;
        PixelRect pixels;
    };
    struct TileState;

    void listObject(DisplayObject& obj, const State& parent);
    void listTilemap(const Tilemap& tilemap, const State& state);
    void listTiles(const TileContainer& container, const TileState& parent);
    void addPiece(uint64_t key, uint64_t hash, const PixelRect& pixels);
    void compare();
    void damage(PixelRect r);
    void mergeClosestPair();

    std::vector<Piece> _pieces, _previous;
    uint64_t _walk = 0, _previousWalk = 0;
    PixelRect _frame;
    bool _tooMuch = false;
    std::vector<PixelRect> _regions;
    // Scratch for the comparison, kept between frames.
    std::vector<uint32_t> _match;
    std::vector<char> _oldMatched;
    std::vector<std::pair<uint64_t, uint32_t>> _newKeys, _oldKeys;
    // The tileset last hashed while listing tiles, and its hash.
    const Tileset* _hashedTileset = nullptr;
    uint64_t _tilesetHash = 0;
};

}  // namespace display
