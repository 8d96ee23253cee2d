#pragma once
// Stand-in for the peer controller of multiplayer: the link to its
// host-election controller and the ids of the peers connected now. It
// dispatches "p2pConnect" and "p2pDisconnect" when that list changes. The
// multiplayer layer replaces it.

#include <memory>
#include <string>
#include <vector>

#include "display/EventDispatcher.h"
#include "server/HostController.h"

namespace server {

class PeerController : public display::EventDispatcher {
public:
    ~PeerController() override = default;
    std::shared_ptr<HostController> hostController;
    std::vector<std::string> p2pPeers;
    std::string className() const override { return "PeerController"; }
};

}  // namespace server
