/*
 * Fills in focus events and copies them for another dispatch.
 */
#include "display/FocusEvent.h"

#include "util/Numbers.h"

namespace display {

FocusEvent::FocusEvent(std::string type, bool bubbles, bool cancelable, std::shared_ptr<InteractiveObject> relatedObject)
    : Event(std::move(type), bubbles, cancelable) {
    this->relatedObject = std::move(relatedObject);
}

std::shared_ptr<Event> FocusEvent::clone() const {
    auto e = std::make_shared<FocusEvent>(*this);
    // The copy constructor also takes over the dispatch state; left in place, the clone would
    // count as already dispatched.
    e->resetDispatchState();
    return e;
}

std::string FocusEvent::toString() const { return formatToString("FocusEvent", util::str("shiftKey=", shiftKey, " keyCode=", keyCode)); }

}  // namespace display
