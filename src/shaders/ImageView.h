#pragma once
// A view of premultiplied ARGB pixels (0xAARRGGBB in native byte order, the
// layout the compositor keeps). The view owns nothing.

#include <cstddef>
#include <cstdint>

namespace shaders {

struct ImageView {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // in pixels, not bytes

    uint32_t* row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
    bool empty() const { return pixels == nullptr || width <= 0 || height <= 0; }
};

}  // namespace shaders
