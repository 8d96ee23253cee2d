// Signals through property nodes on 1,000 placed objects with bodies: a chain
// that sets the velocity, moves the body, turns it, stores a value and reads a
// property back; and the Shader node's per-frame tick of a running effect.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/NapePhysics.h"
#include "display/BitmapData.h"
#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/Port.h"
#include "logic/properties/PropertyKinds.h"
#include "model/BehaviorComponent.h"
#include "physics/Body.h"
#include "physics/Polygon.h"
#include "util/Log.h"

namespace {

using Json = logic::Node::Json;
constexpr int OBJECTS = 1000;

// The class, its nodes and the placed objects of one benchmark. Nodes made through add() are kept
// here, and join() wires them.
struct Scene {
    std::shared_ptr<core::EntityClass> cls;
    std::vector<std::shared_ptr<logic::Node>> nodes;
    std::vector<std::shared_ptr<core::Entity>> objects;

    Scene() {
        logic::properties::PropertyKinds::registerAll();
        cls = core::EntityClass::create(std::make_shared<display::BitmapData>(32, 32, true, 0xFF00FF00), 1);
        cls->behaviorComponent = std::make_shared<model::BehaviorComponent>(cls);
        for (int i = 0; i < OBJECTS; ++i) {
            auto e = core::Entity::create(cls, 0, 0, cls->get_image()->clone(), 0);
            auto wrapper = std::make_shared<core::NapePhysics>(0, 0);
            // Placed one unit apart, so the 32-wide boxes overlap. They are given no space here,
            // as the benchmarks time the nodes and not a simulation.
            wrapper->body = physics::Body::create(physics::BodyType::DYNAMIC, {double(i), 0});
            wrapper->body->addShape(physics::Polygon::create(physics::Polygon::box(32, 32)));
            e->physics = wrapper;
            objects.push_back(e);
        }
    }
    // Runs before the members are destroyed, so the class and objects still exist for these calls.
    // Afterwards the members go in reverse order: objects, nodes, then the class.
    ~Scene() {
        for (auto& e : objects) e->attachments.clear();
        cls->behaviorComponent->cleanup();
        logic::Node::cleanupAll();
    }
    // Builds the node's record from five common fields, then copies the settings over them: a new
    // key such as "tag" is added, while a key already there, such as "x", would be replaced.
    std::shared_ptr<logic::Node> add(const char* path, int nIn, int nOut, Json settings = Json::object()) {
        Json r{{"inputCount", nIn}, {"outputCount", nOut}, {"name", path}, {"x", 0}, {"y", 0}};
        for (auto& [k, v] : settings.items()) r[k] = v;
        auto n = logic::Node::create(path, cls, &r);
        nodes.push_back(n);
        return n;
    }
    // Joins output o of the first node to input i of the second; connect() takes them the other
    // way round, input first. The link is made in a temporary pointer, so it lasts only as long as
    // something it was connected to holds it.
    static void join(const std::shared_ptr<logic::Node>& from, int o, const std::shared_ptr<logic::Node>& to, int i) {
        std::make_shared<logic::Link>()->connect(to->inputs.at(i), from->outputs.at(o));
    }
};

void BM_PropertyChain(benchmark::State& state) {
    // Declared before the scene, so it is destroyed after it and covers the scene's teardown too.
    util::log::Capture quiet;
    Scene scene;
    auto velocity = scene.add("logic.properties.Physics", 3, 3);
    auto position = scene.add("logic.properties.Position", 4, 2, {{"pixelUnits", true}});
    auto rotation = scene.add("logic.properties.Rotation", 2, 2);
    auto value = scene.add("logic.properties.CustomProperty", 3, 1, {{"tag", "steps:Number"}});
    auto extract = scene.add("logic.properties.Extractor", 1, 1, {{"prop", "x"}});
    // The signal's path: each join feeds an output of one node into the next, and only the first
    // node is called in the loop. A missing join would leave the later nodes out of the timing.
    Scene::join(velocity, 0, position, 2);
    Scene::join(position, 0, rotation, 1);
    Scene::join(rotation, 1, value, 2);
    Scene::join(value, 0, extract, 0);
    for (auto _ : state)
        for (const auto& e : scene.objects) velocity->evaluate(e, 0, 1.0, std::nullopt, nullptr);
    // Five nodes handle each object's signal, so the rate reads as nodes per second, not as
    // chains.
    state.SetItemsProcessed(state.iterations() * OBJECTS * 5);
}
BENCHMARK(BM_PropertyChain)->Unit(benchmark::kMicrosecond);

void BM_ShaderTick(benchmark::State& state) {
    util::log::Capture quiet;
    Scene scene;
    auto shader = scene.add("logic.properties.Shader", 2, 2, {{"type", "wavy"}, {"mode", 5}});
    // Signals each object once before the timing, so the loop measures ticks and not the start of
    // the effect.
    for (const auto& e : scene.objects) shader->evaluate(e, 0, 1.0, std::nullopt, nullptr);
    double t = 0;
    for (auto _ : state) {
        // Time moves on by a thirtieth of a second per iteration, so no tick repeats the time of
        // the one before.
        t += 1.0 / 30;
        for (const auto& e : scene.objects) shader->trigger(e, t);
    }
    // One item is one object's tick.
    state.SetItemsProcessed(state.iterations() * OBJECTS);
}
BENCHMARK(BM_ShaderTick)->Unit(benchmark::kMicrosecond);

}  // namespace
