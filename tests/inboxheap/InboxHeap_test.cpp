// The inboxes' budget bounds what peers make this player hold by counting
// what their waiting messages take of memory: under the floods that fill it
// (many ids without a link, each with a message; many ids with a spawn each;
// a few taken links each holding spawns of many ids), the heap grows by
// little more than the count says. The heap is what this program's operator
// new holds: the allocator's real blocks in a build of its own, the blocks
// asked for under the address sanitizer, whose own bookkeeping stays out of
// the count but whose blocks are never rounded up; the bound is looser there.

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "display/Clock.h"
#include "game/World.h"
#include "messages/MessageClasses.h"
#include "messages/PeerMsg.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgSpawn.h"
#include "messages/PeerMsgState.h"
#include "server/MultiplayerController.h"
#include "server/NetworkDebugDraw.h"
#include "server/NetworkRegistry.h"
#include "server/PeerTables.h"
#include "support/NetworkedLevel.h"
#include "support/ScriptedSession.h"
#include "util/Codec.h"
#include "util/Log.h"
#include "util/LogLimit.h"

#if defined(__SANITIZE_ADDRESS__)
#define PEBBLE_HEAP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PEBBLE_HEAP_ASAN 1
#endif
#endif

namespace {

// Bytes of the blocks operator new handed out that are not deleted yet.
std::atomic<int64_t> heapBytes{0};

void* take(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (p) heapBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
void* takeAligned(size_t n, std::align_val_t a) {
    void* p = nullptr;
    const size_t align = std::max(static_cast<size_t>(a), sizeof(void*));
    if (::posix_memalign(&p, align, n ? n : 1) != 0) return nullptr;
    heapBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
void giveBack(void* p) noexcept {
    if (!p) return;
    heapBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

void* operator new(size_t n) {
    if (void* p = take(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) {
    if (void* p = take(n)) return p;
    throw std::bad_alloc();
}
void* operator new(size_t n, const std::nothrow_t&) noexcept { return take(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return take(n); }
void* operator new(size_t n, std::align_val_t a) {
    if (void* p = takeAligned(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n, std::align_val_t a) {
    if (void* p = takeAligned(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return takeAligned(n, a); }
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return takeAligned(n, a); }
void operator delete(void* p) noexcept { giveBack(p); }
void operator delete[](void* p) noexcept { giveBack(p); }
void operator delete(void* p, size_t) noexcept { giveBack(p); }
void operator delete[](void* p, size_t) noexcept { giveBack(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { giveBack(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { giveBack(p); }
void operator delete(void* p, std::align_val_t) noexcept { giveBack(p); }
void operator delete[](void* p, std::align_val_t) noexcept { giveBack(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { giveBack(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { giveBack(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { giveBack(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { giveBack(p); }

namespace {

using server::PeerMsg;
using server::PeerTables;

#ifdef PEBBLE_HEAP_ASAN
constexpr double MOST = 2.0;
#else
constexpr double MOST = 1.5;
#endif

constexpr int32_t LEVEL = 7, CRATE = 6, HERO = 5;

class InboxHeap : public ::testing::Test {
protected:
    void SetUp() override {
        server::MessageClasses::registerAll();
        display::Clock::useManual(0);
        level = test::networkedLevel(LEVEL, CRATE, HERO);
        net = std::make_unique<test::ScriptedSession>();
        game::World::get_instance()->_maxPlayers = 10;
        net->mpc->onLevelLoaded();
    }

    void TearDown() override {
        util::log::setSink(nullptr);
        net.reset();
        PeerTables::get().clear(PeerTables::Scope::Session);
        level.reset();
        game::World::resetInstance();
        util::NetworkRegistry::resetInstance();
        util::NetworkDebugDraw::resetInstance();
        util::log::flushAllHeld();
        display::Clock::useSystem();
    }

    static std::vector<std::string> idsOf(const char* prefix, int n) {
        std::vector<std::string> ids;
        ids.reserve(static_cast<size_t>(n));
        char id[32];
        for (int i = 0; i < n; ++i) {
            std::snprintf(id, sizeof id, "%s%06d", prefix, i);
            ids.emplace_back(id);
        }
        return ids;
    }
    std::string textOf(const std::shared_ptr<PeerMsg>& msg) { return util::base64Encode(net->remote().serialize(msg)); }
    std::string spawnText(int32_t id) {
        auto msg = std::make_shared<PeerMsg>(PeerMsg::SPAWN, LEVEL);
        msg->data = net->remote().serialize(std::make_shared<server::PeerMsgSpawn>(CRATE, id, false, 10, 20));
        return textOf(msg);
    }

    // The heap's growth over the flood against the growth of the count; the
    // page's record of calls is not the inboxes' and is let go first.
    template <class Flood>
    void expectCounted(Flood&& flood, double most = MOST) {
        // The lines of a flood are many; they are not what is measured.
        util::log::setSink([](const std::string&) {});
        net->page->clear();
        const int64_t heap0 = heapBytes.load();
        const size_t counted0 = PeerTables::get().inboxBytes();
        flood();
        net->page->clear();
        util::log::flushAllHeld();
        const int64_t grew = heapBytes.load() - heap0;
        const size_t counted = PeerTables::get().inboxBytes() - counted0;
        util::log::setSink(nullptr);
        ASSERT_GT(counted, PeerTables::MAX_INBOX_ALL / 2) << "the flood did not fill the budget";
        const double ratio = static_cast<double>(grew) / static_cast<double>(counted);
        EXPECT_LE(ratio, most) << "the heap grew by " << grew << " bytes for " << counted << " counted";
        std::printf("heap growth %lld bytes, counted %zu: %.2fx\n", static_cast<long long>(grew), counted, ratio);
    }

    std::shared_ptr<game::Level> level;
    std::unique_ptr<test::ScriptedSession> net;
};

// Ids without a link, each with one state naming many objects, each its
// own: what such a state holds while it waits is its entries, every one an
// object's newest word, and the count follows them closely.
TEST_F(InboxHeap, ManyIdsWithALargeStateEach) {
    net->connectTo({});
    auto state = std::make_shared<server::PeerMsgState>(1, nullptr, server::PeerMsgState::Sources{});
    for (int32_t i = 1; i <= 2000; ++i) {
        state->eid->push_back(-i);
        state->x->push_back(i);
        state->y->push_back(2 * i);
        state->av->push_back(0.5);
        state->r->push_back(i % 360);
    }
    auto msg = std::make_shared<PeerMsg>(PeerMsg::ENTITY_STATE, LEVEL);
    msg->data = net->remote().serialize(state);
    const auto text = textOf(msg);
    const auto ids = idsOf("uz_", 400);
    // Large blocks only: the allocator's rounding is no excuse here.
    expectCounted(
        [&] {
            for (const auto& id : ids) net->deliverText(id, text);
        },
        1.15);
}

// Ids the channel never listed, without a link, each with one tiny message.
TEST_F(InboxHeap, ManyIdsWithoutALinkWithATinyMessageEach) {
    net->connectTo({});
    const auto ping = textOf(std::make_shared<PeerMsg>(PeerMsg::HOST_PING, LEVEL));
    const auto ids = idsOf("uz_", 59918);
    expectCounted([&] {
        for (const auto& id : ids) net->deliverText(id, ping);
    });
}

// Ids without a link, each with one spawn.
TEST_F(InboxHeap, ManyIdsWithASpawnEach) {
    net->connectTo({});
    const auto spawn = spawnText(-1);
    const auto ids = idsOf("uz_", 48349);
    expectCounted([&] {
        for (const auto& id : ids) net->deliverText(id, spawn);
    });
}

// Taken links in the level, no host known yet: each holds shared spawns of
// distinct ids, for it to show that it hosts, up to its own bound.
TEST_F(InboxHeap, TakenLinksHoldingSpawnsOfDistinctIds) {
    const auto ids = idsOf("uz_", 8);
    net->connectTo(ids);
    auto inLevel = std::make_shared<server::PeerMsgEvent>(server::PeerMsgEvent::IN_LVL, LEVEL);
    for (const auto& id : ids) net->deliver(id, PeerMsg::EVENT, inLevel, LEVEL);
    auto& tables = PeerTables::get();
    expectCounted([&] {
        for (const auto& id : ids)
            for (int32_t i = 1; i < 200000; ++i) {
                const size_t before = tables.waitingOf(id);
                net->deliverText(id, spawnText(-i));
                if (tables.waitingOf(id) == before) break;
            }
    });
}

}  // namespace
