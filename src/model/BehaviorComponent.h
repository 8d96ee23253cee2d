#pragma once
// The behaviour set of one object class: its nodes and links, the saved
// behaviour it came from (id, version), trigger order, saving, the version
// check and the class's edit history.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "display/EventDispatcher.h"

namespace core {
class EntityClass;
}
namespace logic {
class Link;
class Node;
}  // namespace logic

namespace server {
class RESTClient;
class RESTClientEvent;
}  // namespace server

namespace model {

class BehaviorHistory;

class BehaviorComponent : public display::EventDispatcher {
public:
    using Json = nlohmann::ordered_json;

    static constexpr const char* BEHAVIOR_VERSION = "2";

    explicit BehaviorComponent(std::weak_ptr<core::EntityClass> entityClass);
    ~BehaviorComponent() override;

    std::weak_ptr<core::EntityClass> entityClass;
    int32_t id = 0;
    int32_t version = 0;
    bool runWhenPaused = false;
    std::map<std::shared_ptr<logic::Node>, bool> nodes;
    std::map<std::shared_ptr<logic::Link>, bool> links;
    std::vector<std::string> globalTags;
    std::vector<std::string> customProps;
    std::shared_ptr<BehaviorHistory> history;
    // Requests in flight, null when none.
    std::shared_ptr<server::RESTClient> versionRestClient;
    std::shared_ptr<server::RESTClient> saveRestClient;
    // Counts calls of save that sent something.
    int32_t saveCount = 0;

    void sortTriggers(core::EntityClass& entityClass);
    static int32_t triggerOrder(const logic::Node& a, const logic::Node& b);

    // {"behavior": {"nodes", "v", "links"}} of the whole set.
    Json envelope() const;
    // The same record of any node and link records (a copied selection, a bundle's contents).
    static Json envelopeOf(Json nodes, Json links);
    // The form fields of a save: "entity_class_id" and "data".
    Json saveFields(int32_t classId) const;
    // "update" once the behaviour has a back-end id, else "new".
    std::string saveMethod() const { return id > 0 ? "update" : "new"; }
    // Returns the number of node records sent; 0 when saving is refused.
    int32_t save(int32_t classId);
    // The save reply's data: takes the new version, and the id of a first save.
    void saveHandler(const Json& data);
    void saveHandler(server::RESTClientEvent& event);
    void saveFailure(server::RESTClientEvent& event);
    void checkVersion();
    // The version reply's data; dispatches "VersionCheckComplete".
    void onVersionCheck(const Json& data);
    void onVersionCheck(server::RESTClientEvent& event);
    void onVersionCheckFail(server::RESTClientEvent& event);

    void addUpdate(const Json& record);
    std::string undo();
    std::string redo();
    void cleanup();

    std::string className() const override { return "BehaviorComponent"; }
};

}  // namespace model
