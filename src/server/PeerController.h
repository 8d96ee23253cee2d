#pragma once
// The peer-to-peer side of multiplayer, as far as nodes read it: the ids of the
// peers connected now. Dispatches "p2pConnect" and "p2pDisconnect" when that
// list changes.

#include <string>
#include <vector>

#include "display/EventDispatcher.h"

namespace server {

class PeerController : public display::EventDispatcher {
public:
    std::vector<std::string> p2pPeers;
    std::string className() const override { return "PeerController"; }
};

}  // namespace server
