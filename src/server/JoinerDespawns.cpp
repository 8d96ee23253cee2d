/*
 * Works out which ids a joiner is to be told are gone, and sends one event message for each. The
 * list is made anew at each call from the link's and the peer tables' current state.
 */
#include "server/JoinerDespawns.h"

#include <memory>
#include <set>

#include "messages/PeerMsgEvent.h"
#include "server/MultiplayerController.h"
#include "server/PeerController.h"
#include "server/PeerTables.h"

namespace server {

std::vector<int32_t> JoinerDespawns::names(const PeerController& links) {
    std::vector<int32_t> out(links.placedDespawns.begin(), links.placedDespawns.end());
    // A set, so a name taken over from two losers is told once. An object that kept its name (name
    // equal to id) is skipped.
    std::set<int32_t> retired;
    for (const auto& [loser, taken] : PeerTables::get().takenOver)
        for (const auto& [name, id] : taken)
            if (name != id && !links.toldSpawns.holds(name)) retired.insert(name);
    out.insert(out.end(), retired.begin(), retired.end());
    return out;
}

void JoinerDespawns::send(PeerController& links, const std::string& peer) {
    for (int32_t id : names(links)) {
        auto msg = MultiplayerController::newMsg(PeerMsg::EVENT);
        msg->data = links.serializer->serialize(std::make_shared<PeerMsgEvent>(PeerMsgEvent::DESPAWN, id));
        links.sendSerializedPeerMsg(links.serializer->serializeInPlace(msg), true, peer);
    }
}

}  // namespace server
