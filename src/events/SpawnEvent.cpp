/*
 * Fixes the type to SPAWNED and shares ownership of the entity, so a clone refers to the same one.
 */
#include "events/SpawnEvent.h"

namespace events {

SpawnEvent::SpawnEvent(std::shared_ptr<core::Entity> entity, bool bubbles, bool cancelable)
    : display::Event(SPAWNED, bubbles, cancelable), entity(std::move(entity)) {}

std::shared_ptr<display::Event> SpawnEvent::clone() const { return std::make_shared<SpawnEvent>(entity, get_bubbles(), get_cancelable()); }

}  // namespace events
