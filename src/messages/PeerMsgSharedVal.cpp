/*
 * Carries one integer value together with the entity and the index it belongs to. The three travel
 * as plain integers in the order entity, index, value.
 */
#include "messages/PeerMsgSharedVal.h"

#include "serial/Serializer.h"
#include "util/Numbers.h"

namespace server {

int PeerMsgSharedVal::clid_ = -1;

PeerMsgSharedVal::PeerMsgSharedVal(int32_t entity, int32_t index, int32_t value)
    : entity(entity), index(index), value(value) {}

void PeerMsgSharedVal::serialize(serial::Serializer& s) {
    PeerMsgPayload::serialize(s);
    s.addInt(entity);
    s.addInt(index);
    s.addInt(value);
}

// Stores whatever arrives: neither entity nor index is checked here, so code that uses index to
// reach into a list has to check its range first.
void PeerMsgSharedVal::unserialize(serial::Serializer& s) {
    PeerMsgPayload::unserialize(s);
    entity = s.getInt();
    index = s.getInt();
    value = s.getInt();
}

std::shared_ptr<serial::Schema> PeerMsgSharedVal::getSerializeSchema() {
    auto schema = PeerMsgPayload::getSerializeSchema();
    schema->add("entity", serial::PropTypeDesc::PInt());
    schema->add("index", serial::PropTypeDesc::PInt());
    schema->add("value", serial::PropTypeDesc::PInt());
    return finish(schema, clid_);
}

// Gives the class name alone, so a log line built from it does not tell which entity or value was
// sent.
std::string PeerMsgSharedVal::toString() const {
    return "PeerMsgSharedVal";
}

}  // namespace server
