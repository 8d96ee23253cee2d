/*
 * Sends back-end requests and reports their results as events. A request enters through invoke,
 * which stores the parameters, builds the URL, and then either answers from a packaged reply or
 * hands a URLRequest to the loader. The loader's complete, I/O error and security error events
 * reach handlers that turn them into SUCCESS or FAILURE through dispatchResult. The client holds a
 * reference to itself from the send until that dispatch or cleanup. Listeners must be registered
 * before invoke, because refusals and packaged replies are dispatched inside the call.
 */
#include "server/RESTClient.h"

#include "appstate/BuilderState.h"
#include "appstate/Config.h"
#include "display/Assets.h"
#include "display/ByteArray.h"
#include "display/HTTPStatusEvent.h"
#include "display/IOErrorEvent.h"
#include "display/SecurityErrorEvent.h"
#include "display/URLLoader.h"
#include "display/URLRequest.h"
#include "game/World.h"
#include "model/User.h"
#include "server/RESTClientEvent.h"
#include "util/Codec.h"
#include "util/Json.h"
#include "util/Log.h"
#include "util/Redact.h"

namespace server {

namespace {

// Callers add further keys when they know more, such as "json" for an error body or "file" for a
// packaged reply.
Json failure(const char* msg) { return Json{{"msg", msg}}; }

}  // namespace

RESTClient::RESTClient(std::string controller_, int32_t id_) : controller(std::move(controller_)), id(id_) {}

// attach needs shared_from_this, which works only once a shared_ptr owns the object, so it cannot
// run in the constructor. A client built without create starts with no loader.
std::shared_ptr<RESTClient> RESTClient::create(std::string controller, int32_t id) {
    auto client = std::make_shared<RESTClient>(std::move(controller), id);
    client->attach();
    LOG("new RESTClient: ", client->controller, "/", client->id);
    return client;
}

std::shared_ptr<RESTClient> RESTClient::create(const Request& request) { return create(request.resource, request.id); }

void RESTClient::attach() {
    loader = std::make_shared<display::URLLoader>();
    auto self = std::static_pointer_cast<RESTClient>(shared_from_this());
    // Weak: the loader must not keep its client alive (the client holds the loader).
    loader->addEventListener(display::HTTPStatusEvent::HTTP_STATUS, self, &RESTClient::httpStatusHandler, false, 0, true);
    loader->addEventListener(display::Event::COMPLETE, self, &RESTClient::responseHandler, false, 0, true);
    loader->addEventListener(display::IOErrorEvent::IO_ERROR, self, &RESTClient::ioErrorHandler, false, 0, true);
    loader->addEventListener(display::SecurityErrorEvent::SECURITY_ERROR, self, &RESTClient::securityErrorHandler,
                             false, 0, true);
}

std::optional<std::string> RESTClient::authToken() {
    auto world = game::World::get_instance();
    if (!world->user) return std::nullopt;
    return world->user->authToken;
}

// Reads the params member, so invoke has to store the new parameters before calling this. The
// token is looked up afresh on each call.
std::optional<std::string> RESTClient::URL(const std::string& method) const {
    return restUrl(util::Config::getKey(util::Config::SERVICES), controller, id, method, params, authToken());
}

// Without a Bytes or Form body the pointer stays null, which lets a packaged reply answer the
// request. valueText turns each form value into text, and the field order is kept.
bool RESTClient::invoke(const Request& request) {
    std::shared_ptr<PostData> body;
    if (request.body == Request::Body::Bytes) {
        body = PostData::fromBytes(request.bytes);
    } else if (request.body == Request::Body::Form) {
        std::vector<std::pair<std::string, std::string>> vars;
        for (const auto& [name, value] : request.form) vars.emplace_back(name, valueText(value));
        body = PostData::fromUrlVars(std::move(vars));
    }
    return invoke(request.method, request.params, std::nullopt, std::move(body));
}

bool RESTClient::invoke(const std::string& method, Json params_, std::optional<std::string> url,
                        std::shared_ptr<PostData> body) {
    // A packaged answer runs listeners inside this call; they may drop us.
    auto keep = std::static_pointer_cast<RESTClient>(shared_from_this());
    LOG("Invoke:", method);
    params = std::move(params_);
    auto built = URL(method);
    if (!built) {
        LOG("ERROR - refused request ", controller, "/", method, ": its key is not one path segment");
        dispatchResult(RESTClientEvent::FAILURE, failure("Security Error"));
        return true;
    }

    // Only reads are answered from the package: a packaged reply for a write
    // (a sign-in, a save) would report success for what was never sent.
    if (BuilderState::bundled && !body) {
        std::string assetId = packagedReplyId(*built);
        // The id is "assets/", 32 digest characters and ".json", so skipping 7 and taking 32
        // leaves just the digest for the logs.
        std::string digest = assetId.substr(7, 32);
        LOG("check cache for key:", digest, " URL:", util::redactToken(*built));
        if (display::Assets::exists(assetId, display::AssetType::TEXT)) {
            LOG("REST CACHE HIT:", digest);
            std::string text = display::Assets::getText(assetId).value_or("");
            auto parsed = util::parseJsonLimited(text);
            if (!parsed) {
                LOG("Error: [RESTClient.invoke] packaged reply is not JSON or nests too deep:", assetId);
                // No network was involved: the failure names the local file.
                Json response = failure("Bad JSON from REST service");
                response["file"] = display::Assets::getPath(assetId);
                dispatchResult(RESTClientEvent::FAILURE, std::move(response));
                return true;
            }
            dispatchResult(RESTClientEvent::SUCCESS, std::move(*parsed));
            return true;
        }
        LOG("REST CACHE MISS:", digest, ".json => null");
    }

    // An explicit url replaces only the address sent to the network; the built one has already
    // been used for the packaged lookup.
    lastInvokedURL = url ? *url : *built;
    LOG("[RESTClient.invoke] ", util::redactToken(*lastInvokedURL));
    // cleanup drops the loader, so a later network request ends here without dispatching an event.
    if (!loader) {
        LOG("ERROR - RESTClient used after cleanup: ", controller, "/", method);
        return true;
    }
    display::URLRequest request(*lastInvokedURL);
    if (body) {
        LOG("POST data found - binary:", body->isBinary);
        request.method = "POST";
        if (body->isBinary) {
            display::ByteArray bytes(body->bytes);
            LOG("posting ByteArray:", bytes.toString());
            request.contentType = "application/octet-stream";
            request.data = std::move(bytes);
        } else {
            std::string form = body->formText();
            LOG("posting URLVariables:", util::redactForm(form));
            request.contentType = "application/x-www-form-urlencoded";
            request.data = std::move(form);  // already encoded, in the caller's order
        }
    }
    // Set before load, so that a result dispatched during load can clear it; set afterwards, it
    // would leave the client owning itself.
    _inFlight = keep;
    loader->load(request);
    LOG("loading request:[URLRequest]");
    return true;
}

void RESTClient::cleanup() {
    params = nullptr;
    if (loader) {
        auto self = std::static_pointer_cast<RESTClient>(shared_from_this());
        // Each removal mirrors one registration in attach; a listener added there needs its
        // counterpart here.
        loader->removeEventListener(display::HTTPStatusEvent::HTTP_STATUS, self, &RESTClient::httpStatusHandler);
        loader->removeEventListener(display::Event::COMPLETE, self, &RESTClient::responseHandler);
        loader->removeEventListener(display::IOErrorEvent::IO_ERROR, self, &RESTClient::ioErrorHandler);
        loader->removeEventListener(display::SecurityErrorEvent::SECURITY_ERROR, self,
                                    &RESTClient::securityErrorHandler);
    }
    loader.reset();
    // Kept last, because it may release the final reference to this client, after which no member
    // may be touched.
    _inFlight.reset();
}

void RESTClient::dispatchResult(const char* type, Json response) {
    auto keep = std::static_pointer_cast<RESTClient>(shared_from_this());
    // Cleared before the listeners run: one of them may invoke again, and clearing afterwards
    // would wipe the reference that protects the new request. keep holds the client until the
    // dispatch returns.
    _inFlight.reset();
    RESTClientEvent event(type, std::move(response));
    dispatchEvent(event);
}

void RESTClient::responseHandler(display::Event&) {
    LOG("got rest response");
    std::string text = loader ? loader->data : std::string();
    // An empty reply still counts as success and reaches listeners as {}, not null; only text that
    // fails to parse becomes a failure.
    Json result = Json::object();
    if (!text.empty()) {
        if (verbose) LOG(util::redactJson(text));
        auto parsed = util::parseJsonLimited(text);
        if (parsed) {
            result = std::move(*parsed);
        } else {
            LOG("Error: [RESTClient.responseHandler] Could not parse JSON response from server:",
                util::redactJson(text));
            dispatchResult(RESTClientEvent::FAILURE, failure("Bad JSON from REST service"));
            return;
        }
    } else {
        LOG("Error: loader.data is NULL, sry :()");
    }
    LOG("[RESTClient.responseHandler] SUCCESS");
    dispatchResult(RESTClientEvent::SUCCESS, std::move(result));
}

void RESTClient::ioErrorHandler(display::IOErrorEvent& event) {
    std::string url = lastInvokedURL.value_or("null");
    LOG("[RESTClient.ioErrorHandler] IO Error for (", util::redactToken(url), "): ", util::redactToken(event.text));
    std::string text = loader ? loader->data : std::string();
    // Stays null when the error reply is empty or does not parse, so "json" is always present. A
    // body of {"code":5} gives {"msg":"IO Error","json":{"code":5}}.
    Json json = nullptr;
    if (!text.empty()) {
        if (verbose) LOG(util::redactJson(text));
        if (auto parsed = util::parseJsonLimited(text)) json = std::move(*parsed);
    }
    Json response = failure("IO Error");
    response["json"] = std::move(json);
    dispatchResult(RESTClientEvent::FAILURE, std::move(response));
}

void RESTClient::securityErrorHandler(display::SecurityErrorEvent& event) {
    LOG("[RESTClient.SecurityErrorEvent] Security Error for (", util::redactToken(lastInvokedURL.value_or("null")),
        "): ", util::redactToken(event.text));
    dispatchResult(RESTClientEvent::FAILURE, failure("Security Error"));
}

// Only logs: a status does not end the request, so _inFlight is left as it is.
void RESTClient::httpStatusHandler(display::HTTPStatusEvent& event) {
    LOG("[RESTClientEvent.httpStatusHandler] got HTTP status for(", util::redactToken(lastInvokedURL.value_or("null")),
        "): ", event.toString(), " / ", event.status);
}

}  // namespace server
