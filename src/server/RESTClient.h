#pragma once
// One conversation with the REST back end. A client is made for one resource
// (and optionally one record id); the caller registers for "RESTClientSuccess"
// and "RESTClientFailure", then calls invoke. While BuilderState::bundled is set, a
// packaged reply ("assets/" + MD5 of the URL + ".json") answers a GET at once, inside
// invoke; otherwise the request goes to the network and the result arrives on a
// later frame.
//
// The authentication token rides in the query, as the back end expects, but no
// log line, error text or cache name ever shows it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "display/EventDispatcher.h"
#include "server/PostData.h"
#include "server/Requests.h"
#include "server/RestUrl.h"

namespace display {
class URLLoader;
class Event;
class IOErrorEvent;
class SecurityErrorEvent;
class HTTPStatusEvent;
}  // namespace display

namespace server {

class RESTClient : public display::EventDispatcher {
public:
    std::string controller;
    // The URL of the request last sent to the network.
    std::optional<std::string> lastInvokedURL;
    // Logs the raw reply body (secrets removed) before parsing it.
    bool verbose = true;
    std::shared_ptr<display::URLLoader> loader;
    // The parameter record of the current request: null, a record, or a raw
    // path text/number.
    Json params = "";
    int32_t id = 0;

    // Clients are always shared: they hand themselves to their loader's events.
    static std::shared_ptr<RESTClient> create(std::string controller, int32_t id = 0);
    // A client for a catalogue request's resource and id.
    static std::shared_ptr<RESTClient> create(const Request& request);

    // The request URL for a method with the current params; nullopt when a raw
    // path parameter cannot be one path segment.
    std::optional<std::string> URL(const std::string& method) const;

    // Starts one request; always returns true. Results arrive as events.
    bool invoke(const std::string& method, Json params, std::optional<std::string> url = std::nullopt,
                std::shared_ptr<PostData> body = nullptr);
    // Sends a catalogue request (its method, parameters and body).
    bool invoke(const Request& request);

    // Detaches from the loader: a reply still in flight is no longer reported.
    void cleanup();

    void responseHandler(display::Event& event);
    void ioErrorHandler(display::IOErrorEvent& event);
    void securityErrorHandler(display::SecurityErrorEvent& event);
    void httpStatusHandler(display::HTTPStatusEvent& event);

    std::string className() const override { return "RESTClient"; }

    // The signed-in user's token (from the world's user record), if any.
    static std::optional<std::string> authToken();

    RESTClient(std::string controller, int32_t id);

private:
    void attach();
    void dispatchResult(const char* type, Json response);
    // Keeps the client alive while its request is in flight, so a caller may
    // start a request and drop the client.
    std::shared_ptr<RESTClient> _inFlight;
};

}  // namespace server
