/*
 * Declares the tube effect's settings and the row buffers its kernel works in.
 */
#pragma once
// A curved picture tube with sine scan lines.

#include <optional>
#include <string_view>
#include <vector>

#include "shaders/FrameworkGraphicsShader.h"
#include "shaders/Lanes.h"

namespace shaders {

class Scanline : public FrameworkGraphicsShader {
public:
    // An omitted argument becomes 100 for scanlines and 6 for curve.
    Scanline(std::optional<double> scanlines = std::nullopt, std::optional<double> curve = std::nullopt);
    std::string_view className() const override { return "Scanline"; }
    // ShaderFilter returns this to its caller; the kernel itself does not read the draw's alpha.
    bool appliesAlpha() const override { return false; }

    ShaderParameter uTime{*this, "uTime", ShaderParameter::Type::Float};
    ShaderParameter scanlines{*this, "scanlines", ShaderParameter::Type::Float};
    ShaderParameter curve{*this, "curve", ShaderParameter::Type::Float};

protected:
    void run(const Sampler& s, ImageView out) override;

private:
    // Scratch for one row at a time, resized to the output width at the start of each draw.
    perlane::RowLanes _lanes;
};

}  // namespace shaders
