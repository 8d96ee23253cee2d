/*
 * Sends get, set and delete requests for named values to one HTTP endpoint and turns the outcome
 * into a RESTClientEvent. The three operations differ only in the action and value they hand to
 * invoke, which builds the JSON body and starts the loader. The loader's complete, IO error and
 * security error events end in dispatchResult, which tells the client's listeners SUCCESS or
 * FAILURE. While a request runs, _inFlight makes the client own itself, because the loader's
 * listeners hold it weakly. Clients come from create, and cleanup ends their use.
 */
#include "server/CloudVarsClient.h"

#include "appstate/BuilderState.h"
#include "display/HTTPStatusEvent.h"
#include "display/IOErrorEvent.h"
#include "display/SecurityErrorEvent.h"
#include "display/URLLoader.h"
#include "display/URLRequest.h"
#include "game/World.h"
#include "server/RESTClientEvent.h"
#include "util/Json.h"
#include "util/Log.h"

namespace server {

std::string CloudVarsClient::CLOUD_VARS_URL;

// The listeners need a shared pointer to the client, which its constructor could not give, so the
// loader is wired here.
std::shared_ptr<CloudVarsClient> CloudVarsClient::create() {
    auto client = std::make_shared<CloudVarsClient>();
    client->loader = std::make_shared<display::URLLoader>();
    // Weak: the client holds its loader, the loader must not hold the client.
    client->loader->addEventListener(display::HTTPStatusEvent::HTTP_STATUS, client,
                                     &CloudVarsClient::httpStatusHandler, false, 0, true);
    client->loader->addEventListener(display::Event::COMPLETE, client, &CloudVarsClient::responseHandler, false, 0,
                                     true);
    client->loader->addEventListener(display::IOErrorEvent::IO_ERROR, client, &CloudVarsClient::ioErrorHandler, false,
                                     0, true);
    client->loader->addEventListener(display::SecurityErrorEvent::SECURITY_ERROR, client,
                                     &CloudVarsClient::securityErrorHandler, false, 0, true);
    LOG("new CloudVarsClient");
    return client;
}

void CloudVarsClient::getCloudVar(const std::string& key) { invoke(ACTIONS_GET, key, nullptr); }
void CloudVarsClient::setCloudVar(const std::string& key, const Json& value) { invoke(ACTIONS_SET, key, value); }
void CloudVarsClient::deleteCloudVar(const std::string& key) { invoke(ACTIONS_DEL, key, nullptr); }

std::string CloudVarsClient::requestBody(int32_t gid, const std::string& key, int32_t uid, const Json& value,
                                         const std::string& action) {
    Json record = Json::object();
    // Game 7 whose author is 42, setting "score" to 3, gives
    // {"gid":7,"key":"score","uid":42,"val":3,"action":"set"}. Get and delete carry a null val.
    record["gid"] = gid;
    record["key"] = key;
    record["uid"] = uid;
    record["val"] = value;
    record["action"] = action;
    return util::writeJson(record);
}

void CloudVarsClient::invoke(const std::string& action, const std::string& key, const Json& value) {
    LOG("CloudVarsClient invoke:", action);
    std::string body = requestBody(BuilderState::gameId, key, game::World::get_instance()->authorId, value, action);
    if (CLOUD_VARS_URL.empty()) {
        LOG("ERROR - cloud variables endpoint is not set, nothing sent");
        // Whoever asked waits for an answer: give the one an unreachable service gives.
        display::IOErrorEvent unreachable(display::IOErrorEvent::IO_ERROR, false, false, "no endpoint");
        // This reports FAILURE before invoke returns, so listeners must be attached before the
        // operation is called.
        ioErrorHandler(unreachable);
        return;
    }
    if (!loader) {
        LOG("ERROR - CloudVarsClient used after cleanup");
        return;
    }
    display::URLRequest request(CLOUD_VARS_URL);
    request.method = "POST";
    request.contentType = "application/json";
    request.data = body;
    // Set before load: a result reported inside load clears it, and setting it afterwards would
    // leave the client holding itself with nothing pending.
    _inFlight = std::static_pointer_cast<CloudVarsClient>(shared_from_this());
    loader->load(request);
    LOG("CloudVars data:", body);
    LOG("loading request:[URLRequest]");
}

// A request still pending gets no result event after this, as the handlers that would dispatch it
// are detached.
void CloudVarsClient::cleanup() {
    if (loader) {
        auto self = std::static_pointer_cast<CloudVarsClient>(shared_from_this());
        loader->removeEventListener(display::HTTPStatusEvent::HTTP_STATUS, self, &CloudVarsClient::httpStatusHandler);
        loader->removeEventListener(display::Event::COMPLETE, self, &CloudVarsClient::responseHandler);
        loader->removeEventListener(display::IOErrorEvent::IO_ERROR, self, &CloudVarsClient::ioErrorHandler);
        loader->removeEventListener(display::SecurityErrorEvent::SECURITY_ERROR, self,
                                    &CloudVarsClient::securityErrorHandler);
    }
    loader.reset();
    // Last, because this may be the reference that keeps the client alive.
    _inFlight.reset();
}

void CloudVarsClient::dispatchResult(const char* type, Json response) {
    // Once _inFlight is cleared nobody else may own the client, so this copy carries it through
    // the dispatch. Clearing comes first so that a listener which starts the next request from its
    // handler keeps the self-reference that request sets.
    auto keep = std::static_pointer_cast<CloudVarsClient>(shared_from_this());
    _inFlight.reset();
    RESTClientEvent event(type, std::move(response));
    dispatchEvent(event);
}

void CloudVarsClient::responseHandler(display::Event&) {
    LOG("got cloud vars response");
    std::string text = loader ? loader->data : std::string();
    if (!text.empty()) {
        if (verbose) LOG("response:", text);
    } else {
        LOG("Error: loader.data is NULL, sry :()");
    }
    LOG("[CloudVarsClient.responseHandler] SUCCESS");
    // The reply goes out as a JSON string, not a parsed value; an empty reply is still a SUCCESS,
    // with an empty string.
    dispatchResult(RESTClientEvent::SUCCESS, text);
}

void CloudVarsClient::ioErrorHandler(display::IOErrorEvent& event) {
    LOG("[CloudVarsClient.ioErrorHandler] IO Error for (", CLOUD_VARS_URL, "): ", event.text);
    std::string text = loader ? loader->data : std::string();
    // "json" stays null unless the loader holds text: a body of "busy" gives {"msg":"IO
    // Error","json":"busy"}.
    Json response = {{"msg", "IO Error"}, {"json", nullptr}};
    if (!text.empty()) {
        if (verbose) LOG(text);
        response["json"] = text;
    }
    dispatchResult(RESTClientEvent::FAILURE, std::move(response));
}

void CloudVarsClient::securityErrorHandler(display::SecurityErrorEvent& event) {
    LOG("[CloudVarsClient.SecurityErrorEvent] Security Error for (", CLOUD_VARS_URL, "): ", event.text);
    // No "json" member here, unlike an IO error, so listeners must look for it before reading it.
    dispatchResult(RESTClientEvent::FAILURE, Json{{"msg", "Security Error"}});
}

// Only logs: the status neither decides the result nor ends the request, which stays in flight
// until a complete or error event.
void CloudVarsClient::httpStatusHandler(display::HTTPStatusEvent& event) {
    LOG("[RESTClientEvent.httpStatusHandler] got HTTP status for(", CLOUD_VARS_URL, "): ", event.toString(), " / ",
        event.status);
}

}  // namespace server
