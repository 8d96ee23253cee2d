#pragma once
// The compositor: draws a display tree into one premultiplied ARGB surface with
// pixman. Bitmaps and tiles are blended straight from their premultiplied
// surfaces; vector and text content is rasterised by Cairo into per-object caches
// (VectorCache) that are redrawn only when they change. Objects whose transform
// is not finite or is singular are skipped with their subtree.
//
// During renderContent() the renderer's state describes the object being drawn:
// its local -> surface matrix, its concatenated alpha and colour transform.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "display/ColorTransform.h"
#include "display/Matrix.h"
#include "display/PixelRect.h"
#include "display/Rectangle.h"

namespace display {

class BitmapData;
class DisplayObject;
class Surface;
class Tilemap;
class Tile;
class Tileset;
class VectorCache;
class VectorPainter;

class Renderer {
public:
    struct Options {
        // Vector anti-aliasing.
        bool antialias = true;
        // Bilinear filtering of scaled bitmaps (off = nearest neighbour).
        bool smoothing = true;
        // Applied to everything drawn (BitmapData.draw's arguments).
        ColorTransform colorTransform;
        std::string blendMode;
        std::optional<Rectangle> clip;
        // The hashTree() walk made for this draw (0: none). With it, an object
        // drawn through an off-screen layer reuses its last layer while its
        // subtree's hash and its place on the target stay the same.
        uint64_t hashWalk = 0;
        // Draw only inside these regions of the target (disjoint; none: the
        // whole target). Objects that FrameDamage listed for hashWalk and that
        // lie outside them are skipped with their subtree.
        std::span<const PixelRect> damage;
    };

    Renderer(Surface& target, Options options);
    ~Renderer();
    // Draws into another target with other options, keeping the renderer's
    // buffers (a frame loop's renderer lives from frame to frame).
    void reset(Surface& target, Options options);

    // Hashes what `root` and its subtree would draw (root at its own transform,
    // as renderTree draws it), recording each object's subtree hash for walk
    // `walk`. Equal results on two frames mean equal pixels.
    static uint64_t hashTree(DisplayObject& root, uint64_t walk);

    // The device pixels an object drawn through an off-screen layer covers
    // (`m`: its content -> device matrix; `clip`: the clip it is drawn in),
    // filter margins included. Hidden and fully transparent descendants and
    // masks do not count: they draw nothing.
    static PixelRect layerBounds(const DisplayObject& obj, const Matrix& m, const PixelRect& clip);

    // Draws `root` (and its subtree) with `base` as the matrix of root's parent.
    // ignoreRootTransform draws root as if at identity with alpha 1 and no filters
    // (BitmapData.draw).
    void renderTree(DisplayObject& root, const Matrix& base, bool ignoreRootTransform = false);

    // --- state of the object being drawn ---
    const Matrix& matrix() const;
    double alpha() const;
    const ColorTransform& colorTransform() const;
    const Options& options() const { return _options; }

    // --- content drawing (from renderContent) ---
    // Draws `src` of the bitmap through `local` (bitmap pixels -> object local).
    void drawBitmap(const BitmapData& bitmap, const Rectangle& src, const Matrix& local, bool smoothing);
    // Draws premultiplied pixels (src rectangle of the surface) through `local`.
    void drawSurface(const Surface& surface, const Rectangle& src, const Matrix& local, bool smoothing,
                     uint64_t cacheKey = 0);
    // Rasterises (when needed) and draws Cairo-painted content.
    void drawVector(VectorCache& cache, const VectorPainter& painter);
    // Draws the tiles of a tile map (clipped to its size).
    void drawTilemap(const Tilemap& tilemap);

    // Counters for tests and benchmarks.
    struct Stats {
        int blits = 0;
        int vectorRasterisations = 0;
        int skipped = 0;
        // Off-screen layers composited again without drawing their subtree.
        int layersReused = 0;
        // Subtrees skipped because they lie outside the damaged regions.
        int culled = 0;
    };
    const Stats& stats() const { return _stats; }

    struct Impl;

private:
    Surface* _target;
    Options _options;
    Stats _stats;
    std::unique_ptr<Impl> _impl;
};

}  // namespace display
