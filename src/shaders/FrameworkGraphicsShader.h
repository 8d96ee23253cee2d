#pragma once
// The display layer's own graphics shader, the base of three effects. The display
// layer feeds its inputs: the drawn object's alpha and colour transform.

#include <string_view>

#include "shaders/Shader.h"

namespace shaders {

class FrameworkGraphicsShader : public Shader {
public:
    FrameworkGraphicsShader();
    std::string_view className() const override { return "FrameworkGraphicsShader"; }
    // Its own fragment program multiplies by the object's alpha; effects that
    // replace the program say whether theirs does.
    bool appliesAlpha() const override { return true; }

    ShaderParameter openfl_Alpha{*this, "openfl_Alpha", ShaderParameter::Type::Float};
    ShaderParameter openfl_ColorMultiplier{*this, "openfl_ColorMultiplier", ShaderParameter::Type::Vec4};
    ShaderParameter openfl_ColorOffset{*this, "openfl_ColorOffset", ShaderParameter::Type::Vec4};
    ShaderParameter openfl_Position{*this, "openfl_Position", ShaderParameter::Type::Vec4};
    ShaderParameter openfl_TextureCoord{*this, "openfl_TextureCoord", ShaderParameter::Type::Vec2};
    ShaderParameter openfl_Matrix{*this, "openfl_Matrix", ShaderParameter::Type::Mat4};
    ShaderParameter openfl_HasColorTransform{*this, "openfl_HasColorTransform", ShaderParameter::Type::Bool};
    ShaderParameter openfl_TextureSize{*this, "openfl_TextureSize", ShaderParameter::Type::Vec2};
    ShaderParameter bitmap{*this, "bitmap", ShaderParameter::Type::Sampler2D};

protected:
    void run(const Sampler& s, ImageView out) override;
};

}  // namespace shaders
