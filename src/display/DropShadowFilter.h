#pragma once
// A drop shadow: the object's alpha, box-blurred `quality` times, moved by
// `distance` along `angle` (degrees, clockwise), tinted with `color` at
// alpha x strength and put under the object. An inner shadow darkens the
// inside of the object's edge instead. knockout leaves only the shadow, and
// hideObject shows the shadow without the object.

#include <cstdint>
#include <memory>

#include "display/BitmapFilter.h"

namespace display {

class DropShadowFilter : public BitmapFilter {
public:
    DropShadowFilter(double distance = 4, double angle = 45, uint32_t color = 0, double alpha = 1, double blurX = 4,
                     double blurY = 4, double strength = 1, int quality = 1, bool inner = false, bool knockout = false,
                     bool hideObject = false);

    double distance, angle;
    uint32_t color;
    double alpha, blurX, blurY, strength;
    int quality;
    bool inner, knockout, hideObject;

    std::shared_ptr<BitmapFilter> clone() const override;
    FilterMargins margins() const override;
    void apply(FilterImage& image) override;
    void hashState(RenderHash& h) const override;
    std::string className() const override { return "DropShadowFilter"; }
};

}  // namespace display
