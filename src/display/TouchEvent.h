/*
 * Declares the touch event as a record of public fields that the sender fills in after
 * construction, since the constructor takes only the touch id and the primary flag. The stage
 * coordinates are the source, and the onCurrentTarget override derives the local ones from them.
 */
#pragma once
// A touch point event; local coordinates follow the current target like MouseEvent's.

#include <cstdint>
#include <memory>
#include <string>

#include "display/Event.h"

namespace display {

// A forward declaration is enough, as a shared_ptr member accepts an incomplete type.
class InteractiveObject;

class TouchEvent : public Event {
public:
    static constexpr const char* TOUCH_BEGIN = "touchBegin";
    static constexpr const char* TOUCH_END = "touchEnd";
    static constexpr const char* TOUCH_MOVE = "touchMove";
    static constexpr const char* TOUCH_OVER = "touchOver";
    static constexpr const char* TOUCH_OUT = "touchOut";
    static constexpr const char* TOUCH_ROLL_OVER = "touchRollOver";
    static constexpr const char* TOUCH_ROLL_OUT = "touchRollOut";
    static constexpr const char* TOUCH_TAP = "touchTap";

    // Bubbles unless told otherwise, unlike TimerEvent.
    explicit TouchEvent(std::string type, bool bubbles = true, bool cancelable = false, int touchPointID = 0, bool isPrimaryTouchPoint = false);

    int touchPointID = 0;
    bool isPrimaryTouchPoint = false;
    // Overwritten by onCurrentTarget when the current target is a display object.
    double localX = 0;
    double localY = 0;
    double stageX = 0;
    double stageY = 0;
    double sizeX = 0;
    double sizeY = 0;
    double pressure = 0;
    // Keeps the object alive as long as the event or a clone of it; toString leaves it out.
    std::shared_ptr<InteractiveObject> relatedObject{};
    bool ctrlKey = false;
    bool altKey = false;
    bool shiftKey = false;

    std::shared_ptr<Event> clone() const override;
    std::string toString() const override;

protected:
    void onCurrentTarget() override;
};

}  // namespace display
