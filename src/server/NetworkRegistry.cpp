/*
 * Keeps the networked objects by id and the nodes whose values players share by uuid, and carries
 * those values between peers. An outgoing value names its node by its place in the sorted uuid
 * list; an incoming one has that place turned back into a uuid, its sender checked against the
 * object's owner, and is then stored and, in play mode, evaluated by the node. A second index,
 * from object to the nodes holding its values, must change together with the values themselves. It
 * also eases peers' pointers towards their last reported place and holds at most one waiting click
 * per peer.
 */
#include "server/NetworkRegistry.h"

#include <algorithm>

#include "appstate/BuilderState.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/IPhysics.h"
#include "display/Clock.h"
#include "game/World.h"
#include "logic/Node.h"
#include "logic/triggers/MouseClick.h"
#include "serial/Serializer.h"
#include "server/MultiplayerController.h"
#include "server/WordOwners.h"
#include "messages/PeerMsg.h"
#include "messages/PeerMsgSharedVal.h"
#include "util/Log.h"
#include "util/LogLimit.h"

namespace util {

std::shared_ptr<NetworkRegistry>& NetworkRegistry::slot() {
    static std::shared_ptr<NetworkRegistry> instance;
    return instance;
}

std::shared_ptr<NetworkRegistry> NetworkRegistry::get_instance() {
    auto& s = slot();
    if (!s) s = std::make_shared<NetworkRegistry>();
    return s;
}

void NetworkRegistry::resetInstance() {
    slot().reset();
    // These tables are reached through PeerTables and not owned by the instance, so dropping the
    // instance alone would leave their entries behind.
    server::PeerTables::get().clear(server::PeerTables::Owner::Registry);
    // The trigger's count of waiting clicks is the records': none now.
    logic::triggers::MouseClick::netClickEvents = 0;
}

NetworkRegistry::NetworkRegistry() : serializer(std::make_shared<serial::Serializer>()) {
    // A new registry has received nothing yet.
    server::PeerTables::get().clear(server::PeerTables::Owner::Registry);
}
NetworkRegistry::~NetworkRegistry() = default;

// --- networked objects ---

void NetworkRegistry::registerEntity(const EntityPtr& e) {
    if (!e) return;
    // An object already registered under this id is replaced, and from then on unregisterEntity no
    // longer takes the old one for the holder.
    entities.insert_or_assign(e->get_id(), e);
    if (e->physics) e->physics->registerCallbacks();
}

void NetworkRegistry::unregisterEntity(const EntityPtr& e) {
    if (!e) return;
    auto it = entities.find(e->get_id());
    // The id alone does not prove that this object is the registered one. Erasing by id only would
    // remove a newer object that has taken the same id, along with its values.
    if (it == entities.end() || it->second != e) {
        // Never registered (or another object holds the id): still off the
        // state lists, whose next state message would read it.
        clearSharing(e);
        // Skipped when another object holds the id; that object's entry and values stay untouched
        // too.
        if (e->physics && it == entities.end()) e->physics->unregisterCallbacks();
        return;
    }
    entities.erase(it);
    clearSharing(e);
    if (e->physics) e->physics->unregisterCallbacks();
    auto held = valueNodes.find(e->get_id());
    if (held == valueNodes.end()) return;
    // The set is moved out before its entry is erased, since the loop still needs it. It lists
    // just the nodes with a value for this object, so the other nodes are not searched. A value
    // left behind would pass to a later object given the same id.
    auto holding = std::move(held->second);
    valueNodes.erase(held);
    for (const auto& uuid : holding) {
        auto node = nodes.find(uuid);
        if (node == nodes.end()) continue;
        auto v = node->second.values.find(e->get_id());
        if (v == node->second.values.end()) continue;
        LOG("... clean up shared node value:", v->second);
        node->second.values.erase(v);
    }
}

// Moves a registered object to another id along with its shared values. Gives true without doing
// anything when the id is already its own, and false, with nothing changed, when the new id is
// taken or the object is not the registered holder of its old one.
bool NetworkRegistry::renameEntity(const EntityPtr& e, int32_t id) {
    if (!e) return false;
    const int32_t was = e->get_id();
    if (was == id) return true;
    if (entities.count(id)) return false;
    auto it = entities.find(was);
    if (it == entities.end() || it->second != e) return false;
    // The entry goes before set_id and comes back after it, so the map's key and the object's own
    // id agree again once both steps are done.
    entities.erase(it);
    e->set_id(id);
    entities.emplace(id, e);
    auto held = valueNodes.find(was);
    if (held == valueNodes.end()) return true;
    auto holding = std::move(held->second);
    valueNodes.erase(held);
    for (const auto& uuid : holding) {
        auto node = nodes.find(uuid);
        if (node == nodes.end()) continue;
        if (auto v = node->second.values.find(was); v != node->second.values.end()) {
            // The value is copied to the new id before the old entry is erased, because v refers
            // to that entry.
            node->second.values.emplace(id, v->second);
            node->second.values.erase(v);
        }
    }
    // The reverse index follows the values to the new id; otherwise unregisterEntity would later
    // find none to clean up.
    valueNodes.emplace(id, std::move(holding));
    return true;
}

bool NetworkRegistry::isRegistered(const EntityPtr& e) const { return e && entities.count(e->get_id()) > 0; }

void NetworkRegistry::clearSharing(const EntityPtr& e) {
    if (auto it = std::find(sharedEntities.begin(), sharedEntities.end(), e); it != sharedEntities.end())
        sharedEntities.erase(it);
    if (auto it = std::find(pawnEntities.begin(), pawnEntities.end(), e); it != pawnEntities.end())
        pawnEntities.erase(it);
}

void NetworkRegistry::setShared(const EntityPtr& e) {
    if (!e) return;
    LOG("register shared:", e->toString());
    // Leaving both lists first means an object is in at most one of them, and only once, however
    // often it is marked shared or as a pawn.
    clearSharing(e);
    sharedEntities.push_back(e);
}

void NetworkRegistry::setPawn(const EntityPtr& e) {
    if (!e) return;
    clearSharing(e);
    pawnEntities.push_back(e);
}

// --- shared-value nodes ---

void NetworkRegistry::registerNode(const std::string& uuid, const std::shared_ptr<logic::Node>& node,
                                   std::function<void(int32_t)>) {
    uuids.push_back(uuid);
    // A record registered again starts without values.
    if (auto old = nodes.find(uuid); old != nodes.end())
        for (const auto& [eid, value] : old->second.values)
            if (auto held = valueNodes.find(eid); held != valueNodes.end()) {
                // The new record replaces the old one's values, so the uuid is taken out of the
                // reverse index for each object that had one. A set left empty is dropped.
                held->second.erase(uuid);
                if (held->second.empty()) valueNodes.erase(held);
            }
    NodeInfo info;
    info.index = static_cast<int32_t>(uuids.size()) - 1;
    info.node = node;
    nodes.insert_or_assign(uuid, std::move(info));
    // Sorting renumbers the nodes, so an index can change with each registration: after "b" and
    // then "a" are registered, "a" has 0 and "b" has moved from 0 to 1.
    sortIds();
}

// Sorted order makes an index depend on which uuids are registered and not on the order they came
// in. That is what lets two peers with the same nodes name a node by number alone.
void NetworkRegistry::sortIds() {
    std::sort(uuids.begin(), uuids.end());
    for (size_t i = 0; i < uuids.size(); ++i) {
        auto it = nodes.find(uuids[i]);
        if (it != nodes.end()) it->second.index = static_cast<int32_t>(i);
    }
}

int32_t NetworkRegistry::idForNode(const std::string& uuid) const {
    auto it = nodes.find(uuid);
    if (it == nodes.end()) {
        LOG("ERROR: no node found for uuid:", uuid);
        return -1;
    }
    return it->second.index;
}

// A miss gives nullopt. When the node exists but has no value for the object, the whole tables are
// logged as well, so such a miss costs more the more there is registered.
std::optional<int32_t> NetworkRegistry::getNodeValue(const std::string& uuid, int32_t entityId) {
    auto it = nodes.find(uuid);
    if (it == nodes.end()) {
        LOG("ERROR: no node found for uuid:", uuid);
        return std::nullopt;
    }
    auto v = it->second.values.find(entityId);
    if (v != it->second.values.end()) return v->second;
    LOG("No value found for eid:", entityId, " in node:", uuid);
    dumpTables();
    return std::nullopt;
}

// Records the value here only: it sends nothing and does not evaluate the node.
void NetworkRegistry::updateNodeValue(int32_t entityId, const std::string& uuid, int32_t value) {
    auto it = nodes.find(uuid);
    if (it == nodes.end()) {
        LOG("ERROR - attempted to update unregistered node!:", uuid);
        return;
    }
    storeValue(uuid, it->second, entityId, value);
}

// The one place where a value is written: it keeps the reverse index in step and marks the node
// active, without which both sync methods would pass it over.
void NetworkRegistry::storeValue(const std::string& uuid, NodeInfo& info, int32_t entityId, int32_t value) {
    info.values[entityId] = value;
    info.active = true;
    valueNodes[entityId].insert(uuid);
}

std::shared_ptr<server::PeerMsg> NetworkRegistry::makeMessage(int32_t type,
                                                             const std::shared_ptr<serial::Serializable>& payload) {
    auto mp = game::World::get_instance()->multiplayer;
    // Without a multiplayer game there is no message, so callers must expect null. The message can
    // also come back without data, when there is no payload or no serializer.
    if (!mp) return nullptr;
    auto msg = server::MultiplayerController::newMsg(type);
    if (mp->serializer && payload) msg->data = mp->serializer->serialize(payload);
    return msg;
}

void NetworkRegistry::sendNodeValue(int32_t entityId, const std::string& uuid, int32_t value, bool send,
                                    const std::optional<std::string>& peerId) {
    auto it = nodes.find(uuid);
    if (it == nodes.end()) {
        LOG("ERROR - attempted to send unregistered node!:", uuid);
        return;
    }
    // Stored before the checks that may end the call, so the value is kept here even when it is
    // not to be sent or no game is running.
    storeValue(uuid, it->second, entityId, value);
    if (!send) return;
    auto mp = game::World::get_instance()->multiplayer;
    if (!mp) return;
    auto msg = server::MultiplayerController::newMsg(server::PeerMsg::SHARED_VAL);
    msg->data = serializer->serialize(std::make_shared<server::PeerMsgSharedVal>(entityId, idForNode(uuid), value));
    // A value meant for one peer goes reliably; one for all peers goes as an unreliable broadcast.
    if (peerId)
        mp->send(msg, *peerId, true);
    else
        mp->broadcast(msg, false);
}

void NetworkRegistry::handleSharedValueUpdate(const server::PeerMsgSharedVal& msg, std::optional<int32_t> eid,
                                              const std::optional<std::string>& sender) {
    handleSharedValueUpdate(msg.entity, msg.index, msg.value, eid, sender);
}

void NetworkRegistry::handleSharedValueUpdate(int32_t entity, int32_t index, int32_t value, std::optional<int32_t> eid,
                                              const std::optional<std::string>& sender) {
    // A given eid takes the place of the id in the message, for a caller that has already found
    // the local id of the sender's object.
    int32_t id = eid.value_or(entity);
    std::optional<std::string> uuid;
    NodeInfo* info = nullptr;
    // The index comes from a peer, so it is checked against both ends of the list. One out of
    // range leaves info null, and the update is dropped below, after the object has been looked
    // up.
    if (index >= 0 && static_cast<size_t>(index) < uuids.size()) {
        uuid = uuids[static_cast<size_t>(index)];
        auto it = nodes.find(*uuid);
        if (it != nodes.end()) info = &it->second;
    }
    auto found = entities.find(id);
    if (found == entities.end() || !found->second) {
        // A transient id that names no object here cannot be matched safely:
        // any other object of the class may be the wrong one. The id is a
        // peer's: it costs one line, not a dump of the tables, which would make
        // each such message cost as much as there are objects.
        LOG("ERROR - entity not found in shared value update for id:", id);
        return;
    }
    // A copy of the pointer, so the object stays alive through the evaluation even if that
    // unregisters it.
    auto target = found->second;
    if (!info) {
        LOG("ERROR - nodeInfo not found for uuid:", uuid.value_or("null"));
        return;
    }
    // An object a player owns (its player objects and what they carry, of
    // any class) takes that player's values alone; an update from an unknown
    // sender is refused.
    const bool owned = target->peerId || target->isMine;
    if (owned && (!sender || server::WordOwners::ownerOf(*target, *sender) != server::WordOwners::Owner::Sender)) {
        LOG("ERROR - shared value for a player object from a peer that does not own it, dropped. from:",
            sender.value_or("null"), " entity:", id);
        return;
    }
    // uuid is certain to be set here, since info is found only by way of it.
    storeValue(*uuid, *info, id, value);
    // While editing, the value is only recorded: the node's saved settings
    // are the author's, not the network's.
    if (BuilderState::mode == BuilderState::PLAY_MODE && info->node)
        info->node->evaluate(target, -1, static_cast<double>(value), std::nullopt, nullptr);
}

// Sends the active nodes' values for objects that belong to no other peer: the shared ones and
// this player's own. With a peer given they go to that peer alone, otherwise to all.
void NetworkRegistry::syncAllNodes(const std::optional<std::string>& peerId) {
    auto table = nodes;  // sending may log and dump, never change the tables; stay safe
    for (const auto& [uuid, info] : table) {
        if (!info.active) continue;
        for (const auto& [eid, value] : info.values) {
            auto it = entities.find(eid);
            if (it == entities.end() || !it->second) {
                LOG("ERROR - cannot find registered entity for SharedValue update:", eid);
                continue;
            }
            const auto& e = it->second;
            // Another player's objects are that player's to tell.
            if (!e->peerId) sendNodeValue(eid, uuid, value, true, peerId);
        }
    }
}

// The narrower form of syncAllNodes: only values of this player's own objects go out, and an
// object no longer registered is passed over without a log line.
void NetworkRegistry::syncMyNodes(const std::optional<std::string>& peerId) {
    // A copy is walked because sendNodeValue writes each value back into the live table.
    auto table = nodes;
    for (const auto& [uuid, info] : table) {
        if (!info.active) continue;
        for (const auto& [eid, value] : info.values) {
            auto it = entities.find(eid);
            if (it == entities.end() || !it->second) continue;
            if (it->second->isMine) sendNodeValue(eid, uuid, value, true, peerId);
        }
    }
}

// Drops the values of every object not in comingAlong, while the nodes stay registered. A node
// that still holds a value for an object coming along stays active; an empty set clears all
// values.
void NetworkRegistry::deactivateNodes(const std::set<int32_t>& comingAlong) {
    for (auto& [uuid, info] : nodes) {
        LOG("> DEACTIVATE shared node:", info.node ? info.node->toString() : std::string("null"));
        std::erase_if(info.values, [&](const auto& entry) { return !comingAlong.count(entry.first); });
        info.active = !info.values.empty();
    }
    // Pruned by the same test as the values, so the two still match.
    std::erase_if(valueNodes, [&](const auto& entry) { return !comingAlong.count(entry.first); });
}

// --- pointers and clicks ---

void NetworkRegistry::setNetMouseOut(int32_t x, int32_t y) {
    netMouseOut = math::Vector2D{static_cast<double>(x), static_cast<double>(y)};
    netMouseOutDirty = true;
}

void NetworkRegistry::setNetMouseIn(const std::string& peerId, int32_t x, int32_t y, int32_t sx, int32_t sy) {
    auto it = netMouseIn.find(peerId);
    if (it == netMouseIn.end()) {
        netMouseIn.emplace(peerId, NetMouseInfo(x, y, sx, sy));
        return;
    }
    auto& m = it->second;
    // Only the target moves here; the shown position follows in getNetMouseIn, so sparse messages
    // still give a smooth pointer.
    m.targetX = x;
    m.targetY = y;
    m.sx = sx;
    m.sy = sy;
    m.dirty = true;
}

// Reading also moves the pointer: each call covers half of the remaining way, so a distance of 64
// shrinks to 32, 16 and 8. Calling it more than once a frame makes the pointer faster. It gives
// null for a peer that has sent no position.
NetMouseInfo* NetworkRegistry::getNetMouseIn(const std::string& peerId) {
    auto it = netMouseIn.find(peerId);
    if (it == netMouseIn.end()) return nullptr;
    auto& m = it->second;
    m.x += (m.targetX - m.x) * 0.5;
    m.y += (m.targetY - m.y) * 0.5;
    double dx = m.targetX - m.x, dy = m.targetY - m.y;
    // Halving never quite arrives, so the pointer counts as settled once it is less than one unit
    // away on both axes.
    if (dx > -1 && dx < 1 && dy > -1 && dy < 1) m.dirty = false;
    return &m;
}

bool NetworkRegistry::isNetMouseInDirty() const {
    return std::any_of(netMouseIn.begin(), netMouseIn.end(), [](const auto& kv) { return kv.second.dirty; });
}

bool NetworkRegistry::isPeerNetMouseInDirty(const std::string& peerId) const {
    auto it = netMouseIn.find(peerId);
    return it != netMouseIn.end() && it->second.dirty;
}

void NetworkRegistry::setNetClickIn(const std::string& peerId, int32_t event, bool global, int32_t entityId) {
    LOG("process incoming mouse click from ", peerId, " - event:", event, " global:", global, " eid:", entityId);
    // A later click replaces the earlier one, so it is not counted again: the
    // count would otherwise stay above the clicks there are to take.
    if (auto old = netMouseClicks.find(peerId); old != netMouseClicks.end())
        clickLine.erase({old->second.frame, peerId});
    netMouseClicks.insert_or_assign(peerId, NetClick{entityId, global, event, game::World::frame});
    clickLine.emplace(game::World::frame, peerId);
    countClicks();
    LOG("NCE:", logic::triggers::MouseClick::netClickEvents);
}

void NetworkRegistry::takeNetClick(const std::string& peerId) {
    if (auto it = netMouseClicks.find(peerId); it != netMouseClicks.end()) {
        clickLine.erase({it->second.frame, peerId});
        netMouseClicks.erase(it);
    }
    countClicks();
}

// Drops clicks that no object took within CLICK_WAIT_FRAMES. Because clickLine is sorted by frame,
// only its two ends need looking at, and the fresh clicks between them are not walked.
void NetworkRegistry::dropStaleClicks() {
    if (netMouseClicks.empty()) {
        clickLine.clear();
        return;
    }
    int64_t now = game::World::frame;
    // A frame count that wrapped since (or was set back) is old as well: those
    // clicks sort last.
    auto stale = [&](int32_t frame) {
        // Worked out in 64 bits, so a frame far from the current one cannot overflow. With the
        // count back at 5, a click from frame 2000000000 has a negative age and is dropped.
        int64_t age = now - frame;
        return age < 0 || age >= CLICK_WAIT_FRAMES;
    };
    while (!clickLine.empty()) {
        auto entry = clickLine.begin();
        if (!stale(entry->first)) {
            // The oldest is still fresh, so only a click from a frame later than now can be stale,
            // and that one sorts last. When it is fresh too, so is everything between.
            entry = std::prev(clickLine.end());
            if (!stale(entry->first)) break;
        }
        auto [frame, peer] = *entry;
        clickLine.erase(entry);
        auto click = netMouseClicks.find(peer);
        // The line entry is already gone; the click itself is dropped only if it is still the one
        // from that frame.
        if (click == netMouseClicks.end() || click->second.frame != frame) continue;
        util::log::SourceScope scope(peer, display::Clock::getTimer());
        LOG("mouse click from ", peer, " on ", click->second.entityId, " taken by no object in ", CLICK_WAIT_FRAMES,
            " frames, dropped");
        netMouseClicks.erase(click);
    }
    countClicks();
}

// The trigger's counter is set from the map's size and not counted up and down, so it cannot drift
// from the clicks held. Whatever changes netMouseClicks must call this afterwards.
void NetworkRegistry::countClicks() const {
    logic::triggers::MouseClick::netClickEvents = static_cast<int32_t>(netMouseClicks.size());
}

// --- peers ---

void NetworkRegistry::releasePeer(const std::string& peerId) {
    // Clears the peer's pointer and waiting click only; its objects and their shared values are
    // not touched here.
    netMouseIn.erase(peerId);
    if (auto it = netMouseClicks.find(peerId); it != netMouseClicks.end()) {
        clickLine.erase({it->second.frame, peerId});
        netMouseClicks.erase(it);
        countClicks();
    }
}

// --- diagnostics ---

void NetworkRegistry::dumpEntities() {
    LOG("***** NetworkRegistry entities *****");
    for (const auto& [id, e] : entities) LOG("[", id, "] -> ", e ? e->toString() : std::string("null"));
}

void NetworkRegistry::dumpTables() {
    LOG("********* begin dump *********");
    LOG("*** ENTITIES ***");
    for (const auto& [id, e] : entities) {
        if (e && e->entityClass)
            LOG(id, " => ", e->entityClass->get_name().value_or("null"));
        else
            LOG(id, " => NULL entityClass");
    }
    LOG("*** UUID TABLE ***");
    for (size_t i = 0; i < uuids.size(); ++i) LOG("UUID:", uuids[i], " index:", i);
    LOG("*** NODE TABLE ***");
    for (const auto& [uuid, info] : nodes) {
        LOG("key:", uuid, " index:", info.index);
        for (const auto& [eid, v] : info.values) LOG("    ", eid, " -> ", v);
    }
    LOG("********* end dump *********");
}

}  // namespace util
