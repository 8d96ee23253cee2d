#include "display/ShaderFilter.h"

#include <algorithm>
#include <vector>

namespace display {

bool ShaderFilter::apply(FilterImage& image, double alpha) {
    if (!_shader || image.width <= 0 || image.height <= 0) return false;
    // The effect reads the unfiltered image while writing the result.
    std::vector<uint32_t> copy(size_t(image.width) * image.height);
    for (int y = 0; y < image.height; ++y)
        std::copy_n(image.row(y), image.width, copy.begin() + long(y) * image.width);
    FilterImage source{copy.data(), image.width, image.height, image.width};
    // A filter pass hands the effect the object's alpha and no colour transform:
    // the transform is already in the rendered image.
    Shader::DrawState state;
    state.alpha = alpha;
    _shader->apply(source, 0, 0, image, state);
    return _shader->appliesAlpha();
}

}  // namespace display
