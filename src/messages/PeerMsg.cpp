/*
 * Writes and reads the envelope as type, level and payload bytes, and describes the same fields in
 * a schema. Values are read back in the order written, so serialize(), unserialize() and
 * getSerializeSchema() have to change together.
 */
#include "messages/PeerMsg.h"

#include "serial/Serializer.h"

namespace server {

int PeerMsg::clid_ = -1;

PeerMsg::PeerMsg(int32_t msgType, int32_t levelId) : msgType(msgType), levelId(levelId) {
    // The Blank constructor takes no id here, leaving the object to be filled by unserialize().
    uid_ = serial::Serializer::allocUID();
}

void PeerMsg::serialize(serial::Serializer& s) {
    s.addInt(msgType);
    s.addInt(levelId);
    s.addBytes(data);
}

void PeerMsg::unserialize(serial::Serializer& s) {
    msgType = s.getInt();
    levelId = s.getInt();
    data = s.getBytes();
}

std::shared_ptr<serial::Schema> PeerMsg::getSerializeSchema() {
    using serial::PropTypeDesc;
    auto schema = std::make_shared<serial::Schema>();
    schema->add("msgType", PropTypeDesc::PInt());
    schema->add("levelId", PropTypeDesc::PInt());
    schema->add("data", PropTypeDesc::PBytes());
    schema->isFinal = serial::ClassRegistry::global().isClassFinal(clid_);
    return schema;
}

}  // namespace server
