#pragma once
// The root of every effect: its named parameters (the inputs its programs
// declare, in declaration order) and its kernel, which computes per pixel what
// the effect's fragment program computes. As a display shader it can be set on a
// tile or wrapped in a ShaderFilter.

#include <cstdint>
#include <string_view>
#include <vector>

#include "display/Shader.h"
#include "shaders/ImageView.h"
#include "shaders/ShaderInput.h"
#include "shaders/ShaderParameter.h"

namespace shaders {

class Sampler;

class Shader : public display::Shader {
public:
    ~Shader() override = default;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // The class name, for log lines and tests.
    virtual std::string_view className() const = 0;

    // The parameter declared under this name, or null.
    ShaderParameter* data(std::string_view name);
    const ShaderParameter* data(std::string_view name) const;

    // Replaces a parameter's value; takes effect on the next draw. An undeclared
    // name or an image input cannot be written: logged, false.
    bool setParameter(std::string_view name, std::vector<double> value);

    const std::vector<ShaderParameter*>& parameters() const { return _declared; }

    // Draws the input's frame through the effect into out, which must have the
    // frame's size. Out may share memory with the input. False (logged) when the
    // sizes do not fit; false without a line when there is nothing to draw.
    bool apply(const ShaderInput& in, ImageView out);

    // The display layer's draw: a tile's frame out of its sheet, or a filtered
    // object's whole image. Values written through the display layer's parameter
    // calls are taken over first (an undeclared name is logged and dropped).
    void apply(const display::FilterImage& source, int frameX, int frameY, display::FilterImage& out,
               const DrawState& state) override;
    void apply(const display::FilterImage& source, int frameX, int frameY, display::FilterImage& out) override {
        apply(source, frameX, frameY, out, DrawState{});
    }

protected:
    Shader() = default;

    // The per-pixel work; the input is validated and never shares memory with out.
    virtual void run(const Sampler& s, ImageView out) = 0;

    // Set by each base to its `openfl_TextureSize`, written on every draw.
    ShaderParameter* _textureSize = nullptr;

private:
    friend class ShaderParameter;
    void declare(ShaderParameter& p) { _declared.push_back(&p); }

    std::vector<ShaderParameter*> _declared;
    std::vector<uint32_t> _inputCopy;  // reused when input and output overlap
    std::vector<float> _coords;        // texture coordinates of the output's columns, then rows
};

}  // namespace shaders
