/*
 * Takes its type from the caller to tell the two reloads apart; clone() repeats that type and both
 * flags.
 */
#include "events/ReloadDataEvent.h"

namespace events {

ReloadDataEvent::ReloadDataEvent(std::string type, bool bubbles, bool cancelable)
    : display::Event(std::move(type), bubbles, cancelable) {}

std::shared_ptr<display::Event> ReloadDataEvent::clone() const { return std::make_shared<ReloadDataEvent>(get_type(), get_bubbles(), get_cancelable()); }

}  // namespace events
