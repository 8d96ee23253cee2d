/*
 * An event with two flags beside its type, both writable after construction and false unless the
 * caller passes them.
 */
#pragma once
// The stage entered or left full screen.

#include <cstdint>
#include <memory>
#include <string>

#include "display/Event.h"

namespace display {

class FullScreenEvent : public Event {
public:
    static constexpr const char* FULL_SCREEN = "fullScreen";
    static constexpr const char* FULL_SCREEN_INTERACTIVE_ACCEPTED = "fullScreenInteractiveAccepted";

    explicit FullScreenEvent(std::string type, bool bubbles = false, bool cancelable = false, bool fullScreen = false, bool interactive = false);

    bool fullScreen = false;
    bool interactive = false;

    // Returns a FullScreenEvent behind the base pointer, so both flags survive the copy.
    std::shared_ptr<Event> clone() const override;
    std::string toString() const override;
};

}  // namespace display
