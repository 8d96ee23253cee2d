/*
 * Declares an effect set up through five parameters registered on the shader itself. Four have an
 * optional constructor argument; uTime has none and is set through the parameter.
 */
#pragma once
// Film grain that changes every frame, and fine horizontal lines.

#include <optional>
#include <string_view>
#include <vector>

#include "shaders/GraphicsShader.h"
#include "shaders/Lanes.h"

namespace shaders {

class FilmShader : public GraphicsShader {
public:
    FilmShader(std::optional<double> nIntensity = std::nullopt, std::optional<double> sIntensity = std::nullopt,
               std::optional<double> sCount = std::nullopt, std::optional<bool> grayscale = std::nullopt);
    std::string_view className() const override { return "FilmShader"; }

    ShaderParameter grayscale{*this, "grayscale", ShaderParameter::Type::Bool};
    ShaderParameter nIntensity{*this, "nIntensity", ShaderParameter::Type::Float};
    ShaderParameter sIntensity{*this, "sIntensity", ShaderParameter::Type::Float};
    ShaderParameter sCount{*this, "sCount", ShaderParameter::Type::Float};
    ShaderParameter uTime{*this, "uTime", ShaderParameter::Type::Float};

protected:
    void run(const Sampler& s, ImageView out) override;

private:
    // These buffers only grow, so after a wider picture they are longer than the current row:
    // loops must stop at the picture's width, not at size().
    perlane::RowLanes _lanes;
};

}  // namespace shaders
