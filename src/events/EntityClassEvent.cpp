/*
 * Takes its type from the caller, as one class serves several changes; clone() reads it back from
 * the base.
 */
#include "events/EntityClassEvent.h"

namespace events {

EntityClassEvent::EntityClassEvent(std::string type, bool bubbles, bool cancelable)
    : display::Event(std::move(type), bubbles, cancelable) {}

std::shared_ptr<display::Event> EntityClassEvent::clone() const { return std::make_shared<EntityClassEvent>(get_type(), get_bubbles(), get_cancelable()); }

}  // namespace events
