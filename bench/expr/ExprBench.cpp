// Cost of one evaluation of a formula, set up the way the Expression node runs
// it: parsed, encoded and decoded once; globals set before every run.

#include <benchmark/benchmark.h>

#include "expr/Builtins.h"
#include "expr/Bytes.h"
#include "expr/Interp.h"
#include "expr/Parser.h"

namespace {

expr::ExprPtr compile(const char* text) {
    expr::Parser p;
    return expr::Bytes::decode(expr::Bytes::encode(p.parseString(text)));
}

// Compiles once, outside the timing, and keeps one interpreter for all iterations. Setting the six
// globals is part of the measured time, and A grows by 1 each time, so no two neighbouring runs
// get the same input.
void evaluate(benchmark::State& state, const char* text) {
    auto program = compile(text);
    expr::Interp in;
    double a = 1.5;
    for (auto _ : state) {
        in.variables["Math"] = expr::Builtins::math();
        in.variables["Std"] = expr::Builtins::standard();
        in.variables["A"] = expr::Value::real(a);
        in.variables["B"] = expr::Value::real(2);
        in.variables["a"] = expr::Value::real(a);
        in.variables["b"] = expr::Value::real(2);
        benchmark::DoNotOptimize(in.execute(program));
        a += 1;
    }
}

// With A = 1.5 and B = 2, the products i * w add up to 56 without i = 7, so total and best reach
// 84. The while loop takes off 15, r becomes floor(69 / 2) = 34, and the result is 84.
const char* const LOOP_FORMULA = R"(
var total = 0;
var best = -1;
function weight(i) {
    return i % 3 == 0 ? 2 : 1;
}
for (i in 0...10) {
    var w = weight(i);
    if (i == 7) continue;
    total += i * w * A;
    if (total > best) best = total;
}
var k = 0;
while (k < 5) {
    k++;
    total -= k;
}
var r = Math.floor(total / B);
r = r < 0 ? -r : r;
best > r ? best : r
)";

void BM_SimpleFormula(benchmark::State& state) { evaluate(state, "A*2+B"); }
void BM_LoopFormula(benchmark::State& state) { evaluate(state, LOOP_FORMULA); }

// Times parsing, encoding and decoding together; nothing is executed.
void BM_CompileLoopFormula(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(compile(LOOP_FORMULA));
}

}  // namespace

BENCHMARK(BM_SimpleFormula);
BENCHMARK(BM_LoopFormula);
BENCHMARK(BM_CompileLoopFormula);
