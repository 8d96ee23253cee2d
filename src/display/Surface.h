#pragma once
// A premultiplied ARGB32 pixel buffer with its pixman image: the form the
// compositor blends (frames, off-screen layers, cached rasters, bitmap caches).

#include <pixman.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <string>
#include <vector>

#include "display/FilterImage.h"
#include "display/PixelRect.h"

namespace display {

class Surface {
public:
    // Transparent black; sizes below 1 give a 1 x 1 surface.
    Surface(int width, int height);
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface();

    // Never shared with another surface, even after this one is gone.
    uint64_t serial() const { return _serial; }
    int width() const { return _width; }
    int height() const { return _height; }
    pixman_image_t* image() const { return _image; }
    uint32_t* pixels() { return _pixels.data(); }
    const uint32_t* pixels() const { return _pixels.data(); }
    uint32_t pixel(int x, int y) const { return _pixels[static_cast<size_t>(y) * _width + x]; }
    FilterImage view() { return {_pixels.data(), _width, _height, _width}; }
    void clear(uint32_t premultipliedArgb = 0);
    // Sets the pixels of `area` (clipped to the surface).
    void fill(const PixelRect& area, uint32_t premultipliedArgb);

    // Unpremultiplied ARGB of one pixel (0 outside).
    uint32_t getPixel32(int x, int y) const;
    // PNG of the whole surface (unpremultiplied); empty on failure.
    std::vector<uint8_t> encodePNG() const;
    bool writePNG(const std::string& path) const;

    // A pixman view of a sub-rectangle (clipped to the surface; nullptr when empty),
    // kept until the surface dies.
    pixman_image_t* subImage(int x, int y, int w, int h) const;
    // The same for drawing through a transform: a separate image whose transform
    // stays set between draws (setting one on an image allocates, clearing it frees).
    pixman_image_t* transformableImage(int x, int y, int w, int h) const;

private:
    int _width, _height;
    std::vector<uint32_t> _pixels;
    pixman_image_t* _image = nullptr;
    uint64_t _serial;
    mutable std::unordered_map<uint64_t, pixman_image_t*> _subImages;
    mutable std::unordered_map<uint64_t, pixman_image_t*> _transformableImages;

    pixman_image_t* cachedImage(std::unordered_map<uint64_t, pixman_image_t*>& cache, bool whole, int x, int y, int w,
                                int h) const;
};

}  // namespace display
