#pragma once

#include <set>
#include <string>

#include "messages/PeerMsgEvent.h"

namespace server {

// Who left this level by its own word. A word it sent before its leave can
// still come after it (the unreliable channel passes the reliable one): such a
// late word must not stand for its announcement and bring back a player who
// is gone; only its next announcement does. Only level peers are marked, so
// the set holds no more than the level's peers did; it ends with the level.
class LeftPeers {
public:
    void heard(int32_t event, const std::string& peer, bool levelPeer) {
        if (event == PeerMsgEvent::LEAVE_LVL && levelPeer) peers.insert(peer);
        if (event == PeerMsgEvent::IN_LVL) peers.erase(peer);
    }
    bool hasLeft(const std::string& peer) const { return peers.count(peer) > 0; }
    void clear() { peers.clear(); }
    size_t size() const { return peers.size(); }

private:
    std::set<std::string> peers;
};

}  // namespace server
