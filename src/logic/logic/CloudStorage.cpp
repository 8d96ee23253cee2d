/*
 * Turns signals at the node's inputs into cloud requests and sends the answers out again, spread
 * over several frames. evaluate() builds a Request and queues it under its object; trigger() takes
 * the newest one off that queue and sendReq() puts it in flight as pendingReq. The client's
 * events, reqOK() and reqFailed(), merely mark that request complete, and a later trigger() hands
 * it to completePendingRequest(), which emits the output signal. Queue, request in flight and last
 * send time are static, so all cloud nodes share one line, while the clients belong to one node,
 * one per object.
 */
#include "logic/logic/CloudStorage.h"

#include <cmath>

#include "appstate/BuilderState.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/Clock.h"
#include "display/URLLoader.h"
#include "logic/Link.h"
#include "logic/Port.h"
#include "logic/logic/Numeric.h"
#include "logic/logic/ValueCodec.h"
#include "server/CloudVarsClient.h"
#include "server/RESTClientEvent.h"
#include "ui/BehaviorWindow.h"
#include "util/LooseJson.h"
#include "util/Log.h"
#include "util/Numbers.h"

namespace logic::logic {

namespace {

Node::Json getCloudStorageKey(const Node& n) { return static_cast<const CloudStorage&>(n).get_storageKey(); }
// toText() may yield no text; set_storageKey() then stores an empty key.
void setCloudStorageKey(Node& n, const Node::Json& v) { static_cast<CloudStorage&>(n).set_storageKey(util::loose::toText(v)); }
Node::Json getCloudStorageType(const Node& n) { return static_cast<const CloudStorage&>(n).get_dataType(); }
void setCloudStorageType(Node& n, const Node::Json& v) { static_cast<CloudStorage&>(n).set_dataType(util::loose::toInt(v)); }

const Node::Setting cloudStorageSettings[] = {{"storageKey", &getCloudStorageKey, &setCloudStorageKey}, {"dataType", &getCloudStorageType, &setCloudStorageType}};

// Seconds on the display clock, the scale on which trigger() compares its time with lastSent and
// sentAt: 2500 ms gives 2.5, and a timer at 0 or below gives 0.0.
double nowSeconds() {
    const int64_t ms = display::Clock::getTimer();
    return ms >= 1 ? static_cast<double>(ms) / 1000.0 : 0.0;
}

const char* actionName(CloudAction a) {
    switch (a) {
        case CloudAction::SET: return "CloudAction.SET";
        case CloudAction::DEL: return "CloudAction.DEL";
        default: return "CloudAction.GET";
    }
}

// Compact JSON on one line. The replace handler substitutes invalid UTF-8, where the default
// handler would throw; answers can hold any bytes.
std::string dumpJson(const Node::Json& j) { return j.dump(-1, ' ', false, Node::Json::error_handler_t::replace); }

// A value's text form: a text as its characters, anything else as JSON.
std::string textForm(const std::optional<Node::Json>& v) {
    // A missing value and a JSON null both become the word null, so the result cannot be told from
    // the text "null".
    if (!v || v->is_null()) return "null";
    if (v->is_string()) return v->get<std::string>();
    if (v->is_number()) return util::numberToText(v->get<double>());
    return dumpJson(*v);
}

// Log form of a signal. A list appears as its length, so three items print as [3].
std::string signalText(const ::logic::Value& value, const ::logic::Text& text, const ::logic::List& list) {
    return util::str(" num:", value ? util::numberToText(*value) : std::string("null"), " str:",
                     text ? *text : std::string("null"), " list:", list ? util::str("[", list->size(), "]") : "null");
}

}  // namespace

bool CloudStorage::disconnected = false;
// Ordering by owner keeps a key's place after its object is gone, so expired entries can still be
// walked and erased. The weak key does not keep the object alive.
std::map<CloudStorage::EntityKey, std::deque<CloudStorage::RequestPtr>, std::owner_less<CloudStorage::EntityKey>>
    CloudStorage::requestQueue;
CloudStorage::RequestPtr CloudStorage::pendingReq;
double CloudStorage::lastSent = 0;
uint64_t CloudStorage::nextSeq = 0;

void CloudStorage::disconnect() { disconnected = true; }

// nextSeq is left alone, so sequence numbers keep rising across a restart and do not repeat.
void CloudStorage::resetStatics() {
    dropPending();
    disconnected = false;
    requestQueue.clear();
    lastSent = 0;
}

// Closes the transfer just for a request still waiting for its answer; a completed one has nothing
// left to stop. A caller that needs the request afterwards must hold its own pointer, since
// pendingReq is cleared here.
void CloudStorage::dropPending() {
    if (pendingReq && pendingReq->client && !pendingReq->complete && pendingReq->client->loader)
        pendingReq->client->loader->close();
    pendingReq.reset();
}

std::shared_ptr<CloudStorage> CloudStorage::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<CloudStorage>(cls);
    n->name = "Cloud";
    n->behaviorType = PATH;
    n->iconName = "upload_for_cloud.png";
    n->passIndices = {false, true, true, true};
    n->inputNames = {"name", "set", "get", "clear"};
    n->outputNames = {"set", "get", "clear", "fail"};
    const std::vector<int32_t> in = {Port::TEXT, Port::NUMBER, Port::NUMBER, Port::NUMBER};
    const std::vector<int32_t> out = {Port::NUMBER, Port::NUMBER, Port::NUMBER, Port::NUMBER};
    // The ports have to exist before the settings are read: set_dataType() retypes the ports it
    // finds and skips those that are not there, which would leave them as NUMBER.
    n->setup(record, 4, 4, &in, &out);
    resetOnToggleMode[n] = true;
    n->serializable(record, cloudStorageSettings);
    n->isTrigger = true;
    n->_active = true;
    // Covers a node whose record brings no key, so that it too shows and uses the default name.
    n->set_status(n->_storageKey);
    n->runtimeKey = n->_storageKey;
    // Called every frame while it has requests, but drawn as a plain node.
    n->skipTriggerRender = true;
    return n;
}

