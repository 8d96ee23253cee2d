/*
 * Registers each parameter with its shader and maps its type to a component count.
 */
#include "shaders/ShaderParameter.h"

#include "shaders/Shader.h"

namespace shaders {

ShaderParameter::ShaderParameter(Shader& owner, std::string name, Type type)
    : _name(std::move(name)), _type(type) {
    // The owner stores this address, so the parameter must not move; its copy operations are
    // deleted.
    owner.declare(*this);
}

int ShaderParameter::components() const {
    switch (_type) {
        case Type::Bool:
        case Type::Float: return 1;
        case Type::Vec2: return 2;
        case Type::Vec4: return 4;
        case Type::Mat4: return 16;
        case Type::Sampler2D: return 0;
    }
    return 0;
}

}  // namespace shaders
