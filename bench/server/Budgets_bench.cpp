// The cost of one message held while the held text of all senders is at its
// bound should not grow with the number of senders holding it. One run fills
// the budget twice, with the same messages (3,000 characters each, about 5,200
// of them) held by 100 listed ids and by 990, and then times the next message
// of each sender in turn, the budget staying full. Each figure is the median of
// 2,000 messages; the ratio is 990 senders against 100.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "PeerSession.h"
#include "display/Clock.h"
#include "game/World.h"
#include "messages/MessageClasses.h"
#include "messages/PeerMsg.h"
#include "server/NetworkDebugDraw.h"
#include "server/NetworkRegistry.h"
#include "server/PeerController.h"
#include "server/PeerTables.h"
#include "util/Codec.h"
#include "util/Log.h"
#include "widgets/Component.h"

namespace {

constexpr size_t TEXT = 3000;

// A connected player whose signalling list holds `senders` ids without a
// link, each holding messages until the held text of all is at its bound.
class Holders {
public:
    explicit Holders(int senders) {
        game::World::currentLevelId = 7;
        net = std::make_unique<bench::PeerSession>();
        net->connectTo({"u0_link"});
        char id[16];
        for (int i = 0; i < senders; ++i) {
            std::snprintf(id, sizeof id, "uz_%04d", i);
            ids.emplace_back(id);
            net->page->invoke("onWebsocketMsg", {nlohmann::json{{"type", "join"}, {"from", id}}.dump()});
        }
        serial::Serializer remote;
        auto msg = std::make_shared<server::PeerMsg>(server::PeerMsg::EVENT, game::World::currentLevelId);
        msg->data = serial::Bytes(TEXT * 3 / 4, 0x41);
        text = util::base64Encode(remote.serialize(msg));
        // In turns until the budget is full: each sender's first message
        // costs its entry too, so the count is not known beforehand.
        const size_t most = 2 * (server::PeerTables::MAX_INBOX_ALL / TEXT + ids.size());
        for (size_t n = 0; n < most && !full(); ++n) send(ids[n % ids.size()]);
    }

    ~Holders() {
        net.reset();
        bench::resetGame();
    }

    Holders(const Holders&) = delete;
    Holders& operator=(const Holders&) = delete;

    void send(const std::string& from) { net->page->invoke("onPeerMsg", {text, from}); }

    bool full() const {
        const auto& tables = server::PeerTables::get();
        return tables.inboxBytes() + text.size() * 2 > server::PeerTables::MAX_INBOX_ALL;
    }

    // Median seconds of one message, the senders taking turns; below 0 when
    // the budget had room.
    double heldSeconds(int messages) {
        std::vector<double> took;
        for (int i = 0; i < messages; ++i) {
            if (!full()) return -1;
            const auto& from = ids[static_cast<size_t>(i) % ids.size()];
            auto t0 = std::chrono::steady_clock::now();
            send(from);
            auto t1 = std::chrono::steady_clock::now();
            took.push_back(std::chrono::duration<double>(t1 - t0).count());
            net->page->clear();
        }
        std::nth_element(took.begin(), took.begin() + messages / 2, took.end());
        return took[static_cast<size_t>(messages / 2)];
    }

private:
    std::unique_ptr<bench::PeerSession> net;
    std::vector<std::string> ids;
    std::string text;
};

void BM_AMessageHeldWithTheTextBudgetFullStaysFlat(benchmark::State& state) {
    util::log::setSink([](const std::string&) {});
    server::MessageClasses::registerAll();
    display::Clock::useManual(0);
    constexpr int MESSAGES = 2000;
    double few = 0, many = 0;
    for (auto _ : state) {
        {
            Holders holders(100);
            few = holders.heldSeconds(MESSAGES);
        }
        {
            Holders holders(990);
            many = holders.heldSeconds(MESSAGES);
        }
    }
    if (few <= 0 || many <= 0) {
        state.SkipWithError("the held text was not at its bound");
        return;
    }
    state.counters["held_us_100_senders"] = few * 1e6;
    state.counters["held_us_990_senders"] = many * 1e6;
    state.counters["ratio_990"] = many / few;
    display::Clock::useSystem();
    util::log::setSink(nullptr);
}
BENCHMARK(BM_AMessageHeldWithTheTextBudgetFullStaysFlat)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
