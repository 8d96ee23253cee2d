// Programs that try to buy much work for few steps, one per built-in or
// conversion, each timed against the plain endless loop `while (true) {}` at
// the same step budget in the same run (interleaved, so load hits both). The
// "ratio" counter is the hostile program's time over the plain loop's; every
// program must end with a limit error.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "expr/Builtins.h"
#include "expr/Bytes.h"
#include "expr/Interp.h"
#include "expr/Parser.h"

namespace {

// 100,000 elements, a 512 KiB text of 'a', one of spaces, a 20,000-entry map.
const std::string ARRAY = "var a = []; a[99999] = 0; ";
const std::string TEXT = "var s = 'a'; while (s.length < 500000) s += s; ";
const std::string SPACES = "var sp = ' '; while (sp.length < 500000) sp += sp; ";
const std::string MAP = "var m = [0 => 0]; for (i in 0...20000) m.set(i, i); ";

std::string manyLocals() {
    std::string p;
    for (int i = 0; i < 2000; ++i) p += "var v" + std::to_string(i) + " = " + std::to_string(i) + "; ";
    return p + "while (true) function() {};";
}

std::string manyFields() {
    std::string p = "var o = {";
    for (int i = 0; i < 2000; ++i) p += (i ? ", f" : "f") + std::to_string(i) + ": " + std::to_string(i);
    return p + "}; while (true) o.zzz;";
}

// As the Expression node prepares a program; the encoding holds at most 255
// statements in a block or fields in an object, so larger ones are run as parsed.
expr::ExprPtr compile(const std::string& text) {
    expr::Parser p;
    auto tree = p.parseString(text);
    try {
        return expr::Bytes::decode(expr::Bytes::encode(tree));
    } catch (const expr::Exception&) {
        return tree;
    }
}

// Runs a program to its end; true when it ended with a limit error.
bool runsIntoLimit(const expr::ExprPtr& program) {
    expr::Interp in;
    in.variables["Math"] = expr::Builtins::math();
    in.variables["Std"] = expr::Builtins::standard();
    try {
        in.execute(program);
    } catch (const expr::Exception& e) {
        return e.isLimit();
    }
    return false;
}

void hostile(benchmark::State& state, const std::string& text) {
    auto plain = compile("while (true) {}");
    auto program = compile(text);
    using Clock = std::chrono::steady_clock;
    double plainNs = 0, hostileNs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        bool plainStopped = runsIntoLimit(plain);
        auto t1 = Clock::now();
        bool stopped = runsIntoLimit(program);
        auto t2 = Clock::now();
        if (!plainStopped || !stopped) {
            state.SkipWithError("a program ended without a limit error");
            return;
        }
        plainNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        hostileNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    state.counters["plain_ms"] = plainNs / 1e6 / static_cast<double>(state.iterations());
    state.counters["ratio"] = hostileNs / plainNs;
}

#define HOSTILE(name, text)                                                            \
    void BM_Hostile_##name(benchmark::State& state) { hostile(state, text); }        \
    BENCHMARK(BM_Hostile_##name)->Iterations(6)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)

HOSTILE(ReverseMillion, "var a = []; a[999999] = 0; while (true) a.reverse();");
HOSTILE(Reverse, ARRAY + "while (true) a.reverse();");
HOSTILE(ArrayIndexOf, ARRAY + "while (true) a.indexOf(1);");
HOSTILE(ArrayRemove, ARRAY + "while (true) a.remove(1);");
HOSTILE(Insert, ARRAY + "while (true) { a.insert(0, 1); a.pop(); }");
HOSTILE(Shift, ARRAY + "while (true) { a.shift(); a.push(0); }");
HOSTILE(Unshift, ARRAY + "while (true) { a.unshift(0); a.pop(); }");
HOSTILE(Join, ARRAY + "while (true) a.join(',');");
HOSTILE(Slice, ARRAY + "while (true) a.slice(0);");
HOSTILE(Concat, ARRAY + "while (true) a.concat(a);");
HOSTILE(Copy, ARRAY + "while (true) a.copy();");
HOSTILE(ArrayGrowth, "while (true) { var a = []; a[99999] = 0; }");
HOSTILE(ArrayEqualsText, ARRAY + "while (true) a == 'x';");
HOSTILE(ArrayPlusText, ARRAY + "while (true) a + 'x';");
HOSTILE(StdString, ARRAY + "while (true) Std.string(a);");
HOSTILE(MapKeys, MAP + "while (true) m.keys();");
HOSTILE(MapIterator, MAP + "while (true) for (x in m) break;");
HOSTILE(MapText, MAP + "while (true) m == 'x';");
HOSTILE(MapTextKey, TEXT + "var t = ['k' => 1]; while (true) t.get(s);");
HOSTILE(TextIndexOf, TEXT + "while (true) s.indexOf('b');");
HOSTILE(TextIndexOfNearMiss, TEXT + "var n = s.substr(0, 100000) + 'b'; while (true) s.indexOf(n);");
HOSTILE(TextLastIndexOf, TEXT + "var n = 'b' + s.substr(0, 100000); while (true) s.lastIndexOf(n);");
HOSTILE(TextSplit, TEXT + "var u = s.substr(0, 50000); while (true) u.split('');");
HOSTILE(TextSplitSeparator, TEXT + "while (true) s.split('b');");
HOSTILE(TextSplitManyPieces, TEXT + "var u = s.substr(0, 50000); while (true) u.split('a');");
HOSTILE(TextUpperCase, TEXT + "while (true) s.toUpperCase();");
HOSTILE(TextSubstr, TEXT + "while (true) s.substr(1);");
HOSTILE(TextEquals, TEXT + "var t = s + ''; while (true) s == t;");
HOSTILE(TextConcat, TEXT + "var h = s.substr(0, 250000); while (true) h + h;");
HOSTILE(TextToNumber, SPACES + "while (true) sp - 1;");
HOSTILE(TextToIndex, SPACES + "var b = [1]; while (true) b[sp];");
HOSTILE(ParseInt, SPACES + "while (true) Std.parseInt(sp);");
HOSTILE(ParseFloat, SPACES + "while (true) Std.parseFloat(sp);");
HOSTILE(ClosureOverManyLocals, manyLocals());
HOSTILE(ObjectWithManyFields, manyFields());

}  // namespace
