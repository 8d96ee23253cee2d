// One frame of 10,000 placed objects of one class whose behaviour is a trigger
// feeding a chain of 10 pass-through nodes: every trigger polled, every signal
// carried to the end of the chain. Counts allocations on the signal path.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/Port.h"

namespace {

std::atomic<long> allocations{0};

class PassThrough : public logic::Node {
public:
    using Node::Node;
    long seen = 0;
    void evaluate(const EntityPtr& e, int32_t index, logic::Value value, const logic::Text& text,
                  const logic::List& list) override {
        ++seen;
        evaluateOutputs(e, 0, value, text, list);
        (void)index;
    }
};

class EveryFrame : public logic::Node {
public:
    using Node::Node;
    void trigger(const EntityPtr& e, double) override { evaluateOutputs(e, 0, 1.0, std::nullopt, nullptr); }
};

constexpr int OBJECTS = 10000;
constexpr int CHAIN = 10;

void BM_FrameOfTriggeredChains(benchmark::State& state) {
    auto trigger = std::make_shared<EveryFrame>();
    trigger->setup(nullptr, 0, 1);
    trigger->isTrigger = true;
    trigger->_active = true;
    std::vector<std::shared_ptr<logic::Node>> triggers{trigger};
    std::vector<std::shared_ptr<PassThrough>> chain;
    std::vector<std::shared_ptr<logic::Link>> links;
    std::shared_ptr<logic::Node> prev = trigger;
    for (int i = 0; i < CHAIN; ++i) {
        auto n = std::make_shared<PassThrough>();
        n->setup(nullptr, 1, 1);
        auto link = std::make_shared<logic::Link>();
        link->connect(n->inputs[0], prev->outputs[0]);
        links.push_back(link);
        chain.push_back(n);
        prev = n;
    }
    // The placed objects are opaque to the pass-through nodes.
    std::vector<std::shared_ptr<core::Entity>> objects(OBJECTS);

    long before = allocations.load();
    for (auto _ : state) {
        for (const auto& object : objects)
            for (size_t t = 0; t < triggers.size(); ++t)
                if (triggers[t]->get_active()) triggers[t]->trigger(object, 1.0 / 60);
    }
    long allocs = allocations.load() - before;
    const double evaluations = static_cast<double>(state.iterations()) * OBJECTS * CHAIN;
    state.counters["ns_per_node"] =
        benchmark::Counter(evaluations, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    if (chain.back()->seen != static_cast<long>(state.iterations()) * OBJECTS)
        state.SkipWithError("signals lost on the way");
    for (auto& n : chain) n->cleanup();
    trigger->cleanup();
}
BENCHMARK(BM_FrameOfTriggeredChains)->Unit(benchmark::kMillisecond);

}  // namespace

// Counting every allocation of the process shows the signal path makes none.
// The replacements pair malloc with free, which the compiler cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
