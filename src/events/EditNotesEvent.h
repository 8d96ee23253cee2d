#pragma once
// A node property panel's notes were opened, closed or resized.

#include <memory>
#include <string>

#include "display/Event.h"

namespace events {

class EditNotesEvent : public display::Event {
public:
    static constexpr const char* EDIT_NOTES = "editNodes";

    explicit EditNotesEvent(bool bubbles = false, bool cancelable = false);

    std::shared_ptr<display::Event> clone() const override;
};

}  // namespace events
