#include "server/ObjectOwners.h"

#include "core/Entity.h"

namespace server {

ObjectOwners::Whose ObjectOwners::whose(const core::Entity& o) {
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

}  // namespace server
