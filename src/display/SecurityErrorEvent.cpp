/*
 * An ErrorEvent that adds no state, only its own clone type and name in text form.
 */
#include "display/SecurityErrorEvent.h"

#include "util/Numbers.h"

namespace display {

SecurityErrorEvent::SecurityErrorEvent(std::string type, bool bubbles, bool cancelable, std::string text, int errorID)
    : ErrorEvent(std::move(type), bubbles, cancelable, std::move(text), errorID) {
}

std::shared_ptr<Event> SecurityErrorEvent::clone() const {
    auto e = std::make_shared<SecurityErrorEvent>(*this);
    // The copy is made from an event that may be mid-dispatch, so it starts reset.
    e->resetDispatchState();
    return e;
}

std::string SecurityErrorEvent::toString() const { return formatToString("SecurityErrorEvent", ""); }

}  // namespace display
