#pragma once
// A rotation of the colour about the grey axis; `colorShift` 1 is a full turn.

#include <optional>
#include <string_view>

#include "shaders/GraphicsShader.h"

namespace shaders {

class HueShift : public GraphicsShader {
public:
    explicit HueShift(std::optional<double> colorShift = std::nullopt);
    std::string_view className() const override { return "HueShift"; }

    ShaderParameter colorShift{*this, "colorShift", ShaderParameter::Type::Float};
    ShaderParameter uTime{*this, "uTime", ShaderParameter::Type::Float};
protected:
    void run(const Sampler& s, ImageView out) override;
};

}  // namespace shaders
