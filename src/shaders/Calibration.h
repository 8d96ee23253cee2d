#pragma once
// Saturation, then contrast, then brightness; the offsets scale with alpha so
// transparent pixels stay transparent.

#include <optional>
#include <string_view>

#include "shaders/GraphicsShader.h"

namespace shaders {

class Calibration : public GraphicsShader {
public:
    Calibration(std::optional<double> brightness = std::nullopt, std::optional<double> contrast = std::nullopt,
                std::optional<double> saturation = std::nullopt);
    std::string_view className() const override { return "Calibration"; }

    ShaderParameter brightness{*this, "brightness", ShaderParameter::Type::Float};
    ShaderParameter contrast{*this, "contrast", ShaderParameter::Type::Float};
    ShaderParameter saturation{*this, "saturation", ShaderParameter::Type::Float};
    ShaderParameter uTime{*this, "uTime", ShaderParameter::Type::Float};
protected:
    void run(const Sampler& s, ImageView out) override;
};

}  // namespace shaders
