/*
 * Holds what the peers of a multiplayer game share: entities with their role, the pointers and
 * clicks of other players, and nodes with one value per entity. A node travels as an index, its
 * place in the sorted uuid list; sendNodeValue sends that index and handleSharedValueUpdate looks
 * it up again, so peers must have registered the same uuids before they exchange values. Values
 * stored without being sent mark their node active, and syncNodes can send them later.
 */
#include "util/NetworkRegistry.h"

#include <algorithm>

#include "app/Builder.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "game/Level.h"
#include "game/World.h"
#include "logic/Node.h"
#include "logic/triggers/MouseClick.h"
#include "server/MultiplayerController.h"
#include "server/PeerMsg.h"
#include "server/PeerMsgSharedVal.h"
#include "util/Log.h"

namespace util {

std::shared_ptr<NetworkRegistry>& NetworkRegistry::slot() {
    static std::shared_ptr<NetworkRegistry> instance;
    return instance;
}

// After resetInstance the next call makes a new, empty registry, while holders of the old pointer
// keep the old one.
std::shared_ptr<NetworkRegistry> NetworkRegistry::get_instance() {
    auto& s = slot();
    if (!s) s = std::make_shared<NetworkRegistry>();
    return s;
}

void NetworkRegistry::resetInstance() { slot().reset(); }

// insert_or_assign also overwrites, so registering an entity again turns a pawn or shared one back
// into a plain registered one.
void NetworkRegistry::registerEntity(const std::shared_ptr<core::Entity>& entity) {
    entities.insert_or_assign(entity, Role::Registered);
}

void NetworkRegistry::unregisterEntity(const std::shared_ptr<core::Entity>& entity) { entities.erase(entity); }

void NetworkRegistry::setPawn(const std::shared_ptr<core::Entity>& entity) { entities.insert_or_assign(entity, Role::Pawn); }

void NetworkRegistry::setShared(const std::shared_ptr<core::Entity>& entity) {
    entities.insert_or_assign(entity, Role::Shared);
}

// Keeps only the newest click of each peer, while netClickEvents counts every one.
void NetworkRegistry::setNetClickIn(const std::string& peerId, int32_t event, bool global, int32_t entityId) {
    LOG("process incoming mouse click from ", peerId, " - event:", event, " global:", global, " eid:", entityId);
    netMouseClicks.insert_or_assign(peerId, NetClick{entityId, global, event});
    ++logic::triggers::MouseClick::netClickEvents;
    LOG("NCE:", logic::triggers::MouseClick::netClickEvents);
}

void NetworkRegistry::setNetMouseOut(int32_t x, int32_t y) {
    netMouseOutX = x;
    netMouseOutY = y;
    netMouseOutDirty = true;
}

// For a known peer only the target moves; getNetMouseIn brings the eased position after it.
void NetworkRegistry::setNetMouseIn(const std::string& peerId, double x, double y, int32_t sx, int32_t sy) {
    auto it = netMouseIn.find(peerId);
    if (it != netMouseIn.end()) {
        it->second.targetX = x;
        it->second.targetY = y;
        it->second.sx = sx;
        it->second.sy = sy;
        it->second.dirty = true;
        return;
    }
    netMouseIn[peerId] = NetMouseInfo{x, y, sx, sy, x, y, true};
}

bool NetworkRegistry::isNetMouseInDirty() const {
    return std::any_of(netMouseIn.begin(), netMouseIn.end(), [](const auto& kv) { return kv.second.dirty; });
}

bool NetworkRegistry::isPeerNetMouseInDirty(const std::string& peerId) const {
    auto it = netMouseIn.find(peerId);
    return it != netMouseIn.end() && it->second.dirty;
}

// Not a plain lookup: each call moves the position half of the remaining way, so the call rate
// sets the speed. From 0 towards 100 it gives 50, 75, 87.5 and so on; the seventh call leaves
// 0.78, and once both axes are under one dirty is cleared.
NetMouseInfo* NetworkRegistry::getNetMouseIn(const std::string& peerId) {
    auto it = netMouseIn.find(peerId);
    if (it == netMouseIn.end()) return nullptr;
    auto& m = it->second;
    m.x += (m.targetX - m.x) / 2;
    m.y += (m.targetY - m.y) / 2;
    double dx = m.targetX - m.x;
    double dy = m.targetY - m.y;
    if (dx > -1 && dx < 1 && dy > -1 && dy < 1) m.dirty = false;
    return &m;
}

// Registering a known uuid keeps its one list entry but replaces its NodeInfo, which drops the
// stored values. The node has to be in the table before sortIds runs, or it gets no index.
void NetworkRegistry::registerNode(const std::string& uuid, const std::shared_ptr<logic::Node>& node,
                                   std::function<void(int32_t)> setStartVal) {
    if (std::find(uuids.begin(), uuids.end(), uuid) == uuids.end()) uuids.push_back(uuid);
    NodeInfo info;
    info.node = node;
    info.setStartVal = std::move(setStartVal);
    nodes.insert_or_assign(uuid, std::move(info));
    sortIds();
}

// Sorting makes the index independent of the order of registration. It also shifts: with "b" at 0,
// registering "a" moves "b" to 1, so an index must not be kept across registrations.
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

void NetworkRegistry::updateNodeValue(int32_t entityId, const std::string& uuid, int32_t value) {
    auto it = nodes.find(uuid);
    if (it == nodes.end()) {
        LOG("ERROR - attempted to update unregistered node!:", uuid);
        return;
    }
    it->second.values[entityId] = value;
    it->second.active = true;
}

// Gives null without a multiplayer session, uses level 0 without a level, and leaves data unset
// when the serializer or the payload is missing.
std::shared_ptr<server::PeerMsg> NetworkRegistry::makeMessage(int32_t type,
                                                             const std::shared_ptr<serial::Serializable>& payload) {
    auto world = game::World::get_instance();
    auto mp = world->multiplayer;
    if (!mp) return nullptr;
    auto level = world->currentLevel;
    auto msg = std::make_shared<server::PeerMsg>(type, level ? level->id : 0);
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
    // Stored before the checks on sending, so a value set offline or with send off can still go
    // out with a later sync.
    it->second.values[entityId] = value;
    it->second.active = true;
    if (!send) return;
    auto mp = game::World::get_instance()->multiplayer;
    if (!mp) return;
    auto msg = makeMessage(server::PeerMsg::SHARED_VAL,
                           std::make_shared<server::PeerMsgSharedVal>(entityId, it->second.index, value));
    if (peerId)
        mp->send(msg, *peerId, true);
    else
        mp->broadcast(msg, false);
}

std::shared_ptr<core::Entity> NetworkRegistry::entityById(int32_t id) const {
    for (const auto& [e, _] : entities)
        if (e && e->get_id() == id) return e;
    return nullptr;
}

void NetworkRegistry::handleSharedValueUpdate(int32_t entity, int32_t index, int32_t value,
                                              std::optional<int32_t> localId,
                                              const std::optional<std::string>& senderPeerId) {
    // A local id given by the caller wins over the entity id that came with the update.
    int32_t id = localId.value_or(entity);
    NodeInfo* info = nullptr;
    std::string uuid;
    // An index outside the list leaves info null and uuid empty, so the update ends in one of the
    // errors below instead of reading past the list.
    if (index >= 0 && static_cast<size_t>(index) < uuids.size()) {
        uuid = uuids[index];
        auto it = nodes.find(uuid);
        if (it != nodes.end()) info = &it->second;
    }
    auto target = entityById(id);
    // A negative id that matches nothing falls back to the first entity whose class is the node's
    // own.
    if (!target && id < 0 && info) {
        LOG("WARN - update node in non-networked entity. may not be the object expected!");
        auto nodeClass = info->node ? info->node->entityClass.lock() : nullptr;
        for (const auto& [e, _] : entities) {
            LOG("check entity:", e ? e->toString() : "null");
            if (e && nodeClass && e->entityClass == nodeClass) {
                target = e;
                LOG("OK, found an entity to apply update to:", e->toString());
                break;
            }
        }
        if (!target) {
            LOG("ERROR - cannot find entity to map to transient ID");
            return;
        }
    }
    if (!target) {
        LOG("ERROR - entity not found in shared value update for id:", id);
        for (const auto& u : uuids) LOG("  node:", u);
        for (const auto& [e, _] : entities) LOG("  entity:", e ? e->toString() : "null");
        return;
    }
    if (!info) {
        LOG("ERROR - nodeInfo not found for uuid:", uuid);
        return;
    }
    // Only the owner of a player object may change its values.
    if (senderPeerId && target->get_isPawn() && target->peerId != senderPeerId) {
        LOG("ERROR - shared value for a player object from a peer that does not own it, dropped. from:",
            *senderPeerId, " entity:", target->get_id());
        return;
    }
    // Filed under the id of the entity found, not the received one, so syncNodes can look it up
    // again.
    info->values[target->get_id()] = value;
    info->active = true;
    // In play mode the node is evaluated with the value; in other modes the value goes to the
    // setStartVal callback, if there is one.
    if (Builder::mode == Builder::PLAY_MODE) {
        if (info->node) info->node->evaluate(target, -1, static_cast<double>(value), std::nullopt, nullptr);
    } else if (info->setStartVal) {
        info->setStartVal(value);
    }
}

void NetworkRegistry::syncNodes(const std::optional<std::string>& peerId, bool mineOnly) {
    // Copies: sending may not change the tables, but stay safe.
    auto ids = uuids;
    for (const auto& uuid : ids) {
        auto it = nodes.find(uuid);
        if (it == nodes.end() || !it->second.active) continue;
        auto values = it->second.values;
        for (const auto& [eid, value] : values) {
            auto e = entityById(eid);
            if (!e) {
                LOG("ERROR - cannot find registered entity for SharedValue update:", eid);
                continue;
            }
            bool mine = e->get_isPawn() && e->isMine;
            // With mineOnly just this player's own pawn passes. Otherwise every non-pawn and the
            // own pawn pass. Pawns of others never do, since a receiver drops pawn values from a
            // peer that does not own the pawn.
            if (mineOnly ? mine : (!e->get_isPawn() || mine)) sendNodeValue(eid, uuid, value, true, peerId);
        }
    }
}

void NetworkRegistry::syncAllNodes(const std::optional<std::string>& peerId) { syncNodes(peerId, false); }

void NetworkRegistry::syncMyNodes() { syncNodes(std::nullopt, true); }

// Nodes stay registered and keep their index; clearing active keeps syncNodes from sending them
// until a new value is stored.
void NetworkRegistry::deactivateNodes() {
    for (auto& [uuid, info] : nodes) {
        LOG("> DEACTIVATE shared node:", uuid);
        info.active = false;
        info.values.clear();
    }
}

}  // namespace util
