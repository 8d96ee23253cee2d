/*
 * Carries one event code and one value between players, both as integers. The reader takes the
 * fields in the order the writer adds them, and the schema lists them the same way, so a new field
 * goes into all three at the same place.
 */
#include "messages/PeerMsgEvent.h"

#include "serial/Serializer.h"
#include "util/Numbers.h"

namespace server {

int PeerMsgEvent::clid_ = -1;

PeerMsgEvent::PeerMsgEvent(int32_t event, int32_t value)
    : event(event), value(value) {}

void PeerMsgEvent::serialize(serial::Serializer& s) {
    PeerMsgPayload::serialize(s);
    s.addInt(event);
    s.addInt(value);
}

void PeerMsgEvent::unserialize(serial::Serializer& s) {
    PeerMsgPayload::unserialize(s);
    event = s.getInt();
    value = s.getInt();
}

std::shared_ptr<serial::Schema> PeerMsgEvent::getSerializeSchema() {
    auto schema = PeerMsgPayload::getSerializeSchema();
    schema->add("event", serial::PropTypeDesc::PInt());
    schema->add("value", serial::PropTypeDesc::PInt());
    // Replaces the final flag that the base call set for the base class with this class's own.
    return finish(schema, clid_);
}

std::string PeerMsgEvent::toString() const {
    return "PeerMsgEvent";
}

}  // namespace server
