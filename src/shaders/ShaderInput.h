#pragma once
// What the display layer hands an effect for one draw: the bound image, the
// rectangle of it being drawn, and the values the framework feeds its own inputs.

#include <cstdint>

namespace shaders {

struct ShaderInput {
    // The bound image: the rendered target of a filter, or a tile's whole sheet.
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // in pixels

    // The drawn rectangle inside the image; the output has its size. A filter
    // draws the whole image; a tile draws its frame, and reads beyond the frame
    // see the rest of the sheet.
    int frameX = 0;
    int frameY = 0;
    int frameWidth = 0;
    int frameHeight = 0;

    // The drawn object's combined alpha and colour transform (offsets in 0..255).
    float alpha = 1.0f;
    bool hasColorTransform = false;
    float colorMultiplier[4] = {1, 1, 1, 1};  // r, g, b, a
    float colorOffset[4] = {0, 0, 0, 0};

    // A whole image as the input of a filter.
    static ShaderInput whole(const uint32_t* pixels, int width, int height, int stride) {
        ShaderInput in;
        in.pixels = pixels;
        in.width = width;
        in.height = height;
        in.stride = stride;
        in.frameWidth = width;
        in.frameHeight = height;
        return in;
    }
};

}  // namespace shaders
