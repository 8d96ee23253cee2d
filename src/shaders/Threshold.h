/*
 * Declares a two-level effect whose output depends on each pixel alone.
 */
#pragma once
// Opaque white where the luminance reaches `thresh`, transparent elsewhere.

#include <optional>
#include <string_view>

#include "shaders/GraphicsShader.h"

namespace shaders {

class Threshold : public GraphicsShader {
public:
    // An omitted threshold becomes 0.5.
    explicit Threshold(std::optional<double> thresh = std::nullopt);
    std::string_view className() const override { return "Threshold"; }

    // At 0 or below even empty pixels turn white, since the luminance is never negative.
    ShaderParameter thresh{*this, "thresh", ShaderParameter::Type::Float};
    ShaderParameter uTime{*this, "uTime", ShaderParameter::Type::Float};
protected:
    void run(const Sampler& s, ImageView out) override;
};

}  // namespace shaders
