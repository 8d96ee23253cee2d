#pragma once
// The HTTP status of a finished request, sent before its completion event.

#include <cstdint>
#include <memory>
#include <string>

#include "display/Event.h"

namespace display {

class HTTPStatusEvent : public Event {
public:
    static constexpr const char* HTTP_STATUS = "httpStatus";
    static constexpr const char* HTTP_RESPONSE_STATUS = "httpResponseStatus";

    explicit HTTPStatusEvent(std::string type, bool bubbles = false, bool cancelable = false, int status = 0, bool redirected = false);

    int status = 0;
    std::string responseURL{};
    bool redirected = false;

    std::shared_ptr<Event> clone() const override;
    std::string toString() const override;
};

}  // namespace display
