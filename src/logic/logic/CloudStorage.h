#pragma once
// The cloud node: keeps named values on the cloud-variables service. "set"
// stores the signal's value under the node's variable name, "get" fetches it,
// "clear" deletes it and "name" changes the name used from then on (for every
// object of the class; not saved).
//
// Requests are queued per placed object (at most 10, the oldest dropped) and
// paced for the whole program: at most one in flight, and one sent at most
// every 3 s, the newest of an object first. The node is a trigger: its
// per-frame call sends queued requests and finishes answered ones, and the
// answer leaves through the action's output, or "fail".
//
// Each request carries a sequence number and an answer is applied only to the
// request it answers. A request ends within 10 s of being sent: an answer
// finished later is dropped, and one without an answer by then is abandoned
// (its transfer closed) and ends in "fail". A request whose object or node is
// cleaned up is dropped, so one lost answer never blocks cloud traffic.
// Answers are outside input: any text is read without harm.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "logic/Node.h"

namespace server {
class CloudVarsClient;
class RESTClientEvent;
}  // namespace server

namespace logic::logic {

enum class CloudAction : int32_t { SET = 0, GET = 1, DEL = 2 };

class CloudStorage : public Node {
public:
    static constexpr const char* PATH = "logic.logic.CloudStorage";
    static constexpr double SEND_INTERVAL = 3.0;  // seconds between two sends
    static constexpr size_t QUEUE_LIMIT = 10;     // requests queued per object
    static constexpr double AGE_LIMIT = 10.0;     // seconds a request may take
    static constexpr int32_t NAME = 0, SET = 1, GET = 2, CLEAR = 3;
    static constexpr int32_t OUT_SET = 0, OUT_GET = 1, OUT_CLEAR = 2, OUT_FAIL = 3;

    struct Request {
        uint64_t seq = 0;  // 0 until sent
        bool success = false;
        std::string key;
        // The value to set (lists are encoded when sent), or the answer text.
        std::optional<Json> val;
        ::logic::List list;
        std::weak_ptr<core::Entity> entity;
        CloudAction action = CloudAction::GET;
        std::weak_ptr<CloudStorage> node;
        double sentAt = 0;
        bool complete = false;
        std::shared_ptr<server::CloudVarsClient> client;
    };
    using RequestPtr = std::shared_ptr<Request>;
    using EntityKey = std::weak_ptr<core::Entity>;

    // Shared by every cloud node of the program.
    static bool disconnected;
    static std::map<EntityKey, std::deque<RequestPtr>, std::owner_less<EntityKey>> requestQueue;
    static RequestPtr pendingReq;
    static double lastSent;

    // Switches cloud writes off for the rest of the run ("get" still works).
    static void disconnect();
    // Back to the start of a run (tests).
    static void resetStatics();

    using Node::Node;
    static std::shared_ptr<CloudStorage> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    std::string runtimeKey = "My Cloud Value";
    std::map<EntityKey, std::shared_ptr<server::CloudVarsClient>, std::owner_less<EntityKey>> clients;

    const std::string& get_storageKey() const { return _storageKey; }
    const std::string& set_storageKey(const std::optional<std::string>& key);
    int32_t get_dataType() const { return _dataType; }
    int32_t set_dataType(int32_t type);
    void invalidateLinks(int32_t newType);

    void evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text,
                  const List& list = nullptr) override;
    void trigger(const EntityPtr& entity, double time) override;
    void sendReq(const RequestPtr& request);
    void completePendingRequest();
    void reqOK(server::RESTClientEvent& event);
    void reqFailed(server::RESTClientEvent& event);
    void addHandlers(const std::shared_ptr<server::CloudVarsClient>& client);
    void validate() override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;
    void onDespawn(const EntityPtr& entity) override;
    void cleanup(Json* removedNodes = nullptr, Json* removedLinks = nullptr) override;
    void debugDump() const;

private:
    // Ends the request in flight without an answer: its transfer is closed so
    // that a late answer can never land on a later request.
    static void dropPending();
    static uint64_t nextSeq;
    std::string _storageKey = "My Cloud Value";
    int32_t _dataType = 2;
};

}  // namespace logic::logic
