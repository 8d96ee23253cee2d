#pragma once
// The display layer's display-object shader, the base of one effect. Like the
// graphics shader, but the drawn image is bound as `openfl_Texture`.

#include <string_view>

#include "shaders/Shader.h"

namespace shaders {

class DisplayObjectShader : public Shader {
public:
    DisplayObjectShader();
    std::string_view className() const override { return "DisplayObjectShader"; }
    // Its fragment program multiplies by the object's alpha.
    bool appliesAlpha() const override { return true; }

    ShaderParameter openfl_Alpha{*this, "openfl_Alpha", ShaderParameter::Type::Float};
    ShaderParameter openfl_ColorMultiplier{*this, "openfl_ColorMultiplier", ShaderParameter::Type::Vec4};
    ShaderParameter openfl_ColorOffset{*this, "openfl_ColorOffset", ShaderParameter::Type::Vec4};
    ShaderParameter openfl_Position{*this, "openfl_Position", ShaderParameter::Type::Vec4};
    ShaderParameter openfl_TextureCoord{*this, "openfl_TextureCoord", ShaderParameter::Type::Vec2};
    ShaderParameter openfl_Matrix{*this, "openfl_Matrix", ShaderParameter::Type::Mat4};
    ShaderParameter openfl_HasColorTransform{*this, "openfl_HasColorTransform", ShaderParameter::Type::Bool};
    ShaderParameter openfl_TextureSize{*this, "openfl_TextureSize", ShaderParameter::Type::Vec2};
    ShaderParameter openfl_Texture{*this, "openfl_Texture", ShaderParameter::Type::Sampler2D};

protected:
    void run(const Sampler& s, ImageView out) override;
};

}  // namespace shaders
