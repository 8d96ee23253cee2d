/*
 * Moves a key code, a character code and an up/down flag through the serializer in that fixed
 * order. The base calls write and read nothing, so these three fields are the whole body added
 * here.
 */
#include "messages/PeerMsgKeypress.h"

#include "serial/Serializer.h"
#include "util/Numbers.h"

namespace server {

int PeerMsgKeypress::clid_ = -1;

// Runs the default base constructor, so a payload built for sending takes a fresh object id; the
// Blank constructor takes none.
PeerMsgKeypress::PeerMsgKeypress(int32_t keyCode, int32_t charCode, bool down)
    : keyCode(keyCode), charCode(charCode), down(down) {}

void PeerMsgKeypress::serialize(serial::Serializer& s) {
    PeerMsgPayload::serialize(s);
    s.addInt(keyCode);
    s.addInt(charCode);
    s.addBool(down);
}

void PeerMsgKeypress::unserialize(serial::Serializer& s) {
    PeerMsgPayload::unserialize(s);
    keyCode = s.getInt();
    charCode = s.getInt();
    down = s.getBool();
}

std::shared_ptr<serial::Schema> PeerMsgKeypress::getSerializeSchema() {
    auto schema = PeerMsgPayload::getSerializeSchema();
    schema->add("keyCode", serial::PropTypeDesc::PInt());
    schema->add("charCode", serial::PropTypeDesc::PInt());
    schema->add("down", serial::PropTypeDesc::PBool());
    return finish(schema, clid_);
}

std::string PeerMsgKeypress::toString() const {
    return "PeerMsgKeypress";
}

}  // namespace server
