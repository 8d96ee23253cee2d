#pragma once
// One named input of an effect's programs. Values are arrays of numbers, one per
// component; an image input holds no value (the display layer binds the drawn
// image to it).

#include <cstddef>
#include <string>
#include <vector>

namespace shaders {

class Shader;

class ShaderParameter {
public:
    enum class Type { Bool, Float, Vec2, Vec4, Mat4, Sampler2D };

    // Declares the parameter on its owner, after those declared before it.
    ShaderParameter(Shader& owner, std::string name, Type type);
    ShaderParameter(const ShaderParameter&) = delete;
    ShaderParameter& operator=(const ShaderParameter&) = delete;

    const std::string& name() const { return _name; }
    Type type() const { return _type; }
    // 1 for a float or bool, 2, 4, 16 for vectors and the matrix, 0 for an image.
    int components() const;
    bool isImageInput() const { return _type == Type::Sampler2D; }

    // Component i as the program receives it; never written reads 0.
    float at(std::size_t i = 0) const {
        return i < value.size() ? static_cast<float>(value[i]) : 0.0f;
    }
    bool isSet() const { return !value.empty(); }

    std::vector<double> value;

private:
    std::string _name;
    Type _type;
};

}  // namespace shaders
