#pragma once
// Stand-in for the peer controller of multiplayer: only the link to its
// host-election controller. The multiplayer layer replaces it.

#include <memory>

#include "server/HostController.h"

namespace server {

class PeerController {
public:
    virtual ~PeerController() = default;
    std::shared_ptr<HostController> hostController;
};

}  // namespace server
