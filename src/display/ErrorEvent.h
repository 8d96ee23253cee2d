#pragma once
// A failure with a message text and a numeric id.

#include <cstdint>
#include <memory>
#include <string>

#include "display/TextEvent.h"

namespace display {

class ErrorEvent : public TextEvent {
public:
    static constexpr const char* ERROR = "error";

    explicit ErrorEvent(std::string type, bool bubbles = false, bool cancelable = false, std::string text = "", int errorID = 0);

    int errorID = 0;

    std::shared_ptr<Event> clone() const override;
    std::string toString() const override;
};

}  // namespace display
