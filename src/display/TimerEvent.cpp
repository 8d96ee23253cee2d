/*
 * Builds, copies and prints the timer's events, adding no fields to those of Event.
 */
#include "display/TimerEvent.h"

#include "util/Numbers.h"

namespace display {

TimerEvent::TimerEvent(std::string type, bool bubbles, bool cancelable)
    : Event(std::move(type), bubbles, cancelable) {
}

// The copy does not keep the dispatch state of the event it came from.
std::shared_ptr<Event> TimerEvent::clone() const {
    auto e = std::make_shared<TimerEvent>(*this);
    e->resetDispatchState();
    return e;
}

std::string TimerEvent::toString() const { return formatToString("TimerEvent", ""); }

}  // namespace display
