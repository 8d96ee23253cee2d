#pragma once
// Reads, stores and deletes named values in the cloud-variables service: each
// operation is one JSON POST {"gid","key","uid","val","action"} to the service's
// endpoint, and the reply text comes back unparsed in a RESTClientEvent. Values
// are kept per game and per game author.

#include <cstdint>
#include <memory>
#include <string>

#include "display/EventDispatcher.h"
#include "server/RestUrl.h"

namespace display {
class URLLoader;
class Event;
class IOErrorEvent;
class SecurityErrorEvent;
class HTTPStatusEvent;
}  // namespace display

namespace server {

class CloudVarsClient : public display::EventDispatcher {
public:
    // The service's endpoint; a setting, empty by default (then nothing is sent).
    static std::string CLOUD_VARS_URL;
    static constexpr const char* ACTIONS_GET = "get";
    static constexpr const char* ACTIONS_SET = "set";
    static constexpr const char* ACTIONS_DEL = "delete";

    bool verbose = true;
    std::shared_ptr<display::URLLoader> loader;

    static std::shared_ptr<CloudVarsClient> create();

    void getCloudVar(const std::string& key);
    void setCloudVar(const std::string& key, const Json& value);
    void deleteCloudVar(const std::string& key);
    void invoke(const std::string& action, const std::string& key, const Json& value);
    void cleanup();

    // The compact JSON body of one operation, members in the service's order.
    static std::string requestBody(int32_t gid, const std::string& key, int32_t uid, const Json& value,
                                   const std::string& action);

    void responseHandler(display::Event& event);
    void ioErrorHandler(display::IOErrorEvent& event);
    void securityErrorHandler(display::SecurityErrorEvent& event);
    void httpStatusHandler(display::HTTPStatusEvent& event);

    std::string className() const override { return "CloudVarsClient"; }

private:
    void dispatchResult(const char* type, Json response);
    std::shared_ptr<CloudVarsClient> _inFlight;
};

}  // namespace server
