#pragma once
// The process-wide table of replicated data: which objects take part in
// multiplayer (by id), which of them are shared objects (driven by the host)
// or player objects (one set per player); the shared-value nodes with their
// network index (the position of the node id in the sorted id list, the same
// on every peer) and the last value per object; the local pointer waiting to
// be sent and the pointers and clicks received from each peer.
//
// It holds no connection: values go out through the world's multiplayer
// controller, and the controller hands it what peers send. Values received
// are outside input: an update for a player object is taken only from the
// player who owns it, and while editing a received value is only recorded,
// never written into a node's saved settings.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "math/Vector2D.h"
#include "server/PeerTables.h"
#include "util/NetMouseInfo.h"

namespace core {
class Entity;
}
namespace logic {
class Node;
}
namespace serial {
class Serializable;
class Serializer;
}  // namespace serial
namespace server {
class PeerMsg;
class PeerMsgSharedVal;
}  // namespace server

namespace util {

class NetworkRegistry {
public:
    using EntityPtr = std::shared_ptr<core::Entity>;

    // A click of another player, waiting for the mouse click trigger.
    using NetClick = server::PeerTables::NetClick;
    // Frames a stored click waits for the trigger to take it. Every frame with
    // a click waiting runs each mouse click node of a player-object class for
    // the other players' objects, so one that nothing takes (its object has no
    // such node, or stopped running) is dropped after these.
    static constexpr int32_t CLICK_WAIT_FRAMES = 3;

    // A shared-value node and the last value recorded per object id.
    struct NodeInfo {
        int32_t index = 0;
        bool active = false;
        std::shared_ptr<logic::Node> node;
        std::map<int32_t, int32_t> values;
    };

    static std::shared_ptr<NetworkRegistry> get_instance();
    static void resetInstance();
    NetworkRegistry();
    ~NetworkRegistry();

    bool replicateMouseMove = false;
    math::Vector2D netMouseOut;
    bool netMouseOutDirty = false;
    // Per peer: the peer tables' (PeerTables.h), released with the peer.
    std::map<std::string, NetMouseInfo>& netMouseIn = server::PeerTables::get().netMouseIn;
    std::map<std::string, NetClick>& netMouseClicks = server::PeerTables::get().netMouseClicks;
    std::shared_ptr<serial::Serializer> serializer;
    std::map<std::string, NodeInfo> nodes;
    // Node ids in ascending byte order; a node's position is its network index.
    std::vector<std::string> uuids;
    std::map<int32_t, EntityPtr> entities;
    std::vector<EntityPtr> sharedEntities;
    std::vector<EntityPtr> pawnEntities;

    // --- networked objects ---
    void registerEntity(const EntityPtr& e);
    // Also takes the object off the shared and player lists and drops its
    // sleep listener when it was never registered, so no list keeps a
    // despawned object.
    void unregisterEntity(const EntityPtr& e);
    // Gives a registered object another id, with the values its nodes hold of
    // it; false, changing nothing, when the id names another object here.
    bool renameEntity(const EntityPtr& e, int32_t id);
    bool isRegistered(const EntityPtr& e) const;
    void setShared(const EntityPtr& e);
    void setPawn(const EntityPtr& e);
    void clearSharing(const EntityPtr& e);

    // --- shared-value nodes ---
    // setStartVal is accepted for the node's own use and never called from
    // here: values from peers do not change saved settings.
    void registerNode(const std::string& uuid, const std::shared_ptr<logic::Node>& node,
                      std::function<void(int32_t)> setStartVal = {});
    void sortIds();
    int32_t idForNode(const std::string& uuid) const;
    std::optional<int32_t> getNodeValue(const std::string& uuid, int32_t entityId);
    void updateNodeValue(int32_t entityId, const std::string& uuid, int32_t value);
    void sendNodeValue(int32_t entityId, const std::string& uuid, int32_t value, bool send,
                       const std::optional<std::string>& peerId);
    // A value from the peer `sender` (none: unknown, which a player object
    // refuses). eid is the local object id when the controller mapped one.
    void handleSharedValueUpdate(const server::PeerMsgSharedVal& msg, std::optional<int32_t> eid,
                                 const std::optional<std::string>& sender);
    void handleSharedValueUpdate(int32_t entity, int32_t index, int32_t value, std::optional<int32_t> eid,
                                 const std::optional<std::string>& sender);
    void syncAllNodes(const std::optional<std::string>& peerId);
    // This player's own objects' values; to the one peer (reliably, behind
    // the spawns it was sent) when one is named, else to every peer.
    void syncMyNodes(const std::optional<std::string>& peerId = std::nullopt);
    // The level is left: the values of the objects in `comingAlong` (by id)
    // stay, to be told in the next level as the rest are there.
    void deactivateNodes(const std::set<int32_t>& comingAlong = {});

    // --- pointers and clicks ---
    void setNetMouseOut(int32_t x, int32_t y);
    void setNetMouseIn(const std::string& peerId, int32_t x, int32_t y, int32_t sx, int32_t sy);
    // Eases the record half-way toward its target before returning it.
    NetMouseInfo* getNetMouseIn(const std::string& peerId);
    bool isNetMouseInDirty() const;
    bool isPeerNetMouseInDirty(const std::string& peerId) const;
    // Stores the peer's click in place of one it sent before; the trigger's
    // count of waiting clicks is the number of peers with one stored.
    void setNetClickIn(const std::string& peerId, int32_t event, bool global, int32_t entityId);
    // The trigger took the peer's stored click.
    void takeNetClick(const std::string& peerId);
    // Drops the clicks that CLICK_WAIT_FRAMES frames left untaken (the frame
    // loop calls it after the level's update, through the multiplayer
    // controller's tick).
    void dropStaleClicks();

    // --- peers ---
    // Forgets what the peer sent here: its pointer and its waiting click. The
    // one place that drops a peer's records, for when it leaves or its link closes.
    void releasePeer(const std::string& peerId);

    // --- diagnostics ---
    void dumpEntities();
    void dumpTables();

    // A peer message of the type for the world's current level carrying the
    // payload, serialized by the multiplayer controller; none without one.
    static std::shared_ptr<server::PeerMsg> makeMessage(int32_t type,
                                                        const std::shared_ptr<serial::Serializable>& payload);

private:
    static std::shared_ptr<NetworkRegistry>& slot();
    // Sets the trigger's count of waiting clicks from the records.
    void countClicks() const;
    // Records the value of the object in the node, and which node holds it.
    void storeValue(const std::string& uuid, NodeInfo& info, int32_t entityId, int32_t value);

    // The node ids holding a value of each object id: an object that goes
    // leaves the nodes that hold one of its values, not every node.
    std::map<int32_t, std::set<std::string>> valueNodes;
    // The stored clicks by the frame each came in, so that a frame looks at
    // the stale ones only. An entry whose click was taken, released or
    // replaced meanwhile is passed over.
    std::set<std::pair<int32_t, std::string>> clickLine;
};

}  // namespace util
