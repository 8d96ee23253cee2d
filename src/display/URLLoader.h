#pragma once
// Fetches one address and keeps the reply. Events arrive on the frame loop,
// never inside load(): "httpStatus" first, then exactly one of "complete",
// "ioError" (also for an HTTP status of 400 or more; `data` keeps the reply
// body) or "securityError" (an address the network policy refuses). The network
// engine keeps the loader alive until its request ends, so a loader nobody
// holds still delivers its events. Create it with make_shared.

#include <cstdint>
#include <memory>
#include <string>

#include "display/EventDispatcher.h"
#include "display/URLLoaderDataFormat.h"
#include "display/URLRequest.h"
#include "display/URLVariables.h"

namespace display {

class URLLoader : public EventDispatcher {
public:
    URLLoader() = default;
    ~URLLoader() override;

    // Starts the request (a running one is abandoned first).
    void load(const URLRequest& request);
    // Abandons the running request: no more events.
    void close();

    // The reply body (also for error statuses).
    std::string data;
    // With the "variables" format, the reply parsed as form variables.
    URLVariables variables;
    std::string dataFormat = URLLoaderDataFormat::TEXT;
    size_t bytesLoaded = 0;
    size_t bytesTotal = 0;
    int status = 0;

    std::string className() const override { return "URLLoader"; }

private:
    uint64_t _transfer = 0;
};

}  // namespace display
