/*
 * Carries a draw from the display layer to an effect's kernel. The display overload moves pending
 * values into the declared parameters and repacks image, frame and draw state as a ShaderInput.
 * The other overload checks the sizes, computes texture coordinates, copies an overlapping input
 * and calls run. Both the coordinates and the copy live in buffers of the shader object, so one
 * object can serve only one draw at a time.
 */
#include "shaders/Shader.h"

#include <cstring>

#include "shaders/Sampler.h"
#include "util/Log.h"

namespace shaders {

ShaderParameter* Shader::data(std::string_view name) {
    // Searches in declaration order, so the first of two equal names wins.
    for (ShaderParameter* p : _declared)
        if (p->name() == name) return p;
    return nullptr;
}

const ShaderParameter* Shader::data(std::string_view name) const {
    return const_cast<Shader*>(this)->data(name);
}

bool Shader::setParameter(std::string_view name, std::vector<double> value) {
    ShaderParameter* p = data(name);
    if (p == nullptr) {
        LOG("ERROR - ", className(), " has no parameter ", name);
        return false;
    }
    if (p->isImageInput()) {
        LOG("ERROR - ", className(), " parameter ", name, " is an image input");
        return false;
    }
    p->value = std::move(value);
    // Rejected writes have returned by now, so the version moves only when a value was stored.
    ++_version;
    return true;
}

void Shader::apply(const display::FilterImage& source, int frameX, int frameY, display::FilterImage& out,
                   const DrawState& state) {
    if (!_params.empty()) {
        for (auto& [name, values] : _params) setParameter(name, std::vector<double>(values.begin(), values.end()));
        // Emptied after the hand-over; otherwise each later draw would write these values over
        // ones set directly since.
        _params.clear();
    }
    ShaderInput in;
    in.pixels = source.pixels;
    in.width = source.width;
    in.height = source.height;
    in.stride = source.stride;
    in.frameX = frameX;
    in.frameY = frameY;
    in.frameWidth = out.width;
    in.frameHeight = out.height;
    in.alpha = static_cast<float>(state.alpha);
    // An identity transform counts as none: the flag stays false, with multipliers 1 and offsets
    // 0.
    if (state.colorTransform && !state.colorTransform->isIdentity()) {
        const auto& ct = *state.colorTransform;
        in.hasColorTransform = true;
        const double m[4] = {ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier, ct.alphaMultiplier};
        const double o[4] = {ct.redOffset, ct.greenOffset, ct.blueOffset, ct.alphaOffset};
        for (int i = 0; i < 4; ++i) {
            in.colorMultiplier[i] = static_cast<float>(m[i]);
            in.colorOffset[i] = static_cast<float>(o[i]);
        }
    }
    apply(in, ImageView{out.pixels, out.width, out.height, out.stride});
}

// The checks come before any write, so on false out keeps the pixels it had.
bool Shader::apply(const ShaderInput& in, ImageView out) {
    if (in.pixels == nullptr || in.width <= 0 || in.height <= 0 || in.frameWidth <= 0 ||
        in.frameHeight <= 0 || out.empty())
        return false;
    // The frame's far edge is tested by subtraction because frameX + frameWidth could overflow. A
    // width of 100 and a frame of 32 allow frameX up to 68.
    if (in.stride < in.width || out.stride < out.width || in.frameX < 0 || in.frameY < 0 ||
        in.frameX > in.width - in.frameWidth || in.frameY > in.height - in.frameHeight) {
        LOG("ERROR - ", className(), ": frame (", in.frameX, ", ", in.frameY, ", ", in.frameWidth,
            ", ", in.frameHeight, ") is not inside the ", in.width, "x", in.height, " image");
        return false;
    }
    if (out.width != in.frameWidth || out.height != in.frameHeight) {
        LOG("ERROR - ", className(), ": output ", out.width, "x", out.height,
            " does not match the frame ", in.frameWidth, "x", in.frameHeight);
        return false;
    }
    // Stays null unless a base class sets it; written before run so the kernel sees this draw's
    // size.
    if (_textureSize != nullptr) {
        _textureSize->value.assign({static_cast<double>(in.width), static_cast<double>(in.height)});
    }

    // Neighbourhood effects read pixels that the output may already have
    // overwritten, so an overlapping input is read from a copy.
    const std::size_t inCount = static_cast<std::size_t>(in.stride) * (in.height - 1) + in.width;
    const std::size_t outCount = static_cast<std::size_t>(out.stride) * (out.height - 1) + out.width;
    const auto inBegin = reinterpret_cast<std::uintptr_t>(in.pixels);
    const auto outBegin = reinterpret_cast<std::uintptr_t>(out.pixels);
    // Texture coordinates of the pixel centres, once per draw. Divided rather
    // than multiplied by the inverse, so the middle of an odd size is exactly 0.5.
    _coords.resize(static_cast<std::size_t>(in.frameWidth) + in.frameHeight);
    // Coordinates span the whole image, not the frame: the first column of a frame at 32 in a 128
    // wide image is 32.5 / 128, about 0.254.
    for (int x = 0; x < in.frameWidth; ++x)
        _coords[x] = (static_cast<float>(in.frameX + x) + 0.5f) / static_cast<float>(in.width);
    for (int y = 0; y < in.frameHeight; ++y)
        _coords[in.frameWidth + y] = (static_cast<float>(in.frameY + y) + 0.5f) / static_cast<float>(in.height);
    const float* us = _coords.data();
    const float* vs = us + in.frameWidth;

    if (outBegin < inBegin + inCount * sizeof(uint32_t) &&
        inBegin < outBegin + outCount * sizeof(uint32_t)) {
        _inputCopy.resize(inCount);
        std::memcpy(_inputCopy.data(), in.pixels, inCount * sizeof(uint32_t));
        // Only the pixel pointer changes, so stride and frame still fit. The Sampler keeps a
        // reference to this struct, which therefore has to outlive the run call.
        ShaderInput copy = in;
        copy.pixels = _inputCopy.data();
        run(Sampler(copy, us, vs), out);
        return true;
    }
    run(Sampler(in, us, vs), out);
    return true;
}

}  // namespace shaders
