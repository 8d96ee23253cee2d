/*
 * Builds, copies and prints events; a clone keeps type and flags but starts without the target,
 * phase or stop marks of an earlier dispatch.
 */
#include "display/Event.h"

#include "util/Numbers.h"

namespace display {

Event::Event(std::string type, bool bubbles, bool cancelable)
    : _type(std::move(type)), _bubbles(bubbles), _cancelable(cancelable) {}

Event::~Event() = default;

std::shared_ptr<Event> Event::clone() const {
    auto e = std::make_shared<Event>(*this);
    e->resetDispatchState();
    return e;
}

// Clears just what a dispatch writes. The phase returns to AT_TARGET, the value of a new event.
void Event::resetDispatchState() {
    _target.reset();
    _currentTarget.reset();
    _eventPhase = EventPhase::AT_TARGET;
    _stopped = _stoppedNow = _defaultPrevented = _dispatched = false;
}

std::string Event::formatToString(const std::string& className, const std::string& extra) const {
    return util::str("[", className, " type=\"", _type, "\" bubbles=", _bubbles, " cancelable=", _cancelable,
                     extra.empty() ? "" : " ", extra, "]");
}

std::string Event::toString() const { return formatToString("Event"); }

}  // namespace display
