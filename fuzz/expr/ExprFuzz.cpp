// Arbitrary text through the whole pipeline of a formula: parse, encode,
// decode, run twice (globals persist) with tight limits. A formula runs inside
// a frame, so an input that takes over a second of processor time is a
// finding too, whatever timeout the fuzzer runs with.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "expr/Builtins.h"
#include "expr/Bytes.h"
#include "expr/Interp.h"
#include "expr/Parser.h"

namespace {

// Counts this thread's processor time, not the wall clock: on a loaded
// machine a descheduled run is not a slow formula.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void pipeline(const std::string& text);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // A slow input is slow every time; a stall of the machine (page reclaim
    // under memory pressure counts as processor time too) is not, so only a
    // second slow run is a finding.
    for (int attempt = 0;; ++attempt) {
        double start = threadSeconds();
        pipeline(text);
        double seconds = threadSeconds() - start;
        if (seconds <= 1.0) break;
        std::fprintf(stderr, "formula input took %.2f s (over one second)\n", seconds);
        if (attempt == 1) __builtin_trap();
    }
    return 0;
}

namespace {

void pipeline(const std::string& text) {
    {
        // The readers behind the options and the module reader see the same text.
        expr::Parser full;
        full.allowJSON = full.allowTypes = full.allowMetadata = true;
        try {
            full.parseString(text);
        } catch (const expr::Exception&) {
        }
        try {
            full.parseModule(text);
        } catch (const expr::Exception&) {
        }
    }
    expr::Parser parser;
    expr::ExprPtr tree;
    std::vector<uint8_t> bytes;
    try {
        tree = parser.parseString(text);
        bytes = expr::Bytes::encode(tree);
    } catch (const expr::Exception&) {
        return;
    }
    expr::ExprPtr program;
    try {
        program = expr::Bytes::decode(bytes);
    } catch (const expr::Exception&) {
        __builtin_trap();  // our own encoding must always decode
    }

    expr::Limits limits;
    limits.maxSteps = 20000;
    limits.maxAllocation = 8u << 20;
    limits.maxArrayLength = 100000;
    limits.maxStringLength = 100000;
    expr::Interp in(limits);
    in.variables["Math"] = expr::Builtins::math();
    in.variables["Std"] = expr::Builtins::standard();
    const char* names[] = {"A", "B", "C", "D", "E", "F"};
    for (int i = 0; i < 6; ++i) {
        in.global(names[i]) = expr::Value::real(i * 1.5);
        in.variables[std::string(1, static_cast<char>('a' + i))] = expr::Value::real(i * 1.5);
    }
    for (int run = 0; run < 2; ++run) {
        try {
            in.execute(program);
        } catch (const expr::Exception&) {
        }
    }
}

}  // namespace