const std::string& CloudStorage::set_storageKey(const std::optional<std::string>& key) {
    _storageKey = key.value_or("");
    runtimeKey = _storageKey;
    set_status(_storageKey);
    return _storageKey;
}

// Types other than the four supported ones become NUMBER. The type applies to the "set" input and
// to the "set" and "get" outputs; "name", "get", "clear" and "fail" keep the types given in
// create(). Returns the type actually stored.
int32_t CloudStorage::set_dataType(int32_t type) {
    if (type != Port::TEXT && type != Port::NUMBER_LIST && type != Port::TEXT_LIST) type = Port::NUMBER;
    _dataType = type;
    if (inputs.size() > 1) inputs[1]->dataType = type;
    if (outputs.size() > 1) {
        outputs[0]->dataType = type;
        outputs[1]->dataType = type;
    }
    showTitle();
    portsChanged();
    return type;
}

// Cuts the links on the three ports whose type is about to change. Call it before set_dataType():
// it compares with the old _dataType, and once the new type is stored it would return at once and
// cut nothing.
void CloudStorage::invalidateLinks(int32_t newType) {
    if (newType == _dataType) return;
    std::vector<std::shared_ptr<Port>> ports;
    if (outputs.size() > 1) ports = {outputs[0], outputs[1]};
    if (inputs.size() > 1) ports.push_back(inputs[1]);
    for (const auto& port : ports) {
        auto links = port->links;  // cleanup edits the port's list
        for (const auto& link : links) link->cleanup();
    }
    portsChanged();
}

