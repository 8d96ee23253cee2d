/*
 * Declares an effect driven from outside: uTime must be advanced by the user of the class, while
 * the other parameters can come from the constructor.
 */
#pragma once
// Random tearing: in some time periods horizontal bands move sideways, with a
// red/blue split.

#include <optional>
#include <string_view>
#include <vector>

#include "shaders/GraphicsShader.h"

namespace shaders {

class Glitch : public GraphicsShader {
public:
    Glitch(std::optional<double> shake_power = std::nullopt, std::optional<double> shake_rate = std::nullopt,
           std::optional<double> shake_speed = std::nullopt, std::optional<double> shake_block_size = std::nullopt,
           std::optional<double> shake_color_rate = std::nullopt);
    std::string_view className() const override { return "Glitch"; }

    ShaderParameter uTime{*this, "uTime", ShaderParameter::Type::Float};
    // A fraction of the picture's width; a band moves by up to half of it either way.
    ShaderParameter shake_power{*this, "shake_power", ShaderParameter::Type::Float};
    // Compared with a hash between 0 and 1, so 0 stops the shaking.
    ShaderParameter shake_rate{*this, "shake_rate", ShaderParameter::Type::Float};
    // Time steps per unit of uTime.
    ShaderParameter shake_speed{*this, "shake_speed", ShaderParameter::Type::Float};
    // A count of bands over the height, not a size.
    ShaderParameter shake_block_size{*this, "shake_block_size", ShaderParameter::Type::Float};
    ShaderParameter shake_color_rate{*this, "shake_color_rate", ShaderParameter::Type::Float};

protected:
    void run(const Sampler& s, ImageView out) override;
};

}  // namespace shaders
