#pragma once
// The program's own base of eleven effects. Its vertex inputs named `triangle_`
// are never fed by the display layer; its own drawing rule is the plain one.

#include <string_view>

#include "shaders/Shader.h"

namespace shaders {

class GraphicsShader : public Shader {
public:
    GraphicsShader();
    std::string_view className() const override { return "GraphicsShader"; }

    ShaderParameter triangle_Alpha{*this, "triangle_Alpha", ShaderParameter::Type::Float};
    ShaderParameter triangle_ColorMultiplier{*this, "triangle_ColorMultiplier", ShaderParameter::Type::Vec4};
    ShaderParameter triangle_ColorOffset{*this, "triangle_ColorOffset", ShaderParameter::Type::Vec4};
    ShaderParameter openfl_Position{*this, "openfl_Position", ShaderParameter::Type::Vec4};
    ShaderParameter openfl_TextureCoord{*this, "openfl_TextureCoord", ShaderParameter::Type::Vec2};
    ShaderParameter openfl_Matrix{*this, "openfl_Matrix", ShaderParameter::Type::Mat4};
    ShaderParameter triangle_HasColorTransform{*this, "triangle_HasColorTransform", ShaderParameter::Type::Bool};
    ShaderParameter openfl_TextureSize{*this, "openfl_TextureSize", ShaderParameter::Type::Vec2};
    ShaderParameter bitmap{*this, "bitmap", ShaderParameter::Type::Sampler2D};

protected:
    // The alpha and colour transform come from the `triangle_` inputs; an
    // attribute nobody feeds reads 0, so unless they are written this draws nothing.
    void run(const Sampler& s, ImageView out) override;
};

}  // namespace shaders
