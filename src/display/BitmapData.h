#pragma once
// A bitmap of unpremultiplied ARGB pixels (exact reads, writes and copies).
// The compositor draws it through a premultiplied surface built lazily and dropped
// whenever the pixels change.
//
// dispose() releases this object's pixels; a disposed bitmap reads as 0, ignores
// writes and draws nothing. Holders that are drawing it at that moment keep their
// own reference to the pixel store, so nothing in use is freed.
// A bitmap made with transparent = false forces every alpha to 0xFF.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/ColorTransform.h"
#include "display/Matrix.h"
#include "display/Point.h"
#include "display/Rectangle.h"
#include "display/RenderHash.h"

namespace display {

class DisplayObject;
class Renderer;
class Surface;

class BitmapData : public std::enable_shared_from_this<BitmapData> {
public:
    // Sizes below 0 are taken as 0; sizes beyond 16384 are refused (empty bitmap).
    BitmapData(int width, int height, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
    ~BitmapData();
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    // Most bytes the decoded pictures alive at once may take. A game's large
    // sprites each cost several times their file size once decoded; past this
    // a picture is refused instead of exhausting memory.
    static constexpr size_t MAX_DECODED_BYTES = size_t(512) << 20;
    // Bytes taken by decoded pictures alive now, and how many pictures this
    // run refused for lack of room.
    static size_t decodedBytes();
    static size_t refusedPictures();

    // PNG decode; nullptr (and a log line) when the bytes are not a readable PNG
    // or the picture would take the decoded pictures past MAX_DECODED_BYTES.
    static std::shared_ptr<BitmapData> fromPNG(const uint8_t* data, size_t size);
    static std::shared_ptr<BitmapData> fromPNG(const std::vector<uint8_t>& bytes) {
        return fromPNG(bytes.data(), bytes.size());
    }
    static std::shared_ptr<BitmapData> fromPNGFile(const std::string& path);
    // PNG encode of a region (clipped to the bitmap); empty when nothing is left.
    std::vector<uint8_t> encodePNG(const Rectangle& rect, bool fastCompression = false) const;
    // A copy of a premultiplied surface.
    static std::shared_ptr<BitmapData> fromSurface(const Surface& surface);

    int get_width() const { return _width; }
    int get_height() const { return _height; }
    Rectangle get_rect() const { return {0, 0, double(_width), double(_height)}; }
    bool get_transparent() const { return _transparent; }

    // ARGB (0 outside or when disposed).
    uint32_t getPixel32(int x, int y) const;
    // RGB only.
    uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
    // Ignored outside the bitmap.
    void setPixel32(int x, int y, uint32_t argb);
    // Keeps the pixel's alpha.
    void setPixel(int x, int y, uint32_t rgb);
    // Replaces (no blending), clipped; fractional edges round up.
    void fillRect(const Rectangle& rect, uint32_t argb);
    // Copies srcRect of src to destPoint, clipped to both bitmaps. Without mergeAlpha
    // source pixels replace destination pixels (alpha included); with it they are
    // composited over. An alpha bitmap multiplies the source alpha.
    void copyPixels(const BitmapData& src, const Rectangle& srcRect, const Point& destPoint,
                    const BitmapData* alphaBitmap = nullptr, const Point* alphaPoint = nullptr,
                    bool mergeAlpha = false);
    // Renders a display object (its content and children, ignoring its own position,
    // scale, alpha and filters) over the pixels. smoothing false also turns off vector
    // anti-aliasing, so strokes keep their exact colour.
    void draw(DisplayObject& source, const Matrix* matrix = nullptr, const ColorTransform* colorTransform = nullptr,
              const std::string& blendMode = "", const Rectangle* clipRect = nullptr, bool smoothing = false);
    void draw(const BitmapData& source, const Matrix* matrix = nullptr,
              const ColorTransform* colorTransform = nullptr, const std::string& blendMode = "",
              const Rectangle* clipRect = nullptr, bool smoothing = false);
    void colorTransform(const Rectangle& rect, const ColorTransform& ct);
    // For each pixel of srcRect: when (pixel & mask) <op> (threshold & mask) holds
    // (op: "<", "<=", ">", ">=", "==", "!="), writes `color` at the destination;
    // otherwise copies the source pixel when copySource. Returns the count of matches.
    uint32_t threshold(const BitmapData& src, const Rectangle& srcRect, const Point& destPoint,
                       const std::string& operation, uint32_t threshold, uint32_t color = 0,
                       uint32_t mask = 0xFFFFFFFF, bool copySource = false);
    // Bounds of pixels where (p & mask) == color (findColor) or != color; empty when none.
    Rectangle getColorBoundsRect(uint32_t mask, uint32_t color, bool findColor = true) const;
    // Moves the pixels in place; uncovered areas keep their old pixels.
    void scroll(int dx, int dy);
    // 4-neighbour fill of the region of exactly the start pixel's stored value.
    void floodFill(int x, int y, uint32_t argb);
    std::shared_ptr<BitmapData> clone() const;
    void dispose();
    bool isDisposed() const { return !_pixels; }
    void lock() {}
    void unlock() {}

    // Row-major unpremultiplied ARGB (nullptr when disposed). After writing through
    // mutablePixels() call pixelsChanged().
    const uint32_t* pixels() const { return _pixels ? _pixels->data() : nullptr; }
    uint32_t* mutablePixels() { return _pixels ? _pixels->data() : nullptr; }
    void pixelsChanged();
    // Changes with every pixel change.
    uint64_t version() const { return _version; }
    // Never shared with another bitmap (versions of different bitmaps may match).
    uint64_t drawSerial() const { return _drawSerial; }
    // The premultiplied surface for compositing (nullptr when disposed or empty).
    std::shared_ptr<Surface> surface() const;

private:
    void changed();
    // Paints onto a copy of the pixels and keeps what the painting changed.
    void renderOnto(const ColorTransform* ct, const std::string& blendMode, const Rectangle* clipRect, bool smoothing,
                    const std::function<void(Renderer&)>& paint);
    uint32_t fix(uint32_t argb) const { return _transparent ? argb : (argb | 0xFF000000u); }

    int _width = 0, _height = 0;
    bool _transparent = true;
    std::shared_ptr<std::vector<uint32_t>> _pixels;
    mutable std::shared_ptr<Surface> _surface;
    uint64_t _version = 0;
    uint64_t _drawSerial = newDrawSerial();
};

}  // namespace display
