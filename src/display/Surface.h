#pragma once
// A premultiplied ARGB32 pixel buffer with its pixman image: the form the
// compositor blends (frames, off-screen layers, cached rasters, bitmap caches).

#include <pixman.h>

#include <cstddef>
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
    // The pixel memory, zeroed. Large buffers (a frame, a big cached raster)
    // are mapped on their own and asked to be backed by huge pages: their first
    // drawing then takes one page fault per 2 MB instead of one per 4 KB, which
    // cost milliseconds per frame-sized buffer at start-up.
    class Pixels {
    public:
        explicit Pixels(size_t count);
        ~Pixels();
        Pixels(const Pixels&) = delete;
        Pixels& operator=(const Pixels&) = delete;
        uint32_t* data() const { return _data; }
        size_t size() const { return _count; }
        uint32_t* begin() const { return _data; }
        uint32_t* end() const { return _data + _count; }
        uint32_t& operator[](size_t i) const { return _data[i]; }

    private:
        uint32_t* _data = nullptr;
        size_t _count = 0;
        size_t _mapped = 0;  // bytes mapped for the buffer alone (0: from the heap)
    };

    int _width, _height;
    Pixels _pixels;
    pixman_image_t* _image = nullptr;
    uint64_t _serial;
    mutable std::unordered_map<uint64_t, pixman_image_t*> _subImages;
    mutable std::unordered_map<uint64_t, pixman_image_t*> _transformableImages;

    pixman_image_t* cachedImage(std::unordered_map<uint64_t, pixman_image_t*>& cache, bool whole, int x, int y, int w,
                                int h) const;
};

}  // namespace display