void CloudStorage::evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text,
                            const List& list) {
    // This also stops "name", so the runtime key stays as it was while updates are off. The return
    // comes before Node::evaluate(), hence no endProfile() here, unlike the returns below.
    if (disconnected && index != GET) {
        LOG("****************************************");
        LOG("Warning! Cloud updates are disconnected.");
        LOG("****************************************");
        return;
    }
    Node::evaluate(entity, index, value, text, list);
    LOG("evaluate CloudStorage - i:", index, signalText(value, text, list), " e:",
        entity ? entity->toString() : std::string("null"));
    if (index == NAME) {
        // Text wins over a number, and a signal with neither gives the key "null". An empty text
        // is replaced, so a runtime key set through this input is not empty.
        std::string key = text ? *text : value ? util::numberToText(*value) : std::string("null");
        if (key.empty()) key = "<null>";
        LOG("New runtime key:", key);
        runtimeKey = key;
        if (BuilderState::live && ui::BehaviorWindow::watching(entity)) set_status(key);
        endProfile();
        return;
    }
    if (!entity || index < SET || index > CLEAR) {
        endProfile();
        return;
    }
    auto request = std::make_shared<Request>();
    // The key is copied now, so a later "name" signal does not redirect requests already queued.
    request->key = runtimeKey;
    request->entity = entity;
    request->node = std::static_pointer_cast<CloudStorage>(shared_from_this());
    if (index == SET) {
        request->action = CloudAction::SET;
        // Just the part of the signal that matches _dataType is taken: a NUMBER node that receives
        // only a text finds nothing to save and is refused below. A list is kept as a list here
        // and encoded in sendReq().
        if (_dataType == Port::TEXT && text)
            request->val = *text;
        else if (_dataType == Port::NUMBER && value)
            request->val = ValueCodec::numberJson(*value);
        else if ((_dataType == Port::NUMBER_LIST || _dataType == Port::TEXT_LIST) && list)
            request->list = list;
        if (!request->val && !request->list) {
            LOG("ERROR! refusing to save missing value for ", runtimeKey);
            endProfile();
            return;
        }
        LOG("SET VALUE:", request->list ? dumpJson(ValueCodec::toJson(request->list)) : textForm(request->val));
    } else {
        request->action = index == GET ? CloudAction::GET : CloudAction::DEL;
    }
    // One client per object and node, created on first use. reqOK() and reqFailed() recognise a
    // request by its client, so the client must stay the same while a request is in flight.
    auto found = clients.find(entity);
    if (found != clients.end()) {
        LOG("use existing client...");
    } else {
        LOG("create NEW client...");
        // Clients of objects that are gone go first: nothing else releases them.
        for (auto it = clients.begin(); it != clients.end();) {
            if (it->first.expired()) {
                if (it->second) it->second->cleanup();
                it = clients.erase(it);
            } else {
                ++it;
            }
        }
        auto client = server::CloudVarsClient::create();
        addHandlers(client);
        clients[entity] = client;
        // Cleaning a spawned object up tells its nodes (onDespawn), which ends
        // its request in flight instead of leaving it to time out.
        if (entity->get_id() < 0 && entity->nodeRefs) entity->nodeRefs->push_back(shared_from_this());
    }
    auto& queue = requestQueue[entity];
    // Checked before the push, so a queue holds at most QUEUE_LIMIT requests: with 10 waiting, the
    // front one goes and the new one becomes the tenth. The front is the oldest, as trigger()
    // takes from the back.
    if (queue.size() >= QUEUE_LIMIT) {
        LOG("Warning: CloudMessage queue too long, discard oldest request...");
        queue.pop_front();
    }
    queue.push_back(request);
    endProfile();
}

void CloudStorage::addHandlers(const std::shared_ptr<server::CloudVarsClient>& client) {
    auto self = std::static_pointer_cast<CloudStorage>(shared_from_this());
    // Weak: a client must not keep its node alive.
    client->addEventListener(server::RESTClientEvent::FAILURE, self, &CloudStorage::reqFailed, false, 0, true);
    client->addEventListener(server::RESTClientEvent::SUCCESS, self, &CloudStorage::reqOK, false, 0, true);
}

