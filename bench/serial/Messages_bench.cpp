// Encoding and decoding of each message kind, the way players send them: the
// payload serialized into an envelope, the envelope serialized; and back. The
// reference beside them: one fresh heap copy of the same wire bytes, the least
// any receiver does with a message. "allocs" counts the allocations of one
// message (the caller's envelope and payload included).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <span>
#include <utility>

#include "serial/Serializer.h"
#include "messages/NetStateSource.h"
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
#include "messages/PeerWire.h"
#include "util/Codec.h"

using namespace server;

namespace {

std::atomic<long> allocations{0};

void countAllocs(benchmark::State& state, long before) {
    state.counters["allocs"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}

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

// Reads the payload of an envelope as a receiver does.
template <class T>
bool readAs(serial::Serializer& s, const PeerMsg& msg) {
    auto payload = wire::readPayload<T>(s, msg, nullptr);
    benchmark::DoNotOptimize(payload);
    return payload.has_value();
}

struct Kind {
    int32_t code;
    bool (*read)(serial::Serializer&, const PeerMsg&);
    std::function<serial::SerializablePtr()> make;
};

std::vector<Kind> kinds() {
    MessageClasses::registerAll();
    return {
        {PeerMsg::SHARED_VAL, readAs<PeerMsgSharedVal>, [] { return std::make_shared<PeerMsgSharedVal>(-4, 9, 123456); }},
        {PeerMsg::ENTITY_STATE, readAs<PeerMsgState>,
         [] {
             // Ten awake objects, gathered as the host gathers its shared ones.
             static const PeerMsgState::Sources bodies = [] {
                 PeerMsgState::Sources list;
                 for (int i = 0; i < 10; ++i) list.push_back(std::make_shared<Body>(i));
                 return list;
             }();
             return std::make_shared<PeerMsgState>(1000, &bodies, PeerMsgState::Sources{});
         }},
        {PeerMsg::EVENT, readAs<PeerMsgEvent>, [] { return std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, 1000); }},
        {PeerMsg::SPAWN, readAs<PeerMsgSpawn>,
         [] { return std::make_shared<PeerMsgSpawn>(12, -3, true, 100, 200, 0.5, -1.5, 90, 1, 0); }},
        {PeerMsg::MOUSE_MOVE, readAs<PeerMsgMouseMove>, [] { return std::make_shared<PeerMsgMouseMove>(1000, 320, 100, 0, 0); }},
        {PeerMsg::MOUSE_CLICK, readAs<PeerMsgMouseClick>, [] { return std::make_shared<PeerMsgMouseClick>(1, false, 77); }},
        {PeerMsg::SPAWN_REQ, readAs<PeerMsgSpawnReq>, [] { return std::make_shared<PeerMsgSpawnReq>(12, 640, 32, 1); }},
        {PeerMsg::KEYBOARD, readAs<PeerMsgKeypress>, [] { return std::make_shared<PeerMsgKeypress>(65, 97, true); }},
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
    const long before = allocations.load();
    for (auto _ : state) {
        auto envelope = std::make_shared<PeerMsg>(kind.code, 1);
        envelope->data = s.serialize(kind.make());
        // Sent at once, as the sender does: read in place.
        auto sent = s.serializeInPlace(envelope);
        benchmark::DoNotOptimize(sent.data());
    }
    countAllocs(state, before);
    state.SetItemsProcessed(state.iterations());
}

void decode(benchmark::State& state, Kind kind) {
    serial::Serializer s;
    auto envelope = std::make_shared<PeerMsg>(kind.code, 1);
    envelope->data = s.serialize(kind.make());
    const serial::Bytes bytes = s.serialize(envelope);
    const long before = allocations.load();
    for (auto _ : state) {
        auto msg = wire::readEnvelope(s, bytes, nullptr);
        if (!msg || !kind.read(s, *msg)) state.SkipWithError("unreadable message");
    }
    countAllocs(state, before);
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

// Sender and receiver each on their own serializer, as two players are.
void roundTrip(benchmark::State& state, Kind kind) {
    serial::Serializer sender, receiver;
    const long before = allocations.load();
    for (auto _ : state) {
        auto envelope = std::make_shared<PeerMsg>(kind.code, 1);
        envelope->data = sender.serialize(kind.make());
        auto sent = sender.serializeInPlace(envelope);
        // The receiver's own copy, as it decodes one from the text it is given, and keeps.
        serial::Bytes bytes(sent.begin(), sent.end());
        auto msg = wire::readEnvelope(receiver, std::move(bytes), nullptr);
        if (!msg || !kind.read(receiver, *msg)) state.SkipWithError("unreadable message");
    }
    countAllocs(state, before);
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

// A message as the page hands it over (plain Base64) back to bytes, as each one
// is read before its envelope; beside it the reference: a copy of the text.
void decodeTextOf(benchmark::State& state, Kind kind, bool reference) {
    serial::Serializer s;
    auto envelope = std::make_shared<PeerMsg>(kind.code, 1);
    envelope->data = s.serialize(kind.make());
    const std::string text = util::base64Encode(s.serialize(envelope));
    const long before = allocations.load();
    for (auto _ : state) {
        if (reference) {
            std::string copy(text);
            benchmark::DoNotOptimize(copy.data());
        } else {
            auto bytes = wire::decodeText(text);
            if (!bytes) {
                state.SkipWithError("unreadable text");
                break;
            }
            benchmark::DoNotOptimize(bytes->data());
        }
        benchmark::ClobberMemory();
    }
    countAllocs(state, before);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

const bool registered = [] {
    for (const Kind& k : kinds()) {
        benchmark::RegisterBenchmark((std::string("copy/") + kindName(k.code)).c_str(), copyReference, k);
        benchmark::RegisterBenchmark((std::string("encode/") + kindName(k.code)).c_str(), encode, k);
        benchmark::RegisterBenchmark((std::string("decode/") + kindName(k.code)).c_str(), decode, k);
        benchmark::RegisterBenchmark((std::string("roundtrip/") + kindName(k.code)).c_str(), roundTrip, k);
        benchmark::RegisterBenchmark((std::string("textcopy/") + kindName(k.code)).c_str(), decodeTextOf, k, true);
        benchmark::RegisterBenchmark((std::string("fromtext/") + kindName(k.code)).c_str(), decodeTextOf, k, false);
    }
    return true;
}();

}  // namespace

// Counts every allocation of the process. The replacements pair malloc with
// free, which the compiler cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    // One thread allocates: a plain increment, not a locked one, so that
    // counting costs next to nothing beside the allocation it counts.
    allocations.store(allocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
