/*
 * Builds the HTTP status event and copies it for further dispatch. clone copies the whole object,
 * so responseURL, which the constructor does not take, survives, then clears the state left by an
 * earlier dispatch.
 */
#include "display/HTTPStatusEvent.h"

#include "util/Numbers.h"

namespace display {

HTTPStatusEvent::HTTPStatusEvent(std::string type, bool bubbles, bool cancelable, int status, bool redirected)
    : Event(std::move(type), bubbles, cancelable) {
    this->status = status;
    this->redirected = redirected;
}

std::shared_ptr<Event> HTTPStatusEvent::clone() const {
    auto e = std::make_shared<HTTPStatusEvent>(*this);
    e->resetDispatchState();
    return e;
}

std::string HTTPStatusEvent::toString() const { return formatToString("HTTPStatusEvent", util::str("status=", status, " responseURL=", responseURL, " redirected=", redirected)); }

}  // namespace display
