#pragma once
// Stand-in for the host-election controller of multiplayer: only whether this
// player is the host. The multiplayer layer replaces it.

namespace server {

class HostController {
public:
    virtual ~HostController() = default;
    // True while the election has made this player the host.
    virtual bool get_isHost() { return false; }
};

}  // namespace server
