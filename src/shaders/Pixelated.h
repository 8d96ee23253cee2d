#pragma once
// A rectangular mosaic: cells 15 / `pixelization` of the picture wide and
// 10 / `pixelization` high, each showing the texel at its low corner.

#include <optional>
#include <string_view>
#include <vector>

#include "shaders/GraphicsShader.h"

namespace shaders {

class Pixelated : public GraphicsShader {
public:
    explicit Pixelated(std::optional<double> pixelization = std::nullopt);
    std::string_view className() const override { return "Pixelated"; }

    ShaderParameter pixelization{*this, "pixelization", ShaderParameter::Type::Float};
    ShaderParameter uTime{*this, "uTime", ShaderParameter::Type::Float};

protected:
    void run(const Sampler& s, ImageView out) override;

private:
    std::vector<int> _cols, _rows;
};

}  // namespace shaders
