// The Expression node on 1,000 placed objects, as a behaviour runs it each
// frame: every object sends its A and B, then "eval", and the result goes on
// to the next node. The reference is the same formula run 1,000 times by Lua
// with its globals set, measured in the same run; the frame budget is 33 ms.
// The node runs under Expression::limits() (100,000 steps, call depth 64 per
// run), which an ordinary formula never reaches.

#include <benchmark/benchmark.h>

#include <lua.hpp>
#include <memory>
#include <vector>

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/BitmapData.h"
#include "assets/Image.h"
#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/Port.h"
#include "logic/logic/Expression.h"
#include "logic/logic/Kinds.h"
#include "model/BehaviorComponent.h"
#include "util/Log.h"

namespace {

using Json = logic::Node::Json;
constexpr int OBJECTS = 1000;

// Receives what the node sends, as the next node of a behaviour would.
class Sink : public logic::Node {
public:
    double total = 0;
    void evaluate(const EntityPtr&, int32_t, logic::Value value, const logic::Text&, const logic::List&) override {
        total += value.value_or(0);
    }
};

struct Scene {
    std::shared_ptr<core::EntityClass> cls;
    std::vector<std::shared_ptr<core::Entity>> objects;
    std::shared_ptr<logic::logic::Expression> node;
    std::shared_ptr<Sink> sink = std::make_shared<Sink>();

    explicit Scene(const char* formula) {
        logic::logic::Kinds::registerAll();
        cls = core::EntityClass::create(std::make_shared<display::BitmapData>(8, 8, true, 0xFF00FF00), 1);
        cls->behaviorComponent = std::make_shared<model::BehaviorComponent>(cls);
        for (int i = 0; i < OBJECTS; ++i) objects.push_back(core::Entity::create(cls, 0, 0, cls->get_image()->clone(), 0));
        Json r{{"inputCount", 3}, {"outputCount", 1}, {"name", "Expression"}, {"x", 0}, {"y", 0},
               {"expression", formula}, {"version", 2}};
        node = std::dynamic_pointer_cast<logic::logic::Expression>(logic::Node::create(logic::logic::Expression::PATH, cls, &r));
        sink->setup(nullptr, 1, 0);
        std::make_shared<logic::Link>()->connect(sink->inputs[0], node->outputs[0]);
    }
    ~Scene() {
        node->cleanup();
        cls->behaviorComponent->cleanup();
        logic::Node::cleanupAll();
    }
    void frame(double t) {
        for (int i = 0; i < OBJECTS; ++i) {
            const auto& e = objects[i];
            node->evaluate(e, 0, t + i, std::nullopt, nullptr);
            node->evaluate(e, 1, 2.0, std::nullopt, nullptr);
            node->evaluate(e, 2, 1.0, std::nullopt, nullptr);
        }
    }
};

const char* const LOOP_FORMULA = R"(
var total = 0;
for (i in 0...10) {
    if (i == 7) continue;
    total += i * (i % 3 == 0 ? 2 : 1) * A;
}
var r = Math.floor(total / B);
r < 0 ? -r : r
)";

const char* const LOOP_LUA = R"(
local total = 0
for i = 0, 9 do
  if i ~= 7 then
    local w = 1
    if i % 3 == 0 then w = 2 end
    total = total + i * w * A
  end
end
local r = math.floor(total / B)
if r < 0 then r = -r end
return r
)";

void nodeFrame(benchmark::State& state, const char* formula) {
    util::log::Capture quiet;
    Scene scene(formula);
    double t = 0;
    for (auto _ : state) scene.frame(t += 1);
    benchmark::DoNotOptimize(scene.sink->total);
    state.SetItemsProcessed(state.iterations() * OBJECTS);
}

void luaFrame(benchmark::State& state, const char* chunk) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_loadstring(L, chunk);
    const int fn = luaL_ref(L, LUA_REGISTRYINDEX);
    double t = 0, total = 0;
    for (auto _ : state) {
        t += 1;
        for (int i = 0; i < OBJECTS; ++i) {
            lua_pushnumber(L, t + i);
            lua_setglobal(L, "A");
            lua_pushnumber(L, 2.0);
            lua_setglobal(L, "B");
            lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
            lua_pcall(L, 0, 1, 0);
            total += lua_tonumber(L, -1);
            lua_pop(L, 1);
        }
    }
    benchmark::DoNotOptimize(total);
    lua_close(L);
    state.SetItemsProcessed(state.iterations() * OBJECTS);
}

void BM_ExpressionNodeSimple(benchmark::State& state) { nodeFrame(state, "A*2+B"); }
void BM_LuaReferenceSimple(benchmark::State& state) { luaFrame(state, "return A*2+B"); }
void BM_ExpressionNodeLoop(benchmark::State& state) { nodeFrame(state, LOOP_FORMULA); }
void BM_LuaReferenceLoop(benchmark::State& state) { luaFrame(state, LOOP_LUA); }

}  // namespace

BENCHMARK(BM_ExpressionNodeSimple)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaReferenceSimple)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExpressionNodeLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaReferenceLoop)->Unit(benchmark::kMicrosecond);
