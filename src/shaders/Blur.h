#pragma once
// A 3 x 3 Gaussian-weighted blur (sigma 5) whose neighbours lie 1 / `textureSize`
// of the picture apart.

#include <optional>
#include <string_view>
#include <vector>

#include "shaders/FrameworkGraphicsShader.h"
#include "shaders/RowSums.h"

namespace shaders {

class Blur : public FrameworkGraphicsShader {
public:
    explicit Blur(std::optional<double> textureSize = std::nullopt);
    std::string_view className() const override { return "Blur"; }
    bool appliesAlpha() const override { return false; }

    ShaderParameter uTime{*this, "uTime", ShaderParameter::Type::Float};
    ShaderParameter textureSize{*this, "textureSize", ShaderParameter::Type::Float};

protected:
    void run(const Sampler& s, ImageView out) override;

private:
    std::vector<int> _cols, _rows;  // three per output column / row
    RowSums _sums;
};

}  // namespace shaders
