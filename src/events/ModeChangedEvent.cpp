/*
 * Fixes the type and has no payload, so clone() builds a fresh event.
 */
#include "events/ModeChangedEvent.h"

namespace events {

ModeChangedEvent::ModeChangedEvent()
    : display::Event(MODE_CHANGED) {}

std::shared_ptr<display::Event> ModeChangedEvent::clone() const { return std::make_shared<ModeChangedEvent>(); }

}  // namespace events
