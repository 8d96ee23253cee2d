#pragma once
// A request refused by policy (for example a scheme that is not allowed).

#include <cstdint>
#include <memory>
#include <string>

#include "display/ErrorEvent.h"

namespace display {

class SecurityErrorEvent : public ErrorEvent {
public:
    static constexpr const char* SECURITY_ERROR = "securityError";

    explicit SecurityErrorEvent(std::string type, bool bubbles = false, bool cancelable = false, std::string text = "", int errorID = 0);

    std::shared_ptr<Event> clone() const override;
    std::string toString() const override;
};

}  // namespace display
