#pragma once
// A sound was picked in the sound picker: its name and where it plays from.

#include <memory>
#include <string>

#include "display/Event.h"

namespace events {

class SoundSelectEvent : public display::Event {
public:
    static constexpr const char* SOUND_SELECTED = "SoundSelected";

    std::string soundURL;
    std::string soundName;

    SoundSelectEvent(std::string soundName, std::string soundURL);

    std::shared_ptr<display::Event> clone() const override;
};

}  // namespace events
