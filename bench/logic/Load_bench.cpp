// Reading a saved behaviour of N nodes into an object class (each node onto
// the class's canvas) and cleaning it up again. "us_per_node" stays flat as N
// grows when loading is linear; the nodes are the simplest kind there is.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "core/BehaviorReader.h"
#include "core/EntityClass.h"
#include "logic/Node.h"
#include "model/BehaviorComponent.h"
#include "util/Log.h"

namespace {

using Json = core::BehaviorReader::Json;

class Plain : public logic::Node {
public:
    using Node::Node;
};

Json behaviour(int64_t nodes) {
    Json list = Json::array();
    for (int64_t i = 0; i < nodes; ++i)
        list.push_back({{"behaviorType", "bench.Plain"}, {"id", "n" + std::to_string(i)}, {"inputCount", 1},
                        {"outputCount", 1}, {"x", 0}, {"y", 0}, {"group", ""}});
    return {{"data", {{"behavior", {{"nodes", list}, {"v", "2"}, {"links", Json::array()}}}}}};
}

void BM_LoadBehavior(benchmark::State& state) {
    util::log::setSink([](const std::string&) {});
    logic::Node::registerKind("bench.Plain", [](const auto& cls, const Json* rec) -> logic::Node::Ptr {
        auto n = std::make_shared<Plain>(cls);
        n->setup(rec, 1, 1);
        return n;
    });
    const Json saved = behaviour(state.range(0));
    double spent = 0;
    for (auto _ : state) {
        auto cls = core::EntityClass::create(nullptr, 1);
        cls->set_name(std::string("Loaded"));
        const auto start = std::chrono::steady_clock::now();
        core::BehaviorReader::addBehaviorsFromJSON(*cls, saved);
        for (const auto& [node, _] : cls->behaviorComponent->nodes) node->addToWorkbench(false);
        spent += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        if (cls->behaviorComponent->nodes.size() != static_cast<size_t>(state.range(0)))
            state.SkipWithError("nodes lost");
        cls->behaviorComponent->cleanup();
    }
    state.counters["us_per_node"] = spent / static_cast<double>(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadBehavior)->Arg(500)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
