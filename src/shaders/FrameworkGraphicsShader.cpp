/*
 * Hands the whole draw to drawBaseFragment and points the inherited _textureSize at
 * openfl_TextureSize.
 */
#include "shaders/FrameworkGraphicsShader.h"

#include "shaders/BaseFragment.h"

namespace shaders {

FrameworkGraphicsShader::FrameworkGraphicsShader() { _textureSize = &openfl_TextureSize; }

void FrameworkGraphicsShader::run(const Sampler& s, ImageView out) { drawBaseFragment(s, out); }

}  // namespace shaders
