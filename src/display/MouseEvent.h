/*
 * Carries the state of one pointer action: position, modifier keys, button, wheel and click count.
 * The stage coordinates are the source from which onCurrentTarget() recomputes the local ones.
 * Apart from the local pair, the constructor leaves the pointer fields at their defaults, so
 * whoever creates the event fills them in before dispatch.
 */
#pragma once
// A pointer event. localX/localY are relative to the object whose listener runs
// (refreshed for each node of the propagation path) and may be overwritten by handlers.

#include <cstdint>
#include <memory>
#include <string>

#include "display/Event.h"

namespace display {

class InteractiveObject;

class MouseEvent : public Event {
public:
    static constexpr const char* CLICK = "click";
    static constexpr const char* DOUBLE_CLICK = "doubleClick";
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_OVER = "mouseOver";
    static constexpr const char* MOUSE_OUT = "mouseOut";
    static constexpr const char* ROLL_OVER = "rollOver";
    static constexpr const char* ROLL_OUT = "rollOut";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";
    static constexpr const char* RIGHT_CLICK = "rightClick";
    static constexpr const char* RIGHT_MOUSE_DOWN = "rightMouseDown";
    static constexpr const char* RIGHT_MOUSE_UP = "rightMouseUp";
    static constexpr const char* MIDDLE_CLICK = "middleClick";
    static constexpr const char* MIDDLE_MOUSE_DOWN = "middleMouseDown";
    static constexpr const char* MIDDLE_MOUSE_UP = "middleMouseUp";

    // Events bubble unless told otherwise. The local position passed here lasts only until
    // onCurrentTarget() finds a display object, so stageX and stageY must be set as well.
    explicit MouseEvent(std::string type, bool bubbles = true, bool cancelable = false, double localX = 0, double localY = 0);

    double localX = 0;
    double localY = 0;
    double stageX = 0;
    double stageY = 0;
    // A shared owner: the event and its clones keep this object alive as long as they exist.
    std::shared_ptr<InteractiveObject> relatedObject{};
    bool ctrlKey = false;
    bool altKey = false;
    bool shiftKey = false;
    bool buttonDown = false;
    int delta = 0;
    int clickCount = 0;

    std::shared_ptr<Event> clone() const override;
    std::string toString() const override;

protected:
    void onCurrentTarget() override;
};

}  // namespace display
