#pragma once
// The result of one back-end request: the parsed reply on success, a record
// {msg[, json]} on failure.

#include <memory>
#include <string>

#include "display/Event.h"
#include "server/RestUrl.h"

namespace server {

class RESTClientEvent : public display::Event {
public:
    static constexpr const char* SUCCESS = "RESTClientSuccess";
    static constexpr const char* FAILURE = "RESTClientFailure";
    // Declared for listeners; never dispatched.
    static constexpr const char* PROGRESS = "RESTClientProgress";

    Json response;

    RESTClientEvent(std::string type, Json response, bool bubbles = false, bool cancelable = false);

    std::shared_ptr<display::Event> clone() const override;
};

}  // namespace server
