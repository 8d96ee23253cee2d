/*
 * Passes the caller's type and flags to the base event; clone() copies the std::any payload along
 * with them.
 */
#include "events/BuilderEvent.h"

namespace events {

BuilderEvent::BuilderEvent(std::string type, std::any data, bool bubbles, bool cancelable)
    : display::Event(std::move(type), bubbles, cancelable), data(std::move(data)) {}

std::shared_ptr<display::Event> BuilderEvent::clone() const { return std::make_shared<BuilderEvent>(get_type(), data, get_bubbles(), get_cancelable()); }

}  // namespace events
