/*
 * Fixes the type to DESPAWNED and shares ownership of the entity, so a clone refers to the same
 * one.
 */
#include "events/DespawnEvent.h"

namespace events {

DespawnEvent::DespawnEvent(std::shared_ptr<core::Entity> entity, bool bubbles, bool cancelable)
    : display::Event(DESPAWNED, bubbles, cancelable), entity(std::move(entity)) {}

std::shared_ptr<display::Event> DespawnEvent::clone() const { return std::make_shared<DespawnEvent>(entity, get_bubbles(), get_cancelable()); }

}  // namespace events
