/*
 * Adds two byte counts to Event and overrides clone and toString, so code holding only an Event
 * pointer keeps them.
 */
#pragma once
// Bytes loaded so far out of the total.

#include <cstdint>
#include <memory>
#include <string>

#include "display/Event.h"

namespace display {

class ProgressEvent : public Event {
public:
    static constexpr const char* PROGRESS = "progress";
    static constexpr const char* SOCKET_DATA = "socketData";

    // bytesTotal defaults to 0, so check it before dividing to get a fraction.
    explicit ProgressEvent(std::string type, bool bubbles = false, bool cancelable = false, double bytesLoaded = 0, double bytesTotal = 0);

    double bytesLoaded = 0;
    double bytesTotal = 0;

    std::shared_ptr<Event> clone() const override;
    std::string toString() const override;
};

}  // namespace display
