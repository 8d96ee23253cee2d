/*
 * Writes and reads the four integers of a spawn request: classId, x, y and v. Unlike PeerMsgSpawn
 * it carries no entity id, pawn flag or velocity.
 */
#include "messages/PeerMsgSpawnReq.h"

#include "serial/Serializer.h"
#include "util/Numbers.h"

namespace server {

int PeerMsgSpawnReq::clid_ = -1;

PeerMsgSpawnReq::PeerMsgSpawnReq(int32_t classId, int32_t x, int32_t y, int32_t v)
    : classId(classId), x(x), y(y), v(v) {}

void PeerMsgSpawnReq::serialize(serial::Serializer& s) {
    PeerMsgPayload::serialize(s);
    s.addInt(classId);
    s.addInt(x);
    s.addInt(y);
    s.addInt(v);
}

// Fills an object made by the Blank constructor, whose fields are 0 until this runs. No value is
// checked here, so an unknown classId is left for the code that handles the request.
void PeerMsgSpawnReq::unserialize(serial::Serializer& s) {
    PeerMsgPayload::unserialize(s);
    classId = s.getInt();
    x = s.getInt();
    y = s.getInt();
    v = s.getInt();
}

std::shared_ptr<serial::Schema> PeerMsgSpawnReq::getSerializeSchema() {
    auto schema = PeerMsgPayload::getSerializeSchema();
    schema->add("classId", serial::PropTypeDesc::PInt());
    schema->add("x", serial::PropTypeDesc::PInt());
    schema->add("y", serial::PropTypeDesc::PInt());
    schema->add("v", serial::PropTypeDesc::PInt());
    return finish(schema, clid_);
}

std::string PeerMsgSpawnReq::toString() const {
    return "PeerMsgSpawnReq";
}

}  // namespace server
