#pragma once
// A ring of half-width 0.1 spreading from `center` at `speed` texture units per
// second, bending the picture along the line from the centre.

#include <optional>
#include <string_view>
#include <vector>

#include "shaders/GraphicsShader.h"

namespace shaders {

class Shockwave : public GraphicsShader {
public:
    // The centre is given in view pixels and fixed at construction from the view
    // size and the level's scroll.
    Shockwave(std::optional<double> x = std::nullopt, std::optional<double> y = std::nullopt,
              std::optional<double> sx = std::nullopt, std::optional<double> sy = std::nullopt,
              std::optional<double> speed = std::nullopt);
    // Writes `center` the way the constructor does.
    void setCenter(double x, double y);
    std::string_view className() const override { return "Shockwave"; }

    ShaderParameter uTime{*this, "uTime", ShaderParameter::Type::Float};
    ShaderParameter center{*this, "center", ShaderParameter::Type::Vec2};
    ShaderParameter sx{*this, "sx", ShaderParameter::Type::Float};
    ShaderParameter sy{*this, "sy", ShaderParameter::Type::Float};
    ShaderParameter speed{*this, "speed", ShaderParameter::Type::Float};

protected:
    void run(const Sampler& s, ImageView out) override;
};

}  // namespace shaders
