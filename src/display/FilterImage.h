#pragma once
// A view of premultiplied ARGB pixels (0xAARRGGBB in native 32-bit words), the
// form filters and shaders work on.

#include <cstdint>

namespace display {

struct FilterImage {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // in pixels

    uint32_t* row(int y) const { return pixels + static_cast<long>(y) * stride; }
    uint32_t& at(int x, int y) const { return pixels[static_cast<long>(y) * stride + x]; }
};

}  // namespace display
