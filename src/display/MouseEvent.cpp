/*
 * Builds, copies and prints pointer events, and derives their local coordinates from the stage
 * position.
 */
#include "display/MouseEvent.h"

#include "display/DisplayObject.h"
#include "util/Numbers.h"

namespace display {

MouseEvent::MouseEvent(std::string type, bool bubbles, bool cancelable, double localX, double localY)
    : Event(std::move(type), bubbles, cancelable) {
    this->localX = localX;
    this->localY = localY;
}

std::shared_ptr<Event> MouseEvent::clone() const {
    auto e = std::make_shared<MouseEvent>(*this);
    // The copy constructor also copied the dispatch state, which must not carry over to a new
    // dispatch.
    e->resetDispatchState();
    return e;
}

std::string MouseEvent::toString() const { return formatToString("MouseEvent", util::str("localX=", localX, " localY=", localY, " stageX=", stageX, " stageY=", stageY, " ctrlKey=", ctrlKey, " altKey=", altKey, " shiftKey=", shiftKey, " buttonDown=", buttonDown, " delta=", delta, " clickCount=", clickCount)); }

void MouseEvent::onCurrentTarget() {
    // Starts from the stage position, so a handler's overwritten localX is discarded here; without
    // a display object as current target, both values stay.
    if (auto obj = currentTargetAs<DisplayObject>()) {
        Point p = obj->globalToLocal(Point(stageX, stageY));
        localX = p.x;
        localY = p.y;
    }
}

}  // namespace display
