// Reads arbitrary bytes as every message class, as a peer's bytes would be read:
// as an envelope (then its data as the payload its type code names) and as each
// payload class directly. Only the serializer's error may come out.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "serial/Serializer.h"
#include "messages/MessageClasses.h"
#include "messages/PeerMsg.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgKeypress.h"
#include "messages/PeerMsgMouseClick.h"
#include "messages/PeerMsgMouseMove.h"
#include "messages/PeerMsgSharedVal.h"
#include "messages/PeerMsgSpawn.h"
#include "messages/PeerMsgSpawnReq.h"
#include "messages/PeerMsgState.h"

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

// What a read gives, for comparing two ways of reading: the bytes it writes
// again, or the error it raised.
struct Outcome {
    bool failed = false;
    std::string text;
    bool operator==(const Outcome&) const = default;
};

template <typename F>
Outcome outcomeOf(serial::Serializer& s, F read) {
    Outcome o;
    try {
        serial::SerializablePtr obj = read();
        if (obj) {
            const serial::Bytes again = s.serialize(obj);
            o.text.assign(again.begin(), again.end());
        }
    } catch (const serial::SerialError& e) {
        o.failed = true;
        o.text = e.what();
    }
    return o;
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
    auto& registry = serial::ClassRegistry::global();

    try {
        auto msg = s.unserializeAs<server::PeerMsg>(bytes);
        if (msg && msg->data) {
            int cls = payloadClass(msg->msgType);
            if (cls >= 0) s.unserialize(*msg->data, cls);
        }
    } catch (const serial::SerialError&) {
    }
    // Bytes handed over read as bytes held elsewhere.
    const Outcome held = outcomeOf(s, [&] { return s.unserializeAs<server::PeerMsg>(bytes); });
    const Outcome given =
        outcomeOf(s, [&] { return s.unserializeAs<server::PeerMsg>(serial::Bytes(bytes.begin(), bytes.end())); });
    if (!(held == given)) __builtin_trap();

    for (int cls = 0; cls < registry.classCount(); ++cls) {
        serial::SerializablePtr shared;
        const Outcome read = outcomeOf(s, [&] { return shared = s.unserialize(bytes, cls); });
        // Read into an object of the class: the same, unless the bytes held a subclass.
        const Outcome inPlace = outcomeOf(s, [&]() -> serial::SerializablePtr {
            auto obj = registry.make(cls);
            return s.unserializeInto(bytes, *obj) ? obj : nullptr;
        });
        const bool subclass = !read.failed && shared && shared->getCLID() != cls;
        if (subclass ? !inPlace.failed : !(inPlace == read)) __builtin_trap();
    }
    return 0;
}
