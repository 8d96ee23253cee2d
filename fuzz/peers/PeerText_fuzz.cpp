// What a peer's page hands this player: Base64 text, then an envelope, then a
// payload read as the class its type code names. Nothing may crash, hang or
// grow without bound; a bad message is only refused.

#include <cstddef>
#include <cstdint>
#include <string>

#include "serial/Serializer.h"
#include "messages/MessageClasses.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgKeypress.h"
#include "messages/PeerMsgMouseClick.h"
#include "messages/PeerMsgMouseMove.h"
#include "messages/PeerMsgSharedVal.h"
#include "messages/PeerMsgSpawn.h"
#include "messages/PeerMsgSpawnReq.h"
#include "messages/PeerMsgState.h"
#include "messages/PeerWire.h"

namespace {

serial::Serializer& reader() {
    static bool registered = [] {
        server::MessageClasses::registerAll();
        return true;
    }();
    (void)registered;
    static serial::Serializer s;
    return s;
}

template <class T>
void payload(const server::PeerMsg& msg) {
    std::string error;
    if (auto p = server::wire::readPayload<T>(reader(), msg, &error)) (void)p->toString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // Raw bytes as well as Base64 text: the first byte chooses.
    serial::Bytes bytes;
    if (size > 0 && data[0] == 0xFF) {
        bytes.assign(data + 1, data + size);
    } else {
        auto decoded = server::wire::decodeText(text);
        if (!decoded) return 0;
        bytes = std::move(*decoded);
    }
    std::string error;
    // Handed over, as the receiver does.
    auto msg = server::wire::readEnvelope(reader(), serial::Bytes(bytes), &error);
    if (!msg) return 0;
    switch (msg->msgType) {
    case server::PeerMsg::SHARED_VAL: payload<server::PeerMsgSharedVal>(*msg); break;
    case server::PeerMsg::ENTITY_STATE: {
        std::string e;
        if (auto s = server::wire::readPayload<server::PeerMsgState>(reader(), *msg, &e)) (void)s->entryCount();
        break;
    }
    case server::PeerMsg::EVENT: payload<server::PeerMsgEvent>(*msg); break;
    case server::PeerMsg::SPAWN: payload<server::PeerMsgSpawn>(*msg); break;
    case server::PeerMsg::MOUSE_MOVE: payload<server::PeerMsgMouseMove>(*msg); break;
    case server::PeerMsg::MOUSE_CLICK: payload<server::PeerMsgMouseClick>(*msg); break;
    case server::PeerMsg::SPAWN_REQ: payload<server::PeerMsgSpawnReq>(*msg); break;
    case server::PeerMsg::KEYBOARD: payload<server::PeerMsgKeypress>(*msg); break;
    default: break;
    }
    // Sending it back out must encode whatever was read.
    (void)server::wire::encodeText(bytes);
    return 0;
}
