/*
 * Replicates a mouse click as an integer kind, a flag and an entity id, written, read and
 * described in one order.
 */
#include "messages/PeerMsgMouseClick.h"

#include "serial/Serializer.h"
#include "util/Numbers.h"

namespace server {

int PeerMsgMouseClick::clid_ = -1;

PeerMsgMouseClick::PeerMsgMouseClick(int32_t event, bool global, int32_t entityId)
    : event(event), global(global), entityId(entityId) {}

void PeerMsgMouseClick::serialize(serial::Serializer& s) {
    PeerMsgPayload::serialize(s);
    s.addInt(event);
    // The flag sits between two integers, so the reader must call getBool at exactly this point;
    // otherwise entityId would be read from the wrong place.
    s.addBool(global);
    // Written for each click, even when the constructor's default of 0 was used, so the reader
    // needs no condition.
    s.addInt(entityId);
}

void PeerMsgMouseClick::unserialize(serial::Serializer& s) {
    PeerMsgPayload::unserialize(s);
    event = s.getInt();
    global = s.getBool();
    entityId = s.getInt();
}

std::shared_ptr<serial::Schema> PeerMsgMouseClick::getSerializeSchema() {
    auto schema = PeerMsgPayload::getSerializeSchema();
    schema->add("event", serial::PropTypeDesc::PInt());
    schema->add("global", serial::PropTypeDesc::PBool());
    schema->add("entityId", serial::PropTypeDesc::PInt());
    return finish(schema, clid_);
}

std::string PeerMsgMouseClick::toString() const {
    return "PeerMsgMouseClick";
}

}  // namespace server
