#pragma once
// A black-and-white halftone: the grey level against a rotated grid of dots.

#include <optional>
#include <string_view>
#include <vector>

#include "shaders/GraphicsShader.h"

namespace shaders {

class DotScreen : public GraphicsShader {
public:
    // The `scale` uniform receives pi / scale: the dot period in texSize units.
    DotScreen(std::optional<double> scale = std::nullopt, std::optional<double> angle = std::nullopt);
    // Writes the uniform the way the constructor does.
    void setScale(double scale);
    std::string_view className() const override { return "DotScreen"; }

    ShaderParameter center{*this, "center", ShaderParameter::Type::Vec2};
    ShaderParameter angle{*this, "angle", ShaderParameter::Type::Float};
    ShaderParameter scale{*this, "scale", ShaderParameter::Type::Float};
    ShaderParameter texSize{*this, "texSize", ShaderParameter::Type::Vec2};
    ShaderParameter uTime{*this, "uTime", ShaderParameter::Type::Float};

protected:
    void run(const Sampler& s, ImageView out) override;
};

}  // namespace shaders
