/*
 * Points the base's texture size at this class's own parameter and draws by the plain rule.
 */
#include "shaders/DisplayObjectShader.h"

#include "shaders/BaseFragment.h"

namespace shaders {

DisplayObjectShader::DisplayObjectShader() { _textureSize = &openfl_TextureSize; }

void DisplayObjectShader::run(const Sampler& s, ImageView out) { drawBaseFragment(s, out); }

}  // namespace shaders
