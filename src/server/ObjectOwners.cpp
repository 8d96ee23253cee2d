/*
 * Classifies an object from its peerId and isMine, then answers both other questions by switching
 * on that one result.
 */
#include "server/ObjectOwners.h"

#include "core/Entity.h"
#include "server/HostController.h"

namespace server {

ObjectOwners::Whose ObjectOwners::whose(const core::Entity& o) {
    // Tested first, so a set peerId outweighs isMine.
    if (o.peerId) return Whose::Peer;
    if (o.isMine) return Whose::Mine;
    return Whose::Host;
}

bool ObjectOwners::toldHere(const core::Entity& o, bool hosting) {
    switch (whose(o)) {
        case Whose::Mine: return true;
        case Whose::Host: return hosting;
        case Whose::Peer: return false;
    }
    return false;
}

bool ObjectOwners::anothersWord(const core::Entity& o, HostController* host) {
    switch (whose(o)) {
        case Whose::Peer: return true;
        case Whose::Mine: return false;
        // Null host gives false; while not hosting with believedHost silent, this and toldHere are
        // both false.
        case Whose::Host: return host && !host->get_isHost() && host->believedHost && !host->believedHostSilent();
    }
    return false;
}

}  // namespace server
