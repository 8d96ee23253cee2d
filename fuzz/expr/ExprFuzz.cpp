// Arbitrary text through the whole pipeline of a formula: parse, encode,
// decode, run twice (globals persist) with tight limits. A formula runs inside
// a frame, so an input that makes the pipeline work far beyond what its limits
// allow is a finding too, whatever timeout the fuzzer runs with.
//
// The work is counted, not timed: a clock would judge the machine (a slow or
// busy one, under the sanitizers) as much as the input. Every heap allocation
// the pipeline makes counts one, and the bytes it asks for count too; the
// step budget and the memory limit of a run hold both down, so an input that
// goes far past them does work its limits never saw. Work that allocates
// nothing is left to libFuzzer's own timeout.

#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "expr/Builtins.h"
#include "expr/Bytes.h"
#include "expr/Interp.h"
#include "expr/Parser.h"

namespace {

// What one input may make the pipeline allocate. The most seen is a chain of
// 500 additions (the parser's nesting limit), about 250 000 allocations and
// 72 MB: each operator rebuilds the chain below it, in each parse of the text.
// A run at its step and memory limits stays below that; the project's own
// formulas make a few hundred allocations.
constexpr uint64_t MAX_ALLOCATIONS = 4'000'000;
constexpr uint64_t MAX_ALLOCATED_BYTES = 1'000'000'000;

// Counted on the fuzzing thread only, while an input runs.
thread_local bool counting = false;
thread_local uint64_t allocations = 0;
thread_local uint64_t allocatedBytes = 0;

// Traps at the allocation that crosses a bound: the report's stack is where
// the work is done, and an input that would go on for minutes ends at once.
void onAllocate(const volatile void*, size_t size) {
    if (!counting) return;
    ++allocations;
    allocatedBytes += size;
    if (allocations <= MAX_ALLOCATIONS && allocatedBytes <= MAX_ALLOCATED_BYTES) return;
    counting = false;
    std::fprintf(stderr, "formula input made %llu allocations of %llu bytes (bounds %llu and %llu)\n",
                 static_cast<unsigned long long>(allocations), static_cast<unsigned long long>(allocatedBytes),
                 static_cast<unsigned long long>(MAX_ALLOCATIONS), static_cast<unsigned long long>(MAX_ALLOCATED_BYTES));
    __builtin_trap();
}

void onFree(const volatile void*) {}

void pipeline(const std::string& text);

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Without the hooks nothing would be counted and no input found slow.
    if (!__sanitizer_install_malloc_and_free_hooks(&onAllocate, &onFree)) {
        std::fprintf(stderr, "no room for the formula fuzzer's allocation hooks\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    allocations = allocatedBytes = 0;
    counting = true;
    pipeline(text);
    counting = false;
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
