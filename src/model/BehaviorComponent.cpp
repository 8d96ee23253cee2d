/*
 * Turns a class's nodes and links into JSON, saves them through a REST client and asks the server
 * whether the held version is still current. Saving and version checking each keep their client in
 * a member until the success or failure handler cleans it up and drops it. A successful save
 * updates version and, the first time, id, and later requests are built with that id. The outcome
 * of a version check goes out as an event, even when the request fails. Undo and redo are passed
 * on to the history object.
 */
#include "model/BehaviorComponent.h"

#include <algorithm>

#include "core/EntityClass.h"
#include "core/Perms.h"
#include "events/VersionCheckEvent.h"
#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/components/Mailbox.h"
#include "model/BehaviorHistory.h"
#include "server/PostData.h"
#include "server/RESTClient.h"
#include "server/RESTClientEvent.h"
#include "ui/ConnectionAlert.h"
#include "util/Log.h"
#include "util/LooseJson.h"
#include "core/MailboxList.h"

namespace model {

BehaviorComponent::BehaviorComponent(std::weak_ptr<core::EntityClass> cls)
    : entityClass(std::move(cls)), history(std::make_shared<BehaviorHistory>(entityClass)) {}

BehaviorComponent::~BehaviorComponent() = default;

// The x position decides and y only breaks ties: (10, 50) comes before (20, 5), and (10, 5) before
// (10, 50). Equal positions give 0.
int32_t BehaviorComponent::triggerOrder(const logic::Node& a, const logic::Node& b) {
    if (a.evalPos.x > b.evalPos.x) return 1;
    if (a.evalPos.x < b.evalPos.x) return -1;
    if (a.evalPos.y > b.evalPos.y) return 1;
    if (a.evalPos.y < b.evalPos.y) return -1;
    return 0;
}

void BehaviorComponent::sortTriggers(core::EntityClass& cls) {
    if (cls.triggers.empty()) return;
    auto before = [](const auto& a, const auto& b) { return a && b && triggerOrder(*a, *b) < 0; };
    // The stable sort leaves triggers at equal positions in their existing order. The mailbox
    // lists use the same comparison, so they agree with the main list.
    std::stable_sort(cls.triggers.begin(), cls.triggers.end(), before);
    if (cls.mailboxes)
        for (auto& [name, list] : cls.mailboxes->boxMap) std::stable_sort(list.begin(), list.end(), before);
    // Rebuilt from zero so that bits of removed triggers do not linger. Each trigger with a filter
    // adds its bits: filters 1 and 4 give 5, and a trigger without one adds nothing.
    cls.collisionFilter = 0;
    for (const auto& node : cls.triggers)
        if (node)
            if (auto bits = node->collisionTriggerFilter()) cls.collisionFilter |= *bits;
}

BehaviorComponent::Json BehaviorComponent::envelope() const {
    Json nodeRecords = Json::array();
    Json linkRecords = Json::array();
    for (const auto& [link, _] : links) linkRecords.push_back(link->data());
    for (const auto& [node, _] : nodes) nodeRecords.push_back(node->data());
    return envelopeOf(std::move(nodeRecords), std::move(linkRecords));
}

BehaviorComponent::Json BehaviorComponent::envelopeOf(Json nodes, Json links) {
    Json behavior = Json::object();
    behavior["nodes"] = std::move(nodes);
    behavior["v"] = BEHAVIOR_VERSION;
    behavior["links"] = std::move(links);
    Json env = Json::object();
    env["behavior"] = std::move(behavior);
    return env;
}

BehaviorComponent::Json BehaviorComponent::saveFields(int32_t classId) const {
    Json fields = Json::object();
    fields["entity_class_id"] = classId;
    // The envelope is stored as JSON text inside a string field, not as a nested object; save
    // sends this same text.
    fields["data"] = envelope().dump();
    return fields;
}

// Returns the number of nodes sent, not whether the save succeeded, which only the handlers learn.
// A 0 can mean a missing permission or a behaviour without nodes.
int32_t BehaviorComponent::save(int32_t classId) {
    if (!core::Perms::get_canSave()) {
        LOG("no permission to update class, skipping...");
        return 0;
    }
    auto fields = saveFields(classId);
    const std::string text = fields["data"].get<std::string>();
    LOG("BEHAVIOR SAVE:", text);
    // Needs the component to be owned by a shared_ptr already; otherwise shared_from_this throws.
    auto me = std::static_pointer_cast<BehaviorComponent>(shared_from_this());
    saveRestClient = server::RESTClient::create("behavior", id);
    // Both listeners are attached before invoke, because a reply handled inside that call would
    // otherwise find nobody listening.
    saveRestClient->addEventListener(server::RESTClientEvent::FAILURE, me, &BehaviorComponent::saveFailure);
    // The typed pointer picks the event overload of saveHandler; the bare name would be ambiguous.
    void (BehaviorComponent::*onSaved)(server::RESTClientEvent&) = &BehaviorComponent::saveHandler;
    saveRestClient->addEventListener(server::RESTClientEvent::SUCCESS, me, onSaved);
    auto body = server::PostData::fromUrlVars({{"entity_class_id", util::str(classId)}, {"data", text}});
    const std::string method = saveMethod();
    LOG("Behavior save action:", method);
    ++saveCount;
    // Count first: a packaged reply is handled inside invoke.
    const auto sent = static_cast<int32_t>(nodes.size());
    saveRestClient->invoke(method, Json(), std::nullopt, body);
    return sent;
}

void BehaviorComponent::saveHandler(const Json& data) {
    // A reply that is not an object counts as version 0, which logs the error and keeps the held
    // version.
    int32_t v = data.is_object() ? util::loose::readInt(data, "version") : 0;
    if (v > 0) {
        version = v;
        LOG("Behavior save complete. new version:", version);
    } else {
        LOG("ERROR: Version not found on behavior update");
    }
    // A first save creates the behaviour; later saves must update that one.
    if (id <= 0 && data.is_object()) {
        int32_t newId = util::loose::readInt(data, "id");
        if (newId > 0) id = newId;
    }
}

void BehaviorComponent::saveHandler(server::RESTClientEvent& event) {
    saveHandler(event.response);
    if (saveRestClient) saveRestClient->cleanup();
    saveRestClient.reset();
}

void BehaviorComponent::saveFailure(server::RESTClientEvent&) {
    ui::ConnectionAlert::create("Unable to save behaviors!");
    if (saveRestClient) saveRestClient->cleanup();
    saveRestClient.reset();
}

void BehaviorComponent::checkVersion() {
    LOG("Checking behavior ", id, " to see if version is stale:", version);
    auto me = std::static_pointer_cast<BehaviorComponent>(shared_from_this());
    versionRestClient = server::RESTClient::create("behavior", id);
    void (BehaviorComponent::*onChecked)(server::RESTClientEvent&) = &BehaviorComponent::onVersionCheck;
    versionRestClient->addEventListener(server::RESTClientEvent::SUCCESS, me, onChecked);
    versionRestClient->addEventListener(server::RESTClientEvent::FAILURE, me, &BehaviorComponent::onVersionCheckFail);
    versionRestClient->invoke("version", Json());
}

void BehaviorComponent::onVersionCheck(const Json& data) {
    // A reply that is neither number nor boolean counts as 0, so a held version of 3 would be
    // reported as different.
    int32_t current = data.is_number() || data.is_boolean() ? util::loose::toInt(data) : 0;
    LOG("Behavior version check complete. old: ", version, " new:", current);
    events::VersionCheckEvent event(current != version);
    dispatchEvent(event);
}

void BehaviorComponent::onVersionCheck(server::RESTClientEvent& event) {
    // The client is dropped before the result is dispatched, so a listener that starts another
    // check does not have its new client reset here.
    if (versionRestClient) versionRestClient->cleanup();
    versionRestClient.reset();
    onVersionCheck(event.response);
}

void BehaviorComponent::onVersionCheckFail(server::RESTClientEvent&) {
    ui::ConnectionAlert::create("Unable to verify behavior version!");
    if (versionRestClient) versionRestClient->cleanup();
    versionRestClient.reset();
    // The waiting window builds its interface (or it would stay an empty frame
    // with no way out), and a save waiting for the answer lets go of it.
    events::VersionCheckEvent event(false);
    // The event's first argument is false here, as for a matching version, so listeners need this
    // flag to tell a failed check from a current one.
    event.failed = true;
    dispatchEvent(event);
}

void BehaviorComponent::addUpdate(const Json& record) { history->addUpdate(record); }
std::string BehaviorComponent::undo() { return history->undo(); }
std::string BehaviorComponent::redo() { return history->redo(); }

void BehaviorComponent::cleanup() {
    LOG("cleanup behaviorComponent:", id);
    // Works on a copy, which keeps the nodes alive and the loop valid even if a cleanup call
    // removes entries from the map. The links get the same treatment afterwards.
    std::vector<std::shared_ptr<logic::Node>> nodeSnapshot;
    for (const auto& [n, _] : nodes) nodeSnapshot.push_back(n);
    for (const auto& n : nodeSnapshot) n->cleanup();
    std::vector<std::shared_ptr<logic::Link>> linkSnapshot;
    for (const auto& [l, _] : links) linkSnapshot.push_back(l);
    for (const auto& l : linkSnapshot) l->cleanup();
    nodes.clear();
    links.clear();
}

}  // namespace model
