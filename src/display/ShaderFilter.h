#pragma once
// A filter that runs a Shader over the object's rendered image, with texture
// coordinates 0..1 across that image.

#include <memory>

#include "display/BitmapFilter.h"
#include "display/Shader.h"

namespace display {

class ShaderFilter : public BitmapFilter {
public:
    explicit ShaderFilter(std::shared_ptr<Shader> shader = nullptr) : _shader(std::move(shader)) {}

    const std::shared_ptr<Shader>& get_shader() const { return _shader; }
    void set_shader(std::shared_ptr<Shader> s) { _shader = std::move(s); }
    // Asks for a fresh run of the effect (the compositor renders filters every frame).
    void invalidate() { ++_invalidations; }

    std::shared_ptr<BitmapFilter> clone() const override { return std::make_shared<ShaderFilter>(_shader); }
    void apply(FilterImage& image) override { apply(image, 1.0); }
    bool apply(FilterImage& image, double alpha) override;
    bool invalidatesEachFrame() const override { return true; }
    std::string className() const override { return "ShaderFilter"; }

private:
    std::shared_ptr<Shader> _shader;
    unsigned long _invalidations = 0;
};

}  // namespace display
