#include "shaders/ShaderFilter.h"

#include <cstring>

namespace shaders {

ShaderFilter::ShaderFilter(std::shared_ptr<display::Shader> s) : shader(std::move(s)) {}

std::shared_ptr<display::BitmapFilter> ShaderFilter::clone() const {
    return std::make_shared<ShaderFilter>(shader);
}

bool ShaderFilter::apply(display::FilterImage& image, double alpha) {
    if (!shader || image.pixels == nullptr || image.width <= 0 || image.height <= 0) return false;
    // The shader reads neighbours of pixels it has already written, so it reads
    // from a copy of the rendered object.
    const size_t w = static_cast<size_t>(image.width);
    _source.resize(w * image.height);
    for (int y = 0; y < image.height; ++y) std::memcpy(&_source[y * w], image.row(y), w * sizeof(uint32_t));
    const display::FilterImage source{_source.data(), image.width, image.height, image.width};
    display::Shader::DrawState state;
    state.alpha = alpha;
    shader->apply(source, 0, 0, image, state);
    return shader->appliesAlpha();
}

}  // namespace shaders
