#pragma once
// Per-channel multiply and offset applied to unpremultiplied colour.
// A channel becomes clamp(floor(v * multiplier + offset + 0.5), 0, 255): the
// project's round-half-up rule, applied before clamping.

#include <cstdint>
#include <string>

namespace display {

struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    ColorTransform() = default;
    ColorTransform(double rm, double gm, double bm, double am, double ro = 0, double go = 0, double bo = 0,
                   double ao = 0)
        : redMultiplier(rm), greenMultiplier(gm), blueMultiplier(bm), alphaMultiplier(am),
          redOffset(ro), greenOffset(go), blueOffset(bo), alphaOffset(ao) {}

    // The RGB offsets as one 0xRRGGBB value.
    uint32_t get_color() const;
    // Tints to a flat colour: RGB multipliers 0, offsets from the colour; alpha kept.
    void set_color(uint32_t rgb);
    // Combines with `second` so that the result applies `second` first, then this.
    void concat(const ColorTransform& second);

    bool isIdentity() const;
    // Only the alpha multiplier differs from the identity (the cheap path).
    bool isAlphaOnly() const;
    // Applies to one unpremultiplied ARGB pixel.
    uint32_t apply(uint32_t argb) const;
    std::string toString() const;

    bool operator==(const ColorTransform&) const = default;
};

}  // namespace display
