#pragma once
// What nodes and the input routers use of the multiplayer controller: sending
// peer messages, its serializer, the peers in this player's level and the peer
// controller. The controller dispatches "peerJoinedLevel" and "peerLeftLevel"
// when the level's peers change. The connection machinery implements it.

#include <memory>
#include <string>
#include <vector>

#include "display/EventDispatcher.h"
#include "serial/Serializer.h"
#include "server/PeerController.h"
#include "server/PeerMsg.h"

namespace server {

class MultiplayerController : public display::EventDispatcher {
public:
    // To every peer; a controller that is not connected sends nothing and logs.
    virtual void broadcast(const std::shared_ptr<PeerMsg>& msg, bool reliable) = 0;
    // To one peer.
    virtual void send(const std::shared_ptr<PeerMsg>& msg, const std::string& peerId, bool reliable) = 0;

    std::shared_ptr<serial::Serializer> serializer;
    std::vector<std::string> levelPeers;
    std::shared_ptr<PeerController> peerController;

    std::string className() const override { return "MultiplayerController"; }
};

}  // namespace server
