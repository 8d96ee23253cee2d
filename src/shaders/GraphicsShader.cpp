/*
 * Runs each frame pixel through unpack, baseFragment and pack with one alpha and one colour
 * transform for the whole draw. The constructor points the inherited _textureSize at this class's
 * own parameter.
 */
#include "shaders/GraphicsShader.h"

#include "shaders/BaseFragment.h"
#include "shaders/Sampler.h"

namespace shaders {

GraphicsShader::GraphicsShader() { _textureSize = &openfl_TextureSize; }

void GraphicsShader::run(const Sampler& s, ImageView out) {
    const float alpha = triangle_Alpha.at(0);
    // The Bool parameter is read as a float; anything but 0 turns the transform on.
    const bool hasCT = triangle_HasColorTransform.at(0) != 0.0f;
    float mult[4], off[4];
    for (int i = 0; i < 4; ++i) {
        mult[i] = triangle_ColorMultiplier.at(i);
        off[i] = triangle_ColorOffset.at(i);
    }
    for (int y = 0; y < out.height; ++y) {
        const uint32_t* src = s.frameRow(y);
        uint32_t* dst = out.row(y);
        for (int x = 0; x < out.width; ++x) dst[x] = pack(baseFragment(unpack(src[x]), alpha, hasCT, mult, off));
    }
}

}  // namespace shaders
