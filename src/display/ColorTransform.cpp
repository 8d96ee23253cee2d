/*
 * Scales and shifts the four channels of a colour, each on its own, and clamps the results to a
 * byte. Transforms can be merged with concat() first, so that a pixel needs one apply() for a
 * whole chain.
 */
#include "display/ColorTransform.h"

#include <cmath>

#include "util/Numbers.h"

namespace display {

namespace {
uint32_t channel(uint32_t v, double m, double o) {
    // A value of 255 with multiplier 0.5 and offset 0 gives floor(128.0), so 128.
    double r = std::floor(double(v) * m + o + 0.5);
    if (!(r > 0)) return 0;  // NaN too
    if (r > 255) return 255;
    return uint32_t(r);
}
uint32_t offsetByte(double o) {
    if (!(o > 0)) return 0;
    if (o > 255) return 255;
    // The fraction is cut off here, not rounded as in channel(): an offset of 127.9 reads back as
    // 127.
    return uint32_t(o);
}
}  // namespace

uint32_t ColorTransform::get_color() const {
    return (offsetByte(redOffset) << 16) | (offsetByte(greenOffset) << 8) | offsetByte(blueOffset);
}

void ColorTransform::set_color(uint32_t rgb) {
    redMultiplier = greenMultiplier = blueMultiplier = 0;
    redOffset = (rgb >> 16) & 0xFF;
    greenOffset = (rgb >> 8) & 0xFF;
    blueOffset = rgb & 0xFF;
}

void ColorTransform::concat(const ColorTransform& s) {
    // Offsets come first because they need this transform's multipliers from before the merge.
    // With multiplier 0.5 and offset 10 here, and 2 and 20 in s, the result is 1 and 20: 100
    // becomes 120, the same as 220 halved plus 10. Nothing is rounded or clamped between the two
    // steps.
    redOffset += redMultiplier * s.redOffset;
    greenOffset += greenMultiplier * s.greenOffset;
    blueOffset += blueMultiplier * s.blueOffset;
    alphaOffset += alphaMultiplier * s.alphaOffset;
    redMultiplier *= s.redMultiplier;
    greenMultiplier *= s.greenMultiplier;
    blueMultiplier *= s.blueMultiplier;
    alphaMultiplier *= s.alphaMultiplier;
}

bool ColorTransform::isIdentity() const { return *this == ColorTransform(); }

bool ColorTransform::isAlphaOnly() const {
    ColorTransform t = *this;
    // Neutralising the one field allowed to differ leaves the rest to compare. The identity itself
    // passes too, while any alpha offset fails.
    t.alphaMultiplier = 1;
    return t.isIdentity();
}

uint32_t ColorTransform::apply(uint32_t p) const {
    uint32_t a = channel(p >> 24, alphaMultiplier, alphaOffset);
    uint32_t r = channel((p >> 16) & 0xFF, redMultiplier, redOffset);
    uint32_t g = channel((p >> 8) & 0xFF, greenMultiplier, greenOffset);
    uint32_t b = channel(p & 0xFF, blueMultiplier, blueOffset);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

std::string ColorTransform::toString() const {
    return util::str("(redMultiplier=", redMultiplier, ", greenMultiplier=", greenMultiplier,
                     ", blueMultiplier=", blueMultiplier, ", alphaMultiplier=", alphaMultiplier,
                     ", redOffset=", redOffset, ", greenOffset=", greenOffset, ", blueOffset=", blueOffset,
                     ", alphaOffset=", alphaOffset, ")");
}

}  // namespace display
