/*
 * Builds the sound-loaded event; clone() passes on the same shared sound pointer.
 */
#include "events/AudioEvent.h"

namespace events {

AudioEvent::AudioEvent(std::shared_ptr<assets::VantSound> vSound)
    : display::Event(SOUND_LOADED), vSound(std::move(vSound)) {}

std::shared_ptr<display::Event> AudioEvent::clone() const { return std::make_shared<AudioEvent>(vSound); }

}  // namespace events