// Per-frame step for one object: settles the request in flight if it belongs to this object and
// node, then may send the next. The time passed in must run on the clock of nowSeconds(). Every
// way out calls endProfile() to match startProfile().
void CloudStorage::trigger(const EntityPtr& entity, double time) {
    startProfile();
    auto self = std::static_pointer_cast<CloudStorage>(shared_from_this());
    if (pendingReq) {
        RequestPtr req = pendingReq;
        // Both must match: the queue is shared by the nodes of an object, and one node serves many
        // objects. Only the owner may complete the request, since the answer has to leave through
        // its outputs.
        const bool mine = req->entity.lock() == entity && req->node.lock() == self;
        const double age = time - req->sentAt;
        if (!mine) {
            // Its owner stopped ticking (paused, gone): end it a moment after
            // its owner would have, so that traffic goes on.
            if (age > AGE_LIMIT + 1.0) {
                LOG("ERROR! CloudMessage timeout, moving on...");
                dropPending();
            }
            endProfile();
            return;
        }
        if (!req->complete) {
            if (age <= AGE_LIMIT) {
                endProfile();
                return;
            }
            LOG("ERROR! CloudMessage timeout, moving on...");
            // The order matters. dropPending() closes the transfer only while complete is still
            // false, and it clears pendingReq, which completePendingRequest() reads; so the
            // request is marked afterwards and put back to leave through "fail".
            dropPending();
            req->success = false;
            req->complete = true;
            pendingReq = req;
            completePendingRequest();
            endProfile();
            return;
        }
        // Answered, but picked up too late, for instance after a pause: the request ends without
        // any output signal. The code below may then send the next one in this same call.
        if (age > AGE_LIMIT) {
            LOG("ERROR! CloudMessage timeout, moving on...");
            pendingReq.reset();
        } else {
            LOG("finish up pending req...");
            completePendingRequest();
        }
    }
    // Sent at 12.0 s, the next request waits until the time is past 15.0 s. With lastSent at 0,
    // nothing is sent in the first 3 s either.
    if (!pendingReq && time - lastSent > SEND_INTERVAL) {
        auto it = requestQueue.find(entity);
        // Requests of several nodes on one object lie in one queue, and just the node that made
        // the newest may take it. The others wait until theirs is at the back.
        if (it != requestQueue.end() && !it->second.empty() && it->second.back()->node.lock() == self) {
            RequestPtr req = it->second.back();
            it->second.pop_back();
            sendReq(req);
        }
    }
    endProfile();
}

void CloudStorage::sendReq(const RequestPtr& request) {
    LOG("send request...");
    auto entity = request->entity.lock();
    auto found = entity ? clients.find(entity) : clients.end();
    if (found == clients.end() || !found->second) {
        // Returns before pendingReq is set, so a request without a client does not hold up the
        // line.
        LOG("Warning: Cannot send request from null client!");
        return;
    }
    auto client = found->second;
    request->client = client;
    request->seq = ++nextSeq;
    // Everything is recorded before the client is called, so that an answer arriving during the
    // call would already find its request.
    pendingReq = request;
    lastSent = nowSeconds();
    request->sentAt = lastSent;
    switch (request->action) {
        case CloudAction::DEL: client->deleteCloudVar(request->key); break;
        case CloudAction::GET: client->getCloudVar(request->key); break;
        case CloudAction::SET:
            client->setCloudVar(request->key, request->list ? ValueCodec::toJson(request->list)
                                                            : request->val.value_or(Json()));
            break;
    }
}

void CloudStorage::reqOK(server::RESTClientEvent& event) {
    // A text answer is kept as it came and other JSON is written out as text, so val holds a
    // string either way. The limit of 500 characters affects the log alone.
    const std::string answer = event.response.is_string() ? event.response.get<std::string>() : dumpJson(event.response);
    LOG("pending request OK:", answer.substr(0, 500));
    auto client = event.targetAs<server::CloudVarsClient>();
    // Only the request in flight on this client is answered: an answer that
    // arrives for anything else (ended, dropped) is not applied.
    if (!pendingReq || pendingReq->complete || !client || pendingReq->client != client) {
        LOG("ERROR! Wow, this is bad - can't find successful request");
        return;
    }
    // The answer takes the place of the value sent. The list has to go, because
    // completePendingRequest() prefers it to val.
    pendingReq->val = answer;
    pendingReq->list.reset();
    pendingReq->success = true;
    pendingReq->complete = true;
}

void CloudStorage::reqFailed(server::RESTClientEvent& event) {
    LOG("ERROR! CloudMessage failed.");
    auto client = event.targetAs<server::CloudVarsClient>();
    if (!pendingReq || pendingReq->complete || !client || pendingReq->client != client) {
        LOG("ERROR! Wow, this is bad - can't find broken request");
        return;
    }
    pendingReq->success = false;
    pendingReq->complete = true;
}

