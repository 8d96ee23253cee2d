/*
 * Declares a shader whose four float inputs are members, each built from a reference to the shader
 * and its own name. Callers may leave out trailing constructor arguments, since their default is
 * nullopt.
 */
#pragma once
// The picture sways along its diagonal in waves spreading from the texture origin.

#include <optional>
#include <string_view>
#include <vector>

#include "shaders/GraphicsShader.h"
#include "shaders/Lanes.h"

namespace shaders {

class Wavy : public GraphicsShader {
public:
    Wavy(std::optional<double> speed = std::nullopt, std::optional<double> wavy = std::nullopt,
         std::optional<double> depth = std::nullopt);
    std::string_view className() const override { return "Wavy"; }

    // The base class is complete before these members are built, in the order written, so passing
    // *this to them is valid.
    ShaderParameter uTime{*this, "uTime", ShaderParameter::Type::Float};
    ShaderParameter speed{*this, "speed", ShaderParameter::Type::Float};
    ShaderParameter wavy{*this, "wavy", ShaderParameter::Type::Float};
    ShaderParameter depth{*this, "depth", ShaderParameter::Type::Float};

protected:
    void run(const Sampler& s, ImageView out) override;

private:
    perlane::RowLanes _lanes;
};

}  // namespace shaders
