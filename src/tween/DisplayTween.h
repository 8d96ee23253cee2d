#pragma once
// Tweens of display-object properties by name: "x", "y", "alpha", "scaleX",
// "scaleY", "rotation", "width", "height". An alpha tween also manages
// visibility: the object is shown while its alpha is above 0 and hidden when it
// ends at 0, so a faded-out object stops taking clicks. The tweens advance on
// every frame by the frame clock's elapsed time.

#include <cstdint>
#include <memory>
#include <string>

#include "tween/TweenManager.h"

namespace display {
class DisplayObject;
}

namespace tween {

class DisplayTween {
public:
    // False (nothing started) for an unknown property name.
    static bool to(const std::shared_ptr<display::DisplayObject>& target, const std::string& property, double end,
                   double duration, TweenOptions options = {});
    static void stop(const std::shared_ptr<display::DisplayObject>& target, const std::string& property = "",
                     bool complete = false);
    // Hooks the manager to the frame loop (done by the first to()).
    static void install();
};

}  // namespace tween