// Emits the result of the finished request. Nothing is sent out if its object no longer exists.
void CloudStorage::completePendingRequest() {
    RequestPtr req = pendingReq;
    // Cleared before the outputs run, so nodes downstream find no request in flight and this one
    // cannot be completed twice.
    pendingReq.reset();
    if (!req) return;
    auto entity = req->entity.lock();
    if (!entity) return;
    // A successful SET leaves through output 0, GET through 1 and DEL through 2; any failure goes
    // to 3 instead.
    int32_t out = req->action == CloudAction::GET ? OUT_GET : req->action == CloudAction::DEL ? OUT_CLEAR : OUT_SET;
    if (!req->success) out = OUT_FAIL;
    std::optional<std::string> s;
    if (req->list)
        s = dumpJson(ValueCodec::toJson(req->list));
    else if (req->val)
        s = textForm(req->val);
    LOG("completePendingRequest - eval idx:", out, " val:", s ? s->substr(0, 500) : std::string("null"), " seq:",
        req->seq);
    // The text is read according to the node's current _dataType, not the type at the time of the
    // request. A failed SET still holds the value it tried to store, while a failed GET or DEL has
    // no text.
    auto r = ValueCodec::cloudAnswer(_dataType, s);
    evaluateOutputs(entity, out, r.value, r.text, r.list);
}

void CloudStorage::validate() {
    if (disconnected) errorMessage = "Cloud updates were disabled by opening the editor.";
}

// Empties the queues of objects that are gone or may be reset; others keep theirs. Clients stay
// for reuse, and lastSent stays so that a reset does not shorten the sending interval.
void CloudStorage::reset(bool) {
    LOG("** cloud storage reset **");
    for (auto it = requestQueue.begin(); it != requestQueue.end();) {
        auto e = it->first.lock();
        if (!e || e->get_canReset()) {
            LOG("-- clean up entity request queue:", e ? e->toString() : std::string("(gone)"));
            it = requestQueue.erase(it);
        } else {
            ++it;
        }
    }
    // The request in flight is shared, so it ends here whichever node or object it belongs to.
    dropPending();
    runtimeKey = _storageKey;
    set_status(_storageKey);
}

// Drops what is still queued for the object, from all its cloud nodes. A request already in flight
// runs on.
void CloudStorage::resetEntity(const EntityPtr& entity) {
    auto it = requestQueue.find(entity);
    if (it == requestQueue.end()) return;
    LOG("-- clean up entity request queue:", entity ? entity->toString() : std::string("null"));
    requestQueue.erase(it);
}

// Reached for spawned objects through the nodeRefs entry made in evaluate(). Ends the object's
// queue, its request in flight and this node's client for it.
void CloudStorage::onDespawn(const EntityPtr& entity) {
    requestQueue.erase(entity);
    if (pendingReq && pendingReq->entity.lock() == entity) dropPending();
    auto it = clients.find(entity);
    if (it != clients.end()) {
        it->second->cleanup();
        clients.erase(it);
    }
}

// The cleanedUp test lets the node's own part run once even if cleanup is called again. A request
// in flight is dropped only if this node made it.
void CloudStorage::cleanup(Json* removedNodes, Json* removedLinks) {
    if (!cleanedUp) {
        if (pendingReq && pendingReq->node.lock().get() == this) dropPending();
        for (auto& [key, client] : clients) client->cleanup();
        clients.clear();
    }
    Node::cleanup(removedNodes, removedLinks);
}

// The pending request and the queues cover the whole program; the clients listed are this node's
// own.
void CloudStorage::debugDump() const {
    LOG("==== CLOUD STORAGE DUMP ====");
    LOG("pending:", pendingReq ? util::str(actionName(pendingReq->action), " key:", pendingReq->key, " seq:",
                                           pendingReq->seq)
                               : std::string("null"));
    for (const auto& [key, queue] : requestQueue) {
        auto e = key.lock();
        auto cls = e ? e->entityClass : nullptr;
        LOG(">> entity '", cls ? cls->get_name().value_or("") : std::string("?"), "' queue length:", queue.size());
    }
    LOG("--- Clients ---");
    for (const auto& [key, client] : clients) {
        auto e = key.lock();
        LOG(">> entity ", e ? e->toString() : std::string("(gone)"), " client:", client ? "CloudVarsClient" : "null");
    }
}

}  // namespace logic::logic
