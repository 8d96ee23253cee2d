/*
 * Fills, copies and prints touch events, and derives their local coordinates from the stage
 * coordinates.
 */
#include "display/TouchEvent.h"

#include "display/DisplayObject.h"
#include "util/Numbers.h"

namespace display {

TouchEvent::TouchEvent(std::string type, bool bubbles, bool cancelable, int touchPointID, bool isPrimaryTouchPoint)
    : Event(std::move(type), bubbles, cancelable) {
    this->touchPointID = touchPointID;
    this->isPrimaryTouchPoint = isPrimaryTouchPoint;
}

// Copies all fields, sharing relatedObject, then clears the dispatch state taken over from the
// source.
std::shared_ptr<Event> TouchEvent::clone() const {
    auto e = std::make_shared<TouchEvent>(*this);
    e->resetDispatchState();
    return e;
}

std::string TouchEvent::toString() const { return formatToString("TouchEvent", util::str("touchPointID=", touchPointID, " isPrimaryTouchPoint=", isPrimaryTouchPoint, " localX=", localX, " localY=", localY, " stageX=", stageX, " stageY=", stageY, " sizeX=", sizeX, " sizeY=", sizeY, " pressure=", pressure, " ctrlKey=", ctrlKey, " altKey=", altKey, " shiftKey=", shiftKey)); }

// Recomputes the local point from stageX and stageY, which stay fixed, so no error builds up from
// one target to the next. With a current target that is no DisplayObject, the previous local
// values remain.
void TouchEvent::onCurrentTarget() {
    if (auto obj = currentTargetAs<DisplayObject>()) {
        Point p = obj->globalToLocal(Point(stageX, stageY));
        localX = p.x;
        localY = p.y;
    }
}

}  // namespace display
