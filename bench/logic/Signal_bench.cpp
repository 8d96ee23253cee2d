// One frame of 10,000 placed objects of one class whose behaviour is a trigger
// feeding a chain of 10 pass-through nodes: every trigger polled, every signal
// carried to the end of the chain. Counts allocations on the signal path.
// Measured with opaque object handles, with real placed objects polled by
// their class, and with node timing switched on; beside them the floor, a
// plain C++ chain of 10 virtual calls passing a double for every object.
// "x_plain_chain" is a case's time per node over the floor's, the floor
// measured just before it in the same run.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/Port.h"
#include "model/BehaviorComponent.h"
#include "util/Log.h"

namespace signal_floor {

// The floor: for each object a chain of virtual calls handing a double on.
// Outside the unnamed namespace, so the compiler cannot know every kind of
// step there is and call the only one directly.
struct Stage {
    virtual ~Stage() = default;
    virtual void pass(double value) = 0;
};
struct PlainStep final : Stage {
    Stage* next = nullptr;
    long seen = 0;
    double last = 0;
    // A real virtual call at every hop, nested as a node's hand-over is:
    // the next step is opaque, and the count comes after the call, which
    // would otherwise become a jump and the chain a loop.
    [[gnu::noinline]] void pass(double value) override {
        if (next) {
            Stage* step = next;
            benchmark::DoNotOptimize(step);
            step->pass(value);
        } else {
            last = value;
        }
        ++seen;
    }
};

}  // namespace signal_floor

namespace {

std::atomic<long> allocations{0};

constexpr int OBJECTS = 10000;
constexpr int CHAIN = 10;

// Wall time of the timed loop, per node evaluated; the floor's last figure.
using Clock = std::chrono::steady_clock;
double floorNsPerNode = 0;

double nsPerNode(benchmark::State& state, Clock::duration spent) {
    const double evaluations = static_cast<double>(state.iterations()) * OBJECTS * CHAIN;
    return evaluations > 0 ? std::chrono::duration<double, std::nano>(spent).count() / evaluations : 0;
}

void BM_PlainVirtualChain(benchmark::State& state) {
    std::vector<std::unique_ptr<signal_floor::PlainStep>> chain;
    for (int i = 0; i < CHAIN; ++i) chain.push_back(std::make_unique<signal_floor::PlainStep>());
    for (int i = 0; i + 1 < CHAIN; ++i) chain[i]->next = chain[i + 1].get();
    signal_floor::Stage* head = chain.front().get();
    const long before = allocations.load();
    const auto start = Clock::now();
    for (auto _ : state) {
        for (int object = 0; object < OBJECTS; ++object) {
            // Opaque to the compiler, so every call stays a virtual call.
            benchmark::DoNotOptimize(head);
            head->pass(1.0 / 60);
        }
    }
    floorNsPerNode = nsPerNode(state, Clock::now() - start);
    state.counters["ns_per_node"] = floorNsPerNode;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
    if (chain.back()->seen != static_cast<long>(state.iterations()) * OBJECTS) state.SkipWithError("calls lost");
}
BENCHMARK(BM_PlainVirtualChain)->Unit(benchmark::kMillisecond);

class PassThrough : public logic::Node {
public:
    using Node::Node;
    long seen = 0;
    void evaluate(const EntityPtr& e, int32_t index, logic::Value value, const logic::Text& text,
                  const logic::List& list) override {
        Node::evaluate(e, index, value, text, list);
        ++seen;
        evaluateOutputs(e, 0, value, text, list);
    }
};

class EveryFrame : public logic::Node {
public:
    using Node::Node;
    void trigger(const EntityPtr& e, double) override {
        Node::evaluate(e, 0, 1.0, std::nullopt, nullptr);
        evaluateOutputs(e, 0, 1.0, std::nullopt, nullptr);
    }
};

// A class whose behaviour is a trigger and a chain of pass-through nodes.
struct Graph {
    std::shared_ptr<core::EntityClass> cls;
    std::shared_ptr<EveryFrame> trigger;
    std::vector<std::shared_ptr<PassThrough>> chain;

    explicit Graph(int length) {
        util::log::setSink([](const std::string&) {});
        cls = core::EntityClass::create(nullptr, 1);
        cls->behaviorComponent = std::make_shared<model::BehaviorComponent>(cls);
        trigger = std::make_shared<EveryFrame>(cls);
        trigger->name = "Always";
        trigger->setup(nullptr, 0, 1);
        trigger->isTrigger = true;
        trigger->_active = true;
        cls->triggers.push_back(trigger);
        cls->behaviorComponent->nodes[trigger] = true;
        std::shared_ptr<logic::Node> prev = trigger;
        for (int i = 0; i < length; ++i) {
            auto n = std::make_shared<PassThrough>(cls);
            n->name = "Pass";
            n->setup(nullptr, 1, 1);
            cls->behaviorComponent->nodes[n] = true;
            std::make_shared<logic::Link>()->connect(n->inputs[0], prev->outputs[0]);
            chain.push_back(n);
            prev = n;
        }
    }
    ~Graph() { cls->behaviorComponent->cleanup(); }
};

void report(benchmark::State& state, Clock::duration spent, long allocs, const Graph& g) {
    const double ns = nsPerNode(state, spent);
    state.counters["ns_per_node"] = ns;
    if (floorNsPerNode > 0) state.counters["x_plain_chain"] = ns / floorNsPerNode;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    if (g.chain.back()->seen != static_cast<long>(state.iterations()) * OBJECTS)
        state.SkipWithError("signals lost on the way");
}

// Opaque handles: the signal path alone.
void BM_FrameOfTriggeredChains(benchmark::State& state) {
    Graph g(CHAIN);
    std::vector<std::shared_ptr<core::Entity>> objects(OBJECTS);
    const auto& triggers = g.cls->triggers;
    // The first frame builds what the signal path keeps.
    for (const auto& object : objects) triggers[0]->trigger(object, 1.0 / 60);
    g.chain.back()->seen = 0;
    const long before = allocations.load();
    const auto start = Clock::now();
    for (auto _ : state) {
        for (const auto& object : objects)
            for (size_t t = 0; t < triggers.size(); ++t)
                if (triggers[t]->get_active()) triggers[t]->trigger(object, 1.0 / 60);
    }
    report(state, Clock::now() - start, allocations.load() - before, g);
}
BENCHMARK(BM_FrameOfTriggeredChains)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainVirtualChain)->Unit(benchmark::kMillisecond);

// Real placed objects, each polled by its class as the level's frame does;
// argument 1 switches per-node timing on.
void BM_FrameOfPlacedObjects(benchmark::State& state) {
    Graph g(CHAIN);
    std::vector<std::shared_ptr<core::Entity>> objects;
    for (int i = 0; i < OBJECTS; ++i) {
        auto e = core::Entity::create(g.cls, i % 100, i / 100, nullptr, 0);
        e->running = true;
        objects.push_back(e);
    }
    logic::Node::timingEnabled = state.range(0) != 0;
    // The first frame names the timed nodes once.
    for (const auto& object : objects) g.cls->think(object, 1.0 / 60);
    for (auto& n : g.chain) n->seen = 0;
    const long before = allocations.load();
    const auto start = Clock::now();
    for (auto _ : state) {
        for (const auto& object : objects) g.cls->think(object, 1.0 / 60);
    }
    report(state, Clock::now() - start, allocations.load() - before, g);
    logic::Node::timingEnabled = false;
    logic::Node::resetTiming();
}
BENCHMARK(BM_FrameOfPlacedObjects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
