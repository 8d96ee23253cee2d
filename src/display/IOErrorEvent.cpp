/*
 * Passes construction on to ErrorEvent and copies the event as its own class, so a Listener whose
 * handler takes IOErrorEvent still accepts the clone.
 */
#include "display/IOErrorEvent.h"

#include "util/Numbers.h"

namespace display {

IOErrorEvent::IOErrorEvent(std::string type, bool bubbles, bool cancelable, std::string text, int errorID)
    : ErrorEvent(std::move(type), bubbles, cancelable, std::move(text), errorID) {
}

std::shared_ptr<Event> IOErrorEvent::clone() const {
    auto e = std::make_shared<IOErrorEvent>(*this);
    e->resetDispatchState();
    return e;
}

std::string IOErrorEvent::toString() const { return formatToString("IOErrorEvent", ""); }

}  // namespace display
