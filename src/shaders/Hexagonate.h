#pragma once
// A hexagonal mosaic: every pixel shows the colour at the centre of its hexagon.

#include <optional>
#include <string_view>
#include <vector>

#include "shaders/GraphicsShader.h"
#include "shaders/Lanes.h"

namespace shaders {

class Hexagonate : public GraphicsShader {
public:
    // `texSize` is the view size when built: hexagons are `scale` view pixels apart.
    explicit Hexagonate(std::optional<double> scale = std::nullopt);
    std::string_view className() const override { return "Hexagonate"; }

    ShaderParameter center{*this, "center", ShaderParameter::Type::Vec2};
    ShaderParameter texSize{*this, "texSize", ShaderParameter::Type::Vec2};
    ShaderParameter scale{*this, "scale", ShaderParameter::Type::Float};
    ShaderParameter uTime{*this, "uTime", ShaderParameter::Type::Float};

protected:
    void run(const Sampler& s, ImageView out) override;

private:
    perlane::RowLanes _lanes;
};

}  // namespace shaders
