// One frame of 10,000 placed objects of one class whose behaviour is a trigger
// feeding a chain of 10 pass-through nodes: every trigger polled, every signal
// carried to the end of the chain. Counts allocations on the signal path.
// Measured with opaque object handles, with real placed objects polled by
// their class, and with node timing switched on; beside them the floor, a
// plain C++ chain of 10 virtual calls passing a double for every object.
// "x_plain_chain" is a case's time per node over the floor's, the floor
// timed just before and just after the case's own loop.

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

// Wall time of a timed loop, per node evaluated.
using Clock = std::chrono::steady_clock;

double nsPerNode(double frames, Clock::duration spent) {
    const double evaluations = frames * OBJECTS * CHAIN;
    return evaluations > 0 ? std::chrono::duration<double, std::nano>(spent).count() / evaluations : 0;
}

// The floor's chain; a frame hands a double down it once for every object.
struct PlainChain {
    std::vector<std::unique_ptr<signal_floor::PlainStep>> steps;
    signal_floor::Stage* head = nullptr;

    PlainChain() {
        for (int i = 0; i < CHAIN; ++i) steps.push_back(std::make_unique<signal_floor::PlainStep>());
        for (int i = 0; i + 1 < CHAIN; ++i) steps[i]->next = steps[i + 1].get();
        head = steps.front().get();
    }
    void frame() {
        for (int object = 0; object < OBJECTS; ++object) {
            // Opaque to the compiler, so every call stays a virtual call.
            benchmark::DoNotOptimize(head);
            head->pass(1.0 / 60);
        }
    }
    long seen() const { return steps.back()->seen; }
};

// The floor timed on the spot. A case times it just before and just after its
// own loop and compares with the mean, so load on the shared machine that
// comes and goes between cases moves both figures alike.
double floorNow() {
    static PlainChain chain;
    constexpr int FRAMES = 100;
    const auto start = Clock::now();
    for (int f = 0; f < FRAMES; ++f) chain.frame();
    return nsPerNode(FRAMES, Clock::now() - start);
}

void BM_PlainVirtualChain(benchmark::State& state) {
    PlainChain chain;
    const long before = allocations.load();
    const auto start = Clock::now();
    for (auto _ : state) chain.frame();
    state.counters["ns_per_node"] = nsPerNode(static_cast<double>(state.iterations()), Clock::now() - start);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
    if (chain.seen() != static_cast<long>(state.iterations()) * OBJECTS) state.SkipWithError("calls lost");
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

void report(benchmark::State& state, Clock::duration spent, long allocs, const Graph& g, double floorNs) {
    const double ns = nsPerNode(static_cast<double>(state.iterations()), spent);
    state.counters["ns_per_node"] = ns;
    state.counters["floor_ns_per_node"] = floorNs;
    if (floorNs > 0) state.counters["x_plain_chain"] = ns / floorNs;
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
    logic::Node::startFrame();
    for (const auto& object : objects) triggers[0]->trigger(object, 1.0 / 60);
    g.chain.back()->seen = 0;
    const double floorBefore = floorNow();
    const long before = allocations.load();
    const auto start = Clock::now();
    for (auto _ : state) {
        logic::Node::startFrame();  // as the level's frame opens its budgets
        for (const auto& object : objects)
            for (size_t t = 0; t < triggers.size(); ++t)
                if (triggers[t]->get_active()) triggers[t]->trigger(object, 1.0 / 60);
    }
    const auto spent = Clock::now() - start;
    const long allocs = allocations.load() - before;
    report(state, spent, allocs, g, (floorBefore + floorNow()) / 2);
}
BENCHMARK(BM_FrameOfTriggeredChains)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainVirtualChain)->Unit(benchmark::kMillisecond);

// Real placed objects, each polled by its class as the level's frame does;
// argument 1 switches per-node timing on; argument 2 runs each object's own
// frame update, as the level's loop calls it (the class poll and the object's
// bookkeeping around it).
void BM_FrameOfPlacedObjects(benchmark::State& state) {
    Graph g(CHAIN);
    std::vector<std::shared_ptr<core::Entity>> objects;
    for (int i = 0; i < OBJECTS; ++i) {
        auto e = core::Entity::create(g.cls, i % 100, i / 100, nullptr, 0);
        e->running = true;
        objects.push_back(e);
    }
    logic::Node::timingEnabled = state.range(0) == 1;
    const bool ownUpdate = state.range(0) == 2;
    // The first frame names the timed nodes once.
    logic::Node::startFrame();
    for (const auto& object : objects) g.cls->think(object, 1.0 / 60);
    for (auto& n : g.chain) n->seen = 0;
    const double floorBefore = floorNow();
    const long before = allocations.load();
    const auto start = Clock::now();
    for (auto _ : state) {
        logic::Node::startFrame();
        // Walked as the level's frame walks its objects, loading ahead.
        for (size_t i = 0; i < objects.size(); ++i) {
            if (i + core::Entity::THINK_AHEAD < objects.size())
                objects[i + core::Entity::THINK_AHEAD]->prefetchForThink();
            if (ownUpdate) {
                auto object = objects[i];
                object->think(object, 1.0 / 60);
            } else {
                g.cls->think(objects[i], 1.0 / 60);
            }
        }
    }
    const auto spent = Clock::now() - start;
    const long allocs = allocations.load() - before;
    logic::Node::timingEnabled = false;
    report(state, spent, allocs, g, (floorBefore + floorNow()) / 2);
    logic::Node::resetTiming();
}
BENCHMARK(BM_FrameOfPlacedObjects)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One object whose trigger feeds N layers of two nodes, each linked to both
// nodes of the next layer: 2^(N+1) hand-overs a frame unbounded. The frame's
// signal budget cuts it; "evaluations" is what a frame carried.
void BM_FanOutFrame(benchmark::State& state) {
    Graph g(0);
    std::vector<std::shared_ptr<logic::Node>> previous{g.trigger};
    std::vector<std::shared_ptr<PassThrough>> all;
    for (int64_t layer = 0; layer < state.range(0); ++layer) {
        std::vector<std::shared_ptr<logic::Node>> next;
        for (int k = 0; k < 2; ++k) {
            auto n = std::make_shared<PassThrough>(g.cls);
            n->setup(nullptr, 1, 1);
            g.cls->behaviorComponent->nodes[n] = true;
            for (auto& p : previous) std::make_shared<logic::Link>()->connect(n->inputs[0], p->outputs[0]);
            next.push_back(n);
            all.push_back(n);
        }
        previous = next;
    }
    auto object = core::Entity::create(g.cls, 0, 0, nullptr, 0);
    object->running = true;
    for (auto _ : state) {
        logic::Node::startFrame();
        g.cls->think(object, 1.0 / 60);
    }
    long seen = 0;
    for (auto& n : all) seen += n->seen;
    state.counters["evaluations"] = static_cast<double>(seen) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FanOutFrame)->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond);

}  // namespace

// Counting every allocation of the process shows the signal path makes none.
// The replacements pair malloc with free, which the compiler cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
