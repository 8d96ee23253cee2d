#pragma once
// The application switched between play and edit modes.

#include <memory>
#include <string>

#include "display/Event.h"

namespace events {

class ModeChangedEvent : public display::Event {
public:
    static constexpr const char* MODE_CHANGED = "modeChanged";

    ModeChangedEvent();

    std::shared_ptr<display::Event> clone() const override;
};

}  // namespace events
