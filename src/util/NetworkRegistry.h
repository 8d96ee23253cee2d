#pragma once
// The multiplayer registry: networked objects (player and shared objects), the
// clicks and pointer positions of other players, and the shared-value nodes
// with the values recorded for each object. The connection machinery feeds it
// what peers send; nodes read it in the frame loop.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "util/NetMouseInfo.h"

namespace core {
class Entity;
}
namespace logic {
class Node;
}
namespace serial {
class Serializable;
}
namespace server {
class PeerMsg;
}

namespace util {

class NetworkRegistry {
public:
    enum class Role { Registered, Pawn, Shared };

    // A click of another player, waiting for the mouse click trigger.
    struct NetClick {
        int32_t entityId = 0;
        bool global = false;
        int32_t event = 0;
    };

    // A shared-value node and the last value recorded per object id.
    struct NodeInfo {
        int32_t index = 0;
        bool active = false;
        std::shared_ptr<logic::Node> node;
        std::map<int32_t, int32_t> values;
        // Applies a value received while editing as the node's start value.
        std::function<void(int32_t)> setStartVal;
    };

    static std::shared_ptr<NetworkRegistry> get_instance();
    static void resetInstance();

    void registerEntity(const std::shared_ptr<core::Entity>& entity);
    void unregisterEntity(const std::shared_ptr<core::Entity>& entity);
    void setPawn(const std::shared_ptr<core::Entity>& entity);
    void setShared(const std::shared_ptr<core::Entity>& entity);

    std::map<std::shared_ptr<core::Entity>, Role> entities;

    // --- clicks and pointers of other players ---
    std::map<std::string, NetClick> netMouseClicks;
    void setNetClickIn(const std::string& peerId, int32_t event, bool global, int32_t entityId);
    bool replicateMouseMove = false;
    int32_t netMouseOutX = 0;
    int32_t netMouseOutY = 0;
    bool netMouseOutDirty = false;
    void setNetMouseOut(int32_t x, int32_t y);
    std::map<std::string, NetMouseInfo> netMouseIn;
    void setNetMouseIn(const std::string& peerId, double x, double y, int32_t sx, int32_t sy);
    bool isNetMouseInDirty() const;
    bool isPeerNetMouseInDirty(const std::string& peerId) const;
    // Eases the record one step toward its target before returning it.
    NetMouseInfo* getNetMouseIn(const std::string& peerId);

    // --- shared-value nodes ---
    std::vector<std::string> uuids;
    std::map<std::string, NodeInfo> nodes;
    void registerNode(const std::string& uuid, const std::shared_ptr<logic::Node>& node,
                      std::function<void(int32_t)> setStartVal = {});
    void sortIds();
    int32_t idForNode(const std::string& uuid) const;
    void updateNodeValue(int32_t entityId, const std::string& uuid, int32_t value);
    void sendNodeValue(int32_t entityId, const std::string& uuid, int32_t value, bool send,
                       const std::optional<std::string>& peerId);
    // A value from a peer. With the sender known, a value for a player object
    // is applied only when the sender owns that object.
    void handleSharedValueUpdate(int32_t entity, int32_t index, int32_t value, std::optional<int32_t> localId,
                                 const std::optional<std::string>& senderPeerId = std::nullopt);
    void syncAllNodes(const std::optional<std::string>& peerId);
    void syncMyNodes();
    void deactivateNodes();

    // A peer message of the type for the current level, carrying the payload
    // serialized by the multiplayer controller; none without a controller.
    static std::shared_ptr<server::PeerMsg> makeMessage(int32_t type,
                                                        const std::shared_ptr<serial::Serializable>& payload);

private:
    static std::shared_ptr<NetworkRegistry>& slot();
    std::shared_ptr<core::Entity> entityById(int32_t id) const;
    void syncNodes(const std::optional<std::string>& peerId, bool mineOnly);
};

}  // namespace util
