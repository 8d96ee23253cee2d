#pragma once
// An event carrying text (typed text, a link, an error message).

#include <cstdint>
#include <memory>
#include <string>

#include "display/Event.h"

namespace display {

class TextEvent : public Event {
public:
    static constexpr const char* TEXT_INPUT = "textInput";
    static constexpr const char* LINK = "link";

    explicit TextEvent(std::string type, bool bubbles = false, bool cancelable = false, std::string text = "");

    std::string text{};

    std::shared_ptr<Event> clone() const override;
    std::string toString() const override;
};

}  // namespace display
