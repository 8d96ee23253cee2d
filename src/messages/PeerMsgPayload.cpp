/*
 * Supplies what payload classes share: an object id on construction and a schema to which they add
 * their fields.
 */
#include "messages/PeerMsgPayload.h"

#include "serial/Serializer.h"

namespace server {

int PeerMsgPayload::clid_ = -1;

PeerMsgPayload::PeerMsgPayload() { uid_ = serial::Serializer::allocUID(); }

std::shared_ptr<serial::Schema> PeerMsgPayload::getSerializeSchema() {
    return finish(std::make_shared<serial::Schema>(), clid_);
}

// A subclass passes its own clid_, since each class declares a separate one. The registry is asked
// on each call, so the flag reflects the id held at that moment.
std::shared_ptr<serial::Schema> PeerMsgPayload::finish(std::shared_ptr<serial::Schema> schema, int clid) {
    schema->isFinal = serial::ClassRegistry::global().isClassFinal(clid);
    return schema;
}

}  // namespace server
