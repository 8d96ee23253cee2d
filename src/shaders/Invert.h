#pragma once
// The colour negative, of the premultiplied channels, scaled by alpha once more.

#include <optional>
#include <string_view>

#include "shaders/GraphicsShader.h"

namespace shaders {

class Invert : public GraphicsShader {
public:
    Invert() = default;
    std::string_view className() const override { return "Invert"; }

    ShaderParameter uTime{*this, "uTime", ShaderParameter::Type::Float};
protected:
    void run(const Sampler& s, ImageView out) override;
};

}  // namespace shaders
