#pragma once
// A read-only view of 32-bit ARGB pixels (alpha in the top byte), row by row.
// Tracing reads bitmaps through it, whatever owns the pixels.

#include <cstddef>
#include <cstdint>

namespace physics {

struct PixelView {
    int width = 0;
    int height = 0;
    const uint32_t* pixels = nullptr;
    // Pixels from one row to the next (the width when rows are packed).
    size_t stride = 0;

    PixelView() = default;
    PixelView(int w, int h, const uint32_t* p, size_t s = 0)
        : width(w), height(h), pixels(p), stride(s ? s : static_cast<size_t>(w > 0 ? w : 0)) {}

    bool empty() const { return width <= 0 || height <= 0 || !pixels; }
    // Alpha of a pixel; 0 outside the bitmap.
    uint8_t alpha(int x, int y) const {
        if (empty() || x < 0 || y < 0 || x >= width || y >= height) return 0;
        return static_cast<uint8_t>(pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] >> 24);
    }
};

}  // namespace physics
