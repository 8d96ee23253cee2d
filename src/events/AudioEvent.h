/*
 * Declares a fixed-type event that carries its sound by shared pointer, so the original and its
 * clones refer to one sound.
 */
#pragma once
// A sound's data has loaded.

#include <memory>
#include <string>

#include "display/Event.h"

namespace assets {
class VantSound;
}

namespace events {

class AudioEvent : public display::Event {
public:
    static constexpr const char* SOUND_LOADED = "SoundLoaded";

    std::shared_ptr<assets::VantSound> vSound;

    explicit AudioEvent(std::shared_ptr<assets::VantSound> vSound);

    std::shared_ptr<display::Event> clone() const override;
};

}  // namespace events
