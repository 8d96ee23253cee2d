/*
 * Adds a numeric id to a text event; clone() copies the whole object and then clears its dispatch
 * state, so text and id survive being sent again.
 */
#include "display/ErrorEvent.h"

#include "util/Numbers.h"

namespace display {

ErrorEvent::ErrorEvent(std::string type, bool bubbles, bool cancelable, std::string text, int errorID)
    : TextEvent(std::move(type), bubbles, cancelable, std::move(text)) {
    this->errorID = errorID;
}

std::shared_ptr<Event> ErrorEvent::clone() const {
    auto e = std::make_shared<ErrorEvent>(*this);
    e->resetDispatchState();
    return e;
}

std::string ErrorEvent::toString() const { return formatToString("ErrorEvent", util::str("errorID=", errorID)); }

}  // namespace display
