// Listener bookkeeping on one dispatcher: many owners subscribing and leaving
// (every placed object listens on its class), and the per-frame dispatch to many.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "display/Event.h"
#include "display/EventDispatcher.h"

using namespace display;

namespace {

struct Owner {
    int hits = 0;
    void onEvent(Event&) { ++hits; }
};

std::vector<std::shared_ptr<Owner>> makeOwners(int n) {
    std::vector<std::shared_ptr<Owner>> owners;
    owners.reserve(n);
    for (int i = 0; i < n; ++i) owners.push_back(std::make_shared<Owner>());
    return owners;
}

// Add one weakly held listener per owner, then remove them all in the same order.
void BM_AddRemoveDistinctOwners(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto owners = makeOwners(n);
    for (auto _ : state) {
        auto d = std::make_shared<EventDispatcher>();
        for (auto& o : owners) d->addEventListener("changed", o, &Owner::onEvent, false, 0, true);
        for (auto& o : owners) d->removeEventListener("changed", o, &Owner::onEvent);
        benchmark::DoNotOptimize(d->hasEventListener("changed"));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddRemoveDistinctOwners)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Owners that go away without removing their listener, as objects freed with
// their class still alive do; the next owners keep subscribing.
void BM_AddWithGoneOwners(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto d = std::make_shared<EventDispatcher>();
        for (int i = 0; i < n; ++i) {
            auto o = std::make_shared<Owner>();
            d->addEventListener("changed", o, &Owner::onEvent, false, 0, true);
        }
        benchmark::DoNotOptimize(d->hasEventListener("changed"));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddWithGoneOwners)->Arg(10000)->Unit(benchmark::kMillisecond);

// One event to every listener of one dispatcher.
void BM_DispatchTo(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto owners = makeOwners(n);
    auto d = std::make_shared<EventDispatcher>();
    for (auto& o : owners) d->addEventListener("tick", o, &Owner::onEvent, false, 0, true);
    for (auto _ : state) {
        Event e("tick");
        d->dispatchEvent(e);
    }
    benchmark::DoNotOptimize(owners.front()->hits);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DispatchTo)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
