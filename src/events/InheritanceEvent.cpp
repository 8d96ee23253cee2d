/*
 * Fixes the type to UPDATE and shares ownership of the object class, so a clone points at the same
 * one.
 */
#include "events/InheritanceEvent.h"

namespace events {

InheritanceEvent::InheritanceEvent(std::shared_ptr<core::EntityClass> entityClass, bool bubbles, bool cancelable)
    : display::Event(UPDATE, bubbles, cancelable), entityClass(std::move(entityClass)) {}

std::shared_ptr<display::Event> InheritanceEvent::clone() const { return std::make_shared<InheritanceEvent>(entityClass, get_bubbles(), get_cancelable()); }

}  // namespace events
