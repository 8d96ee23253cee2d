/*
 * Declares one event class for several peer changes: the type says what happened and the peer
 * string says to whom.
 */
#pragma once
// A multiplayer peer connected, left, or changed level.

#include <memory>
#include <string>

#include "display/Event.h"

namespace events {

class RtcEvent : public display::Event {
public:
    static constexpr const char* P2P_CONNECT = "p2pConnect";
    static constexpr const char* P2P_DISCONNECT = "p2pDisconnect";
    static constexpr const char* PEER_JOINED_LEVEL = "peerJoinedLevel";
    static constexpr const char* PEER_LEFT_LEVEL = "peerLeftLevel";

    std::string peer;

    // Both leading parameters are strings, so swapping type and peer still compiles.
    RtcEvent(std::string type, std::string peer, bool bubbles = false, bool cancelable = false);

    std::shared_ptr<display::Event> clone() const override;
};

}  // namespace events
