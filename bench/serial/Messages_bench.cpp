// Encoding and decoding of each message kind, the way players send them: the
// payload serialized into an envelope, the envelope serialized; and back. The
// reference beside them: one fresh heap copy of the same wire bytes, the least
// any receiver does with a message.

#include <benchmark/benchmark.h>

#include <functional>

#include "serial/Serializer.h"
#include "server/NetStateSource.h"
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

using namespace server;

namespace {

// A placed object as the state message reads it: an awake body.
struct Body : NetStateSource {
    int32_t i;
    explicit Body(int32_t i) : i(i) {}
    int32_t get_id() const override { return -2 - i; }
    bool hasBody() const override { return true; }
    bool bodySleeping() const override { return false; }
    double bodyX() const override { return 100 + 13 * i; }
    double bodyY() const override { return 200 - 7 * i; }
    double bodyAngularVelocity() const override { return 0.1 * i; }
    int32_t bodyRot() const override { return i * 30; }
    bool isAttached() const override { return false; }
    double tileRotation() const override { return 0; }
    bool get_isMine() const override { return true; }
    bool get_netStateDirty() const override { return false; }
    void set_netStateDirty(bool) override {}
};

struct Kind {
    int32_t code;
    int payloadClass;
    std::function<serial::SerializablePtr()> make;
};

std::vector<Kind> kinds() {
    MessageClasses::registerAll();
    return {
        {PeerMsg::SHARED_VAL, PeerMsgSharedVal::clid_, [] { return std::make_shared<PeerMsgSharedVal>(-4, 9, 123456); }},
        {PeerMsg::ENTITY_STATE, PeerMsgState::clid_,
         [] {
             // Ten awake objects, gathered as the host gathers its shared ones.
             static const PeerMsgState::Sources bodies = [] {
                 PeerMsgState::Sources list;
                 for (int i = 0; i < 10; ++i) list.push_back(std::make_shared<Body>(i));
                 return list;
             }();
             return std::make_shared<PeerMsgState>(1000, &bodies, PeerMsgState::Sources{});
         }},
        {PeerMsg::EVENT, PeerMsgEvent::clid_, [] { return std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, 1000); }},
        {PeerMsg::SPAWN, PeerMsgSpawn::clid_,
         [] { return std::make_shared<PeerMsgSpawn>(12, -3, true, 100, 200, 0.5, -1.5, 90, 1, 0); }},
        {PeerMsg::MOUSE_MOVE, PeerMsgMouseMove::clid_, [] { return std::make_shared<PeerMsgMouseMove>(1000, 320, 100, 0, 0); }},
        {PeerMsg::MOUSE_CLICK, PeerMsgMouseClick::clid_, [] { return std::make_shared<PeerMsgMouseClick>(1, false, 77); }},
        {PeerMsg::SPAWN_REQ, PeerMsgSpawnReq::clid_, [] { return std::make_shared<PeerMsgSpawnReq>(12, 640, 32, 1); }},
        {PeerMsg::KEYBOARD, PeerMsgKeypress::clid_, [] { return std::make_shared<PeerMsgKeypress>(65, 97, true); }},
    };
}

const char* kindName(int32_t code) {
    switch (code) {
    case PeerMsg::SHARED_VAL: return "SharedVal";
    case PeerMsg::ENTITY_STATE: return "State10";
    case PeerMsg::EVENT: return "Event";
    case PeerMsg::SPAWN: return "Spawn";
    case PeerMsg::MOUSE_MOVE: return "MouseMove";
    case PeerMsg::MOUSE_CLICK: return "MouseClick";
    case PeerMsg::SPAWN_REQ: return "SpawnReq";
    default: return "Keypress";
    }
}

void encode(benchmark::State& state, Kind kind) {
    serial::Serializer s;
    for (auto _ : state) {
        auto envelope = std::make_shared<PeerMsg>(kind.code, 1);
        envelope->data = s.serialize(kind.make());
        serial::Bytes wire = s.serialize(envelope);
        benchmark::DoNotOptimize(wire.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void decode(benchmark::State& state, Kind kind) {
    serial::Serializer s;
    auto envelope = std::make_shared<PeerMsg>(kind.code, 1);
    envelope->data = s.serialize(kind.make());
    serial::Bytes wire = s.serialize(envelope);
    for (auto _ : state) {
        auto msg = s.unserializeAs<PeerMsg>(wire);
        auto payload = s.unserialize(*msg->data, kind.payloadClass);
        benchmark::DoNotOptimize(payload.get());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes"] = static_cast<double>(wire.size());
}

// Sender and receiver each on their own serializer, as two players are.
void roundTrip(benchmark::State& state, Kind kind) {
    serial::Serializer sender, receiver;
    for (auto _ : state) {
        auto envelope = std::make_shared<PeerMsg>(kind.code, 1);
        envelope->data = sender.serialize(kind.make());
        serial::Bytes wire = sender.serialize(envelope);
        auto msg = receiver.unserializeAs<PeerMsg>(wire);
        auto payload = receiver.unserialize(*msg->data, kind.payloadClass);
        benchmark::DoNotOptimize(payload.get());
    }
    state.SetItemsProcessed(state.iterations());
}

void copyReference(benchmark::State& state, Kind kind) {
    serial::Serializer s;
    auto envelope = std::make_shared<PeerMsg>(kind.code, 1);
    envelope->data = s.serialize(kind.make());
    const serial::Bytes wire = s.serialize(envelope);
    for (auto _ : state) {
        serial::Bytes copy(wire.begin(), wire.end());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

const bool registered = [] {
    for (const Kind& k : kinds()) {
        benchmark::RegisterBenchmark((std::string("copy/") + kindName(k.code)).c_str(), copyReference, k);
        benchmark::RegisterBenchmark((std::string("encode/") + kindName(k.code)).c_str(), encode, k);
        benchmark::RegisterBenchmark((std::string("decode/") + kindName(k.code)).c_str(), decode, k);
        benchmark::RegisterBenchmark((std::string("roundtrip/") + kindName(k.code)).c_str(), roundTrip, k);
    }
    return true;
}();

}  // namespace
