#pragma once
// Grey by the mean of the three channels; the object's alpha is applied twice.

#include <optional>
#include <string_view>

#include "shaders/DisplayObjectShader.h"

namespace shaders {

class GrayScale : public DisplayObjectShader {
public:
    GrayScale() = default;
    std::string_view className() const override { return "GrayScale"; }

    ShaderParameter uTime{*this, "uTime", ShaderParameter::Type::Float};
protected:
    void run(const Sampler& s, ImageView out) override;
};

}  // namespace shaders
