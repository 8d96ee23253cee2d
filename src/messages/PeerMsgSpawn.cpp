/*
 * Describes a spawned object in ten fields that are always written, whether or not the
 * constructor's defaults were used. Reader, writer and schema follow one sequence of integers, one
 * flag and two floats, and a change to it has to be made in all three.
 */
#include "messages/PeerMsgSpawn.h"

#include "serial/Serializer.h"
#include "util/Numbers.h"

namespace server {

int PeerMsgSpawn::clid_ = -1;

// Only the first five arguments are required. A call that stops after y gives zero velocity and 0
// for r, v and attach.
PeerMsgSpawn::PeerMsgSpawn(int32_t classId, int32_t entityId, bool pawn, int32_t x, int32_t y, double vx, double vy, int32_t r, int32_t v, int32_t attach)
    : classId(classId), entityId(entityId), pawn(pawn), x(x), y(y), vx(vx), vy(vy), r(r), v(v), attach(attach) {}

void PeerMsgSpawn::serialize(serial::Serializer& s) {
    PeerMsgPayload::serialize(s);
    s.addInt(classId);
    s.addInt(entityId);
    s.addBool(pawn);
    s.addInt(x);
    s.addInt(y);
    // The two velocity parts are the only floats and sit between y and r; reading them as integers
    // would also upset the three fields after them.
    s.addFloat(vx);
    s.addFloat(vy);
    s.addInt(r);
    s.addInt(v);
    s.addInt(attach);
}

void PeerMsgSpawn::unserialize(serial::Serializer& s) {
    PeerMsgPayload::unserialize(s);
    classId = s.getInt();
    entityId = s.getInt();
    pawn = s.getBool();
    x = s.getInt();
    y = s.getInt();
    vx = s.getFloat();
    vy = s.getFloat();
    r = s.getInt();
    v = s.getInt();
    attach = s.getInt();
}

std::shared_ptr<serial::Schema> PeerMsgSpawn::getSerializeSchema() {
    auto schema = PeerMsgPayload::getSerializeSchema();
    schema->add("classId", serial::PropTypeDesc::PInt());
    schema->add("entityId", serial::PropTypeDesc::PInt());
    schema->add("pawn", serial::PropTypeDesc::PBool());
    schema->add("x", serial::PropTypeDesc::PInt());
    schema->add("y", serial::PropTypeDesc::PInt());
    schema->add("vx", serial::PropTypeDesc::PFloat());
    schema->add("vy", serial::PropTypeDesc::PFloat());
    schema->add("r", serial::PropTypeDesc::PInt());
    schema->add("v", serial::PropTypeDesc::PInt());
    schema->add("attach", serial::PropTypeDesc::PInt());
    return finish(schema, clid_);
}

std::string PeerMsgSpawn::toString() const {
    // Unlike most of the payloads, the text includes values: ids, pawn flag and attach, but not
    // position or velocity.
    return util::str("[PeerMsgSpawn] cid:", classId, " eid:", entityId, " pawn:", pawn, " attached:", attach);
}

}  // namespace server
