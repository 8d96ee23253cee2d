#include "shaders/FrameworkGraphicsShader.h"

#include "shaders/BaseFragment.h"
#include "shaders/Sampler.h"

namespace shaders {

FrameworkGraphicsShader::FrameworkGraphicsShader() { _textureSize = &openfl_TextureSize; }

void FrameworkGraphicsShader::run(const Sampler& s, ImageView out) {
    const ShaderInput& in = s.input;
    for (int y = 0; y < out.height; ++y) {
        const uint32_t* src = s.frameRow(y);
        uint32_t* dst = out.row(y);
        for (int x = 0; x < out.width; ++x)
            dst[x] = pack(baseFragment(unpack(src[x]), in.alpha, in.hasColorTransform, in.colorMultiplier,
                                       in.colorOffset));
    }
}

}  // namespace shaders
