#pragma once
// Sent by Timer on every tick and when its repeat count is reached.

#include <cstdint>
#include <memory>
#include <string>

#include "display/Event.h"

namespace display {

class TimerEvent : public Event {
public:
    static constexpr const char* TIMER = "timer";
    static constexpr const char* TIMER_COMPLETE = "timerComplete";

    explicit TimerEvent(std::string type, bool bubbles = false, bool cancelable = false);

    std::shared_ptr<Event> clone() const override;
    std::string toString() const override;
};

}  // namespace display
