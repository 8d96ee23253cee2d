/*
 * Declares an ErrorEvent subclass that adds no data, just a class of its own for handlers to match
 * and overrides that preserve it.
 */
#pragma once
// A load or transfer failed.

#include <cstdint>
#include <memory>
#include <string>

#include "display/ErrorEvent.h"

namespace display {

class IOErrorEvent : public ErrorEvent {
public:
    static constexpr const char* IO_ERROR = "ioError";

    explicit IOErrorEvent(std::string type, bool bubbles = false, bool cancelable = false, std::string text = "", int errorID = 0);

    std::shared_ptr<Event> clone() const override;
    std::string toString() const override;
};

}  // namespace display
