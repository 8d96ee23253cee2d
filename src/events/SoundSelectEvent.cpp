/*
 * Fixes the type to SOUND_SELECTED. The constructor takes name before URL, the reverse of the
 * field order, and clone() follows it.
 */
#include "events/SoundSelectEvent.h"

namespace events {

SoundSelectEvent::SoundSelectEvent(std::string soundName, std::string soundURL)
    : display::Event(SOUND_SELECTED), soundURL(std::move(soundURL)), soundName(std::move(soundName)) {}

std::shared_ptr<display::Event> SoundSelectEvent::clone() const { return std::make_shared<SoundSelectEvent>(soundName, soundURL); }

}  // namespace events
