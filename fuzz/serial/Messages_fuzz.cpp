// Reads arbitrary bytes as every message class, as a peer's bytes would be read:
// as an envelope (then its data as the payload its type code names) and as each
// payload class directly. Only the serializer's error may come out.

#include <cstddef>
#include <cstdint>
#include <span>

#include "serial/Serializer.h"
#include "server/MessageClasses.h"
#include "server/PeerMsg.h"
#include "server/PeerMsgEvent.h"
#include "server/PeerMsgKeypress.h"
#include "server/PeerMsgMouseClick.h"
#include "server/PeerMsgMouseMove.h"
#include "server/PeerMsgSharedVal.h"
#include "server/PeerMsgSpawn.h"
#include "server/PeerMsgSpawnReq.h"
#include "server/PeerMsgState.h"

namespace {

int payloadClass(int32_t code) {
    using namespace server;
    switch (code) {
    case PeerMsg::SHARED_VAL: return PeerMsgSharedVal::clid_;
    case PeerMsg::ENTITY_STATE: return PeerMsgState::clid_;
    case PeerMsg::EVENT: return PeerMsgEvent::clid_;
    case PeerMsg::SPAWN: return PeerMsgSpawn::clid_;
    case PeerMsg::MOUSE_MOVE: return PeerMsgMouseMove::clid_;
    case PeerMsg::MOUSE_CLICK: return PeerMsgMouseClick::clid_;
    case PeerMsg::SPAWN_REQ: return PeerMsgSpawnReq::clid_;
    case PeerMsg::KEYBOARD: return PeerMsgKeypress::clid_;
    default: return -1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        server::MessageClasses::registerAll();
        return true;
    }();
    (void)ready;
    static serial::Serializer s;
    std::span<const uint8_t> bytes(data, size);

    try {
        auto msg = s.unserializeAs<server::PeerMsg>(bytes);
        if (msg && msg->data) {
            int cls = payloadClass(msg->msgType);
            if (cls >= 0) s.unserialize(*msg->data, cls);
        }
    } catch (const serial::SerialError&) {
    }
    for (int cls = 0; cls < serial::ClassRegistry::global().classCount(); ++cls) {
        try {
            auto obj = s.unserialize(bytes, cls);
            // Whatever was read writes again.
            if (obj) s.serialize(obj);
        } catch (const serial::SerialError&) {
        }
    }
    return 0;
}
