#pragma once
// The mean of the 3 x 3 texels around each pixel.

#include <optional>
#include <string_view>
#include <vector>

#include "shaders/FrameworkGraphicsShader.h"
#include "shaders/RowSums.h"

namespace shaders {

class Hq2x : public FrameworkGraphicsShader {
public:
    Hq2x() = default;
    std::string_view className() const override { return "Hq2x"; }
    bool appliesAlpha() const override { return false; }

    ShaderParameter uTime{*this, "uTime", ShaderParameter::Type::Float};

protected:
    void run(const Sampler& s, ImageView out) override;

private:
    std::vector<int> _cols, _rows;  // three per output column / row
    RowSums _sums;
};

}  // namespace shaders
