// The formula A*2+B against Lua 5.4 running the same formula as a precompiled
// chunk, both setting the six globals A to F before every evaluation. The
// "ratio" counter is our time over Lua's, from batches interleaved in one run,
// so machine load affects both sides alike.

#include <benchmark/benchmark.h>

#include <chrono>

#include <lua.hpp>

#include "expr/Builtins.h"
#include "expr/Bytes.h"
#include "expr/Interp.h"
#include "expr/Parser.h"

namespace {

constexpr int BATCH = 2000;
const char* const NAMES[] = {"A", "B", "C", "D", "E", "F"};

struct LuaFormula {
    lua_State* L = luaL_newstate();
    int chunk = LUA_NOREF;
    double a = 1.5;
    LuaFormula() {
        luaL_openlibs(L);
        if (luaL_loadstring(L, "return A*2+B") != LUA_OK) abort();
        chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    ~LuaFormula() { lua_close(L); }
    double operator()() {
        double in[6] = {a, 2, 3, 4, 5, 6};
        for (int i = 0; i < 6; ++i) {
            lua_pushnumber(L, in[i]);
            lua_setglobal(L, NAMES[i]);
        }
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        if (lua_pcall(L, 0, 1, 0) != LUA_OK) abort();
        double r = lua_tonumber(L, -1);
        lua_pop(L, 1);
        a += 1;
        return r;
    }
};

expr::ExprPtr compile(const char* text) {
    expr::Parser p;
    return expr::Bytes::decode(expr::Bytes::encode(p.parseString(text)));
}

// The way a host sets inputs by name: one table store per global.
struct NamedFormula {
    expr::ExprPtr program = compile("A*2+B");
    expr::Interp in;
    double a = 1.5;
    NamedFormula() {
        in.variables["Math"] = expr::Builtins::math();
        in.variables["Std"] = expr::Builtins::standard();
    }
    double operator()() {
        double v[6] = {a, 2, 3, 4, 5, 6};
        for (int i = 0; i < 6; ++i) in.variables[NAMES[i]] = expr::Value::real(v[i]);
        a += 1;
        return in.execute(program).toFloat();
    }
};

// The same through slots: each global is looked up once, then every
// evaluation stores into it.
struct SlotFormula {
    expr::ExprPtr program = compile("A*2+B");
    expr::Interp in;
    expr::Value* slots[6];
    double a = 1.5;
    SlotFormula() {
        in.global("Math") = expr::Builtins::math();
        in.global("Std") = expr::Builtins::standard();
        for (int i = 0; i < 6; ++i) slots[i] = &in.global(NAMES[i]);
    }
    double operator()() {
        double v[6] = {a, 2, 3, 4, 5, 6};
        for (int i = 0; i < 6; ++i) *slots[i] = expr::Value::real(v[i]);
        a += 1;
        return in.execute(program).toFloat();
    }
};

template <typename Ours>
void versusLua(benchmark::State& state) {
    Ours ours;
    LuaFormula lua;
    double oursNs = 0, luaNs = 0, sink = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < BATCH; ++i) sink += ours();
        auto t1 = Clock::now();
        for (int i = 0; i < BATCH; ++i) sink += lua();
        auto t2 = Clock::now();
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        luaNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    benchmark::DoNotOptimize(sink);
    double n = static_cast<double>(state.iterations()) * BATCH;
    state.counters["ours_ns"] = oursNs / n;
    state.counters["lua_ns"] = luaNs / n;
    state.counters["ratio"] = oursNs / luaNs;
}

void BM_FormulaByNameVsLua(benchmark::State& state) { versusLua<NamedFormula>(state); }
void BM_FormulaBySlotVsLua(benchmark::State& state) { versusLua<SlotFormula>(state); }

}  // namespace

BENCHMARK(BM_FormulaByNameVsLua)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FormulaBySlotVsLua)->Repetitions(5)->ReportAggregatesOnly(true);
