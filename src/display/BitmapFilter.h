#pragma once
// A filter applied to an object's rendered image (CPU kernels: blur, shadow, glow,
// shader effects). Each frame the compositor renders the object off-screen into a
// device-space image with room for the filter's margins, runs apply(), and
// composites the result with the object's alpha and blend mode.

#include <memory>
#include <string>

#include "display/FilterImage.h"
#include "display/RenderHash.h"

namespace display {

struct FilterMargins {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class BitmapFilter {
public:
    virtual ~BitmapFilter() = default;
    virtual std::shared_ptr<BitmapFilter> clone() const = 0;
    // How far the result may reach beyond the object's own pixels.
    virtual FilterMargins margins() const { return {}; }
    // Runs the kernel in place; the object's pixels lie inside the margins.
    virtual void apply(FilterImage& image) = 0;
    // The same with the filtered object's combined alpha as an input. True when
    // the result already carries that alpha, so the compositor draws it as it is;
    // false when the compositor still has to apply it.
    virtual bool apply(FilterImage& image, double alpha) {
        (void)alpha;
        apply(image);
        return false;
    }
    // Whether the result changes from frame to frame on its own (effects that
    // animate with time); the compositor keeps no filtered image of those.
    virtual bool invalidatesEachFrame() const { return false; }
    // Folds the filter's settings into `h`, so a filtered image is kept until
    // they change. A filter that does not say what it draws from counts as
    // changing every frame.
    virtual void hashState(RenderHash& h) const { h.changing = true; }
    virtual std::string className() const { return "BitmapFilter"; }
};

}  // namespace display
