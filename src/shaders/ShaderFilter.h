#pragma once
// Draws a display object through a shader: the compositor renders the object
// into an image, and the shader redraws that whole image with texture
// coordinates 0..1 across it. Re-rendered on every frame, since the shader's
// user changes its time (and maybe other values) between frames.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/BitmapFilter.h"
#include "display/Shader.h"

namespace shaders {

class ShaderFilter : public display::BitmapFilter {
public:
    explicit ShaderFilter(std::shared_ptr<display::Shader> shader = nullptr);

    // The shader is shared, not copied: a copy of the filter draws with the same values.
    std::shared_ptr<display::Shader> shader;

    std::shared_ptr<display::BitmapFilter> clone() const override;
    void apply(display::FilterImage& image) override { apply(image, 1.0); }
    // The object's combined alpha is the effect's alpha input (no colour
    // transform: that is already in the rendered image).
    bool apply(display::FilterImage& image, double alpha) override;
    bool invalidatesEachFrame() const override { return true; }
    std::string className() const override { return "ShaderFilter"; }

private:
    std::vector<uint32_t> _source;  // the rendered object, reused between frames
};

}  // namespace shaders
