/*
 * Sends five integers, f, x, y, sx and sy, and restores them in the same sequence. As they share
 * one type, swapping two calls on one side still compiles and silently exchanges the values.
 */
#include "messages/PeerMsgMouseMove.h"

#include "serial/Serializer.h"
#include "util/Numbers.h"

namespace server {

int PeerMsgMouseMove::clid_ = -1;

// All five parameters are int32_t as well, so the compiler cannot catch arguments passed in the
// wrong order.
PeerMsgMouseMove::PeerMsgMouseMove(int32_t f, int32_t x, int32_t y, int32_t sx, int32_t sy)
    : f(f), x(x), y(y), sx(sx), sy(sy) {}

void PeerMsgMouseMove::serialize(serial::Serializer& s) {
    PeerMsgPayload::serialize(s);
    s.addInt(f);
    s.addInt(x);
    s.addInt(y);
    s.addInt(sx);
    s.addInt(sy);
}

void PeerMsgMouseMove::unserialize(serial::Serializer& s) {
    PeerMsgPayload::unserialize(s);
    f = s.getInt();
    x = s.getInt();
    y = s.getInt();
    sx = s.getInt();
    sy = s.getInt();
}

// Starts from the base schema, which is a new object on each call, so the additions here affect no
// other class.
std::shared_ptr<serial::Schema> PeerMsgMouseMove::getSerializeSchema() {
    auto schema = PeerMsgPayload::getSerializeSchema();
    schema->add("f", serial::PropTypeDesc::PInt());
    schema->add("x", serial::PropTypeDesc::PInt());
    schema->add("y", serial::PropTypeDesc::PInt());
    schema->add("sx", serial::PropTypeDesc::PInt());
    schema->add("sy", serial::PropTypeDesc::PInt());
    return finish(schema, clid_);
}

std::string PeerMsgMouseMove::toString() const {
    return "PeerMsgMouseMove";
}

}  // namespace server
