#pragma once
// Small premultiplied images for effect tests, a reference reader that follows
// the read rule effects see (nearest texel, clamped at the edges), and a
// comparison within one step of 8-bit rounding.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "shaders/Shader.h"

namespace shaders::test {

// A premultiplied colour in 0..1 (doubles: expectations are computed apart from
// the kernels' float code).
struct Colour {
    double r = 0, g = 0, b = 0, a = 0;
};

inline uint32_t argb(unsigned a, unsigned r, unsigned g, unsigned b) { return (a << 24) | (r << 16) | (g << 8) | b; }

inline Colour toColour(uint32_t p) {
    return {((p >> 16) & 255) / 255.0, ((p >> 8) & 255) / 255.0, (p & 255) / 255.0, (p >> 24) / 255.0};
}

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> px;

    Image() = default;
    Image(int w, int h, uint32_t fill = 0) : width(w), height(h), px(static_cast<size_t>(w) * h, fill) {}
    Image(int w, int h, std::vector<uint32_t> pixels) : width(w), height(h), px(std::move(pixels)) {}

    uint32_t& at(int x, int y) { return px[static_cast<size_t>(y) * width + x]; }
    uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
    ImageView view() { return {px.data(), width, height, width}; }
    ShaderInput input() const { return ShaderInput::whole(px.data(), width, height, width); }

    // The texel a read at texture coordinate (u, v) returns.
    Colour read(double u, double v) const {
        auto idx = [](double c, int n) {
            const double f = std::floor(c * n);
            return f < 0 ? 0 : (f > n - 1 ? n - 1 : static_cast<int>(f));
        };
        return toColour(at(idx(u, width), idx(v, height)));
    }
    // Texture coordinate of the centre of pixel x / y.
    double u(int x) const { return (x + 0.5) / width; }
    double v(int y) const { return (y + 0.5) / height; }
};

// A test picture where every texel differs from its neighbours.
inline Image ramp(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.at(x, y) = argb(255, (x * 37 + y * 11) & 255, (x * 5 + y * 41) & 255, (x * y * 3 + 17) & 255);
    return img;
}

inline Image applyTo(Shader& effect, const Image& src) {
    Image out(src.width, src.height);
    EXPECT_TRUE(effect.apply(src.input(), out.view()));
    return out;
}

inline double clamp01(double x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }

// Stored channel within one 8-bit step of the expected (clamped) value.
inline ::testing::AssertionResult near(uint32_t actual, const Colour& want, double tolerance = 1.0) {
    const Colour got = toColour(actual);
    const double w[4] = {clamp01(want.r), clamp01(want.g), clamp01(want.b), clamp01(want.a)};
    const double g[4] = {got.r, got.g, got.b, got.a};
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(w[i] - g[i]) * 255.0 > tolerance + 1e-9) {
            char buf[200];
            std::snprintf(buf, sizeof buf, "got (r %.4f g %.4f b %.4f a %.4f), want (r %.4f g %.4f b %.4f a %.4f)",
                          g[0], g[1], g[2], g[3], w[0], w[1], w[2], w[3]);
            return ::testing::AssertionFailure() << buf;
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace shaders::test
